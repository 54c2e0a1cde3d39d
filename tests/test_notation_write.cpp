/*
 * Compares the text of the move writers with tables of expected strings. The SAN table loads a
 * position and takes the move from the root list, since the origin depends on the other legal
 * moves and the check mark on flags in the move word. The field table needs no lookup: it builds
 * move words with MoveWord and hands them straight to the writers. Both tables set the language on
 * every row, while the tests on the second fixture leave it alone.
 */
#include <cstring>
#include <string>
#include <vector>

#include "test_notation_fixture.h"

using namespace notation_test;

namespace {

// One row of the SAN table. Both expected texts come from the same move word, so they differ only
// in the origin and keep the same check or mate mark.
struct SanCase {
  int lang;
  const char *fen;
  const char *coord;
  const char *san;        // disambiguated
  const char *san_plain;  // without disambiguation
};

// Queens a1, a3, c1 (and c3) that can all go to b2.
const char *THREE_QUEENS = "8/7k/8/8/8/Q7/8/Q1Q4K w - - 0 1";
// The black knight on b2 turns the same queen moves into captures, where the x takes the place of
// the hyphen in Qa1-b2.
const char *THREE_QUEENS_TAKE = "8/7k/8/8/8/Q7/1n6/Q1Q4K w - - 0 1";
// With c3 added, each queen shares its file with one rival and its rank with another, so only the
// full square tells them apart. With three, a3 is alone on its rank (Q3b2) and c1 on its file
// (Qcb2).
const char *FOUR_QUEENS = "8/7k/8/8/8/Q1Q5/8/Q1Q4K w - - 0 1";
const char *FOUR_QUEENS_TAKE = "8/7k/8/8/8/Q1Q5/1n6/Q1Q4K w - - 0 1";

class NotationWrite : public LanguageTest {};

}  // namespace

TEST_F(NotationWrite, SanTable) {
  const std::vector<SanCase> cases = {
      // Disambiguation by file, rank and square.
      {1, "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2", "Nd2"},
      {1, "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2", "Nd2"},
      {1, "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3e5", "Ne5", "Ne5"},
      {1, "7k/8/8/3R4/8/8/8/3R3K w - - 0 1", "d1d3", "R1d3", "Rd3"},
      {1, "7k/8/8/3R4/8/8/8/3R3K w - - 0 1", "d5d3", "R5d3", "Rd3"},
      {1, "4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1e1", "Rae1", "Re1"},
      {1, "4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "h1e1", "Rhe1", "Re1"},
      {1, THREE_QUEENS, "a1b2", "Qa1-b2", "Qb2"},
      {1, THREE_QUEENS, "a3b2", "Q3b2", "Qb2"},
      {1, THREE_QUEENS, "c1b2", "Qcb2", "Qb2"},
      {1, THREE_QUEENS_TAKE, "a1b2", "Qa1xb2", "Qxb2"},
      {1, THREE_QUEENS_TAKE, "a3b2", "Q3xb2", "Qxb2"},
      {1, THREE_QUEENS_TAKE, "c1b2", "Qcxb2", "Qxb2"},
      {1, FOUR_QUEENS, "a1b2", "Qa1-b2", "Qb2"},
      {1, FOUR_QUEENS, "a3b2", "Qa3-b2", "Qb2"},
      {1, FOUR_QUEENS, "c1b2", "Qc1-b2", "Qb2"},
      {1, FOUR_QUEENS, "c3b2", "Qc3-b2", "Qb2"},
      {1, FOUR_QUEENS_TAKE, "c3b2", "Qc3xb2", "Qxb2"},
      // Pawns never need an origin beyond their file.
      {1, "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "e4d5", "exd5", "exd5"},
      {1, "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "c4d5", "cxd5", "cxd5"},
      {1, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "exd6", "exd6"},
      {1, START_FEN, "e2e4", "e4", "e4"},
      // Check and mate marks come from the root flags.
      {1, "8/8/8/6k1/8/8/8/4K1N1 w - - 0 1", "g1f3", "Nf3+", "Nf3+"},
      {1, "rnbqkbnr/ppppp2p/5p2/6p1/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3",
       "d1h5", "Qh5#", "Qh5#"},
      {1, "8/8/5k2/8/4P3/8/8/4K3 w - - 0 1", "e4e5", "e5+", "e5+"},
      {1, "k7/4P3/1K6/8/8/8/8/8 w - - 0 1", "e7e8q", "e8=Q#", "e8=Q#"},
      {1, "k7/4P3/1K6/8/8/8/8/8 w - - 0 1", "e7e8n", "e8=N", "e8=N"},
      {1, "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7d8n", "exd8=N", "exd8=N"},
      {1, "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+", "O-O+"},
      {1, "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "O-O-O", "O-O-O"},
      // Spanish and German letters.
      {2, START_FEN, "g1f3", "Cf3", "Cf3"},
      {2, "4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "f1c4", "Ac4", "Ac4"},
      {2, "k7/4P3/1K6/8/8/8/8/8 w - - 0 1", "e7e8q", "e8=D#", "e8=D#"},
      {3, "1n2k3/8/5n2/8/8/8/8/4K3 b - - 0 1", "b8d7", "Sbd7", "Sd7"},
      {3, "1n2k3/8/5n2/8/8/8/8/4K3 b - - 0 1", "e8d7", "Kd7", "Kd7"},
      {3, "k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8r", "e8=T+", "e8=T+"},
      {3, "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", "e8=D", "e8=D"},
      {3, "4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "f1b5", "Lb5+", "Lb5+"},
  };
  for (const SanCase &c : cases) {
    // The language comes first because the piece letters follow it: the knight is N in 1, C in 2
    // and S in 3.
    SetLanguage(c.lang);
    LoadFen(game, c.fen);
    int m = RootMove(game, c.coord);
    // Move word 0 stands for no move found, so the test stops here instead of comparing the text
    // of a null move.
    ASSERT_NE(m, 0) << c.coord << " in " << c.fen;
    EXPECT_STREQ(MoveToSan(m, &game), c.san) << c.fen;
    // Without a game there is no move list to compare with, so the origin is dropped; the + or #
    // stays because it is carried in m.
    EXPECT_STREQ(MoveToSan(m, nullptr), c.san_plain) << c.fen;
  }
}

// Tests here never set a language yet expect English letters such as Q and N, so they rely on
// language 1 being in force.
class NotationWriteMoveText : public EngineTest {};

TEST_F(NotationWriteMoveText, SanWithoutRootFlagsHasNoSuffix) {
  LoadFen(game,
          "rnbqkbnr/ppppp2p/5p2/6p1/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3");
  int m = RootMove(game, "d1h5");
  // The same move reads Qh5# in the table above. Masking the flags off removes the mark, which
  // shows that the writer takes it from the word and does not work out the mate itself.
  EXPECT_STREQ(MoveToSan(m & MOVE_MASK, &game), "Qh5");
}

// The fixed text is padded with spaces to 5 characters and the long one to 6, enough for exd8N and
// e7xd8N. Neither has an equals sign or a check mark.
struct FieldCase {
  int lang;
  int move;
  const char *coord;
  const char *fixed;
  const char *long_text;
};

TEST_F(NotationWrite, CoordinateAndFixedFields) {
  // MoveWord takes from, to, promotion, captured man, mover and kind. The promotion codes are 3
  // knight, 5 bishop, 6 rook and 7 queen for either colour, as b2a1r shows for a black pawn.
  const std::vector<FieldCase> cases = {
      {1, 0, nullptr, "Null ", "Null  "},
      {1, MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL), "g1f3", "Nf3  ", "Ng1-f3"},
      {1, MoveWord(E2, E4, 0, 0, WP, KIND_PAWN2), "e2e4", "e4   ", "e2-e4 "},
      {1, MoveWord(E4, D5, 0, BP, WP, KIND_NORMAL), "e4d5", "exd5 ", "e4xd5 "},
      {1, MoveWord(E5, D6, 0, BP, WP, KIND_EP), "e5d6", "exd6 ", "e5xd6 "},
      {1, MoveWord(F1, C4, 0, BN, WB, KIND_NORMAL), "f1c4", "Bxc4 ", "Bf1xc4"},
      {1, MoveWord(E7, E8, 7, 0, WP, KIND_PROMO), "e7e8q", "e8Q  ", "e7-e8Q"},
      {1, MoveWord(E7, D8, 3, BR, WP, KIND_PROMO), "e7d8n", "exd8N", "e7xd8N"},
      {1, MoveWord(B2, A1, 6, WR, BP, KIND_PROMO), "b2a1r", "bxa1R", "b2xa1R"},
      {1, MoveWord(E1, G1, 0, 0, WK, KIND_OO), "e1g1", "O-O  ", "O-O   "},
      {1, MoveWord(E8, C8, 0, 0, BK, KIND_OOO), "e8c8", "O-O-O", "O-O-O "},
      {1, MoveWord(A1, A8, 0, BQ, WR, KIND_NORMAL), "a1a8", "Rxa8 ", "Ra1xa8"},
      {3, MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL), "g1f3", "Sf3  ", "Sg1-f3"},
      {3, MoveWord(E7, E8, 7, 0, WP, KIND_PROMO), "e7e8q", "e8D  ", "e7-e8D"},
      {3, MoveWord(E7, E8, 5, 0, WP, KIND_PROMO), "e7e8b", "e8L  ", "e7-e8L"},
      {2, MoveWord(B7, B8, 3, 0, WP, KIND_PROMO), "b7b8n", "b8C  ", "b7-b8C"},
      {2, MoveWord(D1, D7, 0, BP, WQ, KIND_NORMAL), "d1d7", "Dxd7 ", "Dd1xd7"},
  };
  for (const FieldCase &c : cases) {
    SetLanguage(c.lang);
    // The null move has no coordinate text to expect, so its row checks only the two padded
    // fields.
    if (c.coord) {
      EXPECT_STREQ(MoveToCoord(pos, c.move), c.coord);
    }
    EXPECT_STREQ(MoveToFixed(c.move), c.fixed) << c.coord;
    EXPECT_STREQ(MoveToLong(c.move), c.long_text) << c.coord;
  }
}

TEST_F(NotationWriteMoveText, EachWriterKeepsItsOwnBuffer) {
  int a = MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL);
  int b = MoveWord(E2, E4, 0, 0, WP, KIND_PAWN2);
  const char *coord = MoveToCoord(pos, a);
  const char *fixed = MoveToFixed(b);
  const char *long_text = MoveToLong(a);
  // The texts are compared only after all three calls. With one shared buffer, coord would by now
  // read Ng1-f3, the last text written.
  EXPECT_STREQ(coord, "g1f3");
  EXPECT_STREQ(fixed, "e4   ");
  EXPECT_STREQ(long_text, "Ng1-f3");
}
