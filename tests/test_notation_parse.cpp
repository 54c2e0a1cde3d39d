#include <string>
#include <vector>

#include "test_notation_fixture.h"

using namespace notation_test;

namespace {

struct ParseCase {
  const char *fen;
  const char *text;
  const char *want;  // coordinates of the move, or "-1", "-2", "-3"
};

const char *CASTLE_BOTH = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
const char *CASTLE_NONE = "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1";
// Knights on b1 and f3 can both go to d2.
const char *TWO_KNIGHTS = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
// Pawn b3 and bishops a6 and f1 can all take on c4.
const char *PAWN_AND_BISHOPS = "7k/8/B7/8/2p5/1P6/8/5B1K w - - 0 1";
// Only the bishop reaches c4.
const char *BISHOP_ONLY = "7k/8/8/8/2p5/8/8/5B1K w - - 0 1";
// Knight f3 can take e5, knight b1 can take c3.
const char *KNIGHT_CAPTURES = "7k/8/8/4p3/8/2p2N2/8/1N5K w - - 0 1";
// Pawns c4 and e4 can both take d5.
const char *TWO_PAWN_CAPTURES = "7k/8/8/3p4/2P1P3/8/8/7K w - - 0 1";
// All four promotions on e8 and on d8 (by capture).
const char *PROMOTIONS = "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1";
// Rook a8 reaches a1 among many squares; rook a1 and king b1 both reach a2.
const char *ROOK_TO_A1 = "R7/8/7k/8/8/8/8/7K w - - 0 1";
const char *ROOK_ON_A1 = "7k/8/8/8/8/8/8/RK6 w - - 0 1";
// Black pawn b2 can promote on a1, b1 and c1.
const char *BLACK_PROMOTES = "7k/8/8/8/8/8/1p6/R1R4K b - - 0 1";

void RunTable(Game &game, const std::vector<ParseCase> &cases) {
  for (const ParseCase &c : cases) {
    LoadFen(game, c.fen);
    int want = c.want[0] == '-' ? std::atoi(c.want) : RootMove(game, c.want);
    ASSERT_NE(want, 0) << "no root move " << c.want << " in " << c.fen;
    EXPECT_EQ(ParseMove(game.pos, c.text, game.root_moves,
                        game.root_moves + game.root_count),
              want)
        << "\"" << c.text << "\" in " << c.fen;
  }
}

class NotationParse : public LanguageTest {};

}  // namespace

TEST_F(NotationParse, ParseEnglish) {
  SetLanguage(1);
  RunTable(game,
           {
               // Castling spellings.
               {CASTLE_BOTH, "O-O", "e1g1"},
               {CASTLE_BOTH, "0-0", "e1g1"},
               {CASTLE_BOTH, "o-o", "e1g1"},
               {CASTLE_BOTH, "OO", "e1g1"},
               {CASTLE_BOTH, "O-O+", "e1g1"},
               {CASTLE_BOTH, "O-O-O", "e1c1"},
               {CASTLE_BOTH, "0-0-0", "e1c1"},
               {CASTLE_BOTH, "e1g1", "e1g1"},
               {CASTLE_BOTH, "Kg1", "e1g1"},
               {CASTLE_BOTH, "o-0", "-1"},
               {CASTLE_BOTH, "O-O-O-O", "-1"},
               {CASTLE_BOTH, "OOOOOOO", "-1"},
               {CASTLE_NONE, "O-O", "-2"},
               {CASTLE_NONE, "0-0", "-2"},
               {CASTLE_NONE, "O-O-O", "-2"},
               {CASTLE_NONE, "O-O+", "-2"},
               {CASTLE_NONE, "foo", "-1"},
               {CASTLE_NONE, "e1g1", "-2"},
               {CASTLE_NONE, "Kg1", "-2"},
               // Coordinate, long and short forms of one move.
               {START_FEN, "e2e4", "e2e4"},
               {START_FEN, "E2E4", "e2e4"},
               {START_FEN, "e2-e4", "e2e4"},
               {START_FEN, "e4", "e2e4"},
               {START_FEN, "e4!?", "e2e4"},
               {START_FEN, "Pe2e4", "e2e4"},
               {START_FEN, "  e4  rest ignored", "e2e4"},
               {START_FEN, "Ng1-f3", "g1f3"},
               {START_FEN, "Nxf3", "g1f3"},
               {START_FEN, "e5", "-2"},
               {START_FEN, "1. e4", "-1"},
               {START_FEN, "e2 e4", "-2"},
               {START_FEN, "Qd1d2d3", "-1"},
               {START_FEN, "", "-1"},
               {START_FEN, " \t ", "-1"},
               {START_FEN, "N", "-1"},
               {START_FEN, "Nf", "-1"},
               {START_FEN, "e4e5e6", "-1"},
               {START_FEN, "xyz", "-1"},
               // Two knights to d2.
               {TWO_KNIGHTS, "Nd2", "-3"},
               {TWO_KNIGHTS, "Nbd2", "b1d2"},
               {TWO_KNIGHTS, "N1d2", "b1d2"},
               {TWO_KNIGHTS, "Nb1d2", "b1d2"},
               {TWO_KNIGHTS, "b1d2", "b1d2"},
               {TWO_KNIGHTS, "Nfd2", "f3d2"},
               {TWO_KNIGHTS, "N3d2", "f3d2"},
               // The b-pawn against the bishops.
               {PAWN_AND_BISHOPS, "bc4", "b3c4"},
               {PAWN_AND_BISHOPS, "bxc4", "b3c4"},
               {PAWN_AND_BISHOPS, "BC4", "b3c4"},
               {PAWN_AND_BISHOPS, "bC4", "b3c4"},
               {PAWN_AND_BISHOPS, "Bc4", "-3"},
               {PAWN_AND_BISHOPS, "Bfc4", "f1c4"},
               {PAWN_AND_BISHOPS, "B1c4", "f1c4"},
               {PAWN_AND_BISHOPS, "Bac4", "a6c4"},
               {PAWN_AND_BISHOPS, "B6xc4", "a6c4"},
               {BISHOP_ONLY, "bc4", "f1c4"},
               {BISHOP_ONLY, "Bc4", "f1c4"},
               // Captures named by the men only.
               {KNIGHT_CAPTURES, "NxP", "-3"},
               {KNIGHT_CAPTURES, "N3P", "f3e5"},
               {KNIGHT_CAPTURES, "N1xP", "b1c3"},
               {KNIGHT_CAPTURES, "NfP", "f3e5"},
               {KNIGHT_CAPTURES, "NbxP", "b1c3"},
               {KNIGHT_CAPTURES, "PxP", "-2"},
               {TWO_PAWN_CAPTURES, "PxP", "-3"},
               {TWO_PAWN_CAPTURES, "cxd5", "c4d5"},
               {TWO_PAWN_CAPTURES, "exd5", "e4d5"},
               {TWO_PAWN_CAPTURES, "d5", "-3"},  // a bare square is any pawn
                                                 // move Promotions.
               {PROMOTIONS, "e7e8", "-3"},
               {PROMOTIONS, "e8", "-3"},
               {PROMOTIONS, "e8Q", "e7e8q"},
               {PROMOTIONS, "e8=Q", "e7e8q"},
               {PROMOTIONS, "e8q", "e7e8q"},
               {PROMOTIONS, "e7e8q", "e7e8q"},
               {PROMOTIONS, "e7-e8=Q", "e7e8q"},
               {PROMOTIONS, "Pe7e8R", "e7e8r"},
               {PROMOTIONS, "ed8N", "e7d8n"},
               {PROMOTIONS, "exd8=B", "e7d8b"},
               {PROMOTIONS, "e8K", "-2"},
               // Moves to and from a1 are constrained like any other square.
               {ROOK_TO_A1, "Ra1", "a8a1"},
               {ROOK_TO_A1, "a8a1", "a8a1"},
               {ROOK_ON_A1, "a1a2", "a1a2"},
               {ROOK_ON_A1, "Ka2", "b1a2"},
               {BLACK_PROMOTES, "b2a1q", "b2a1q"},
               {BLACK_PROMOTES, "bxa1=N", "b2a1n"},
               {BLACK_PROMOTES, "b1Q", "b2b1q"},
           });
}

TEST_F(NotationParse, ParseSpanish) {
  SetLanguage(2);
  RunTable(game,
           {
               {CASTLE_BOTH, "O-O", "e1g1"},
               {CASTLE_BOTH, "0-0-0", "e1c1"},
               {CASTLE_NONE, "O-O", "-2"},
               {CASTLE_NONE, "Rg1", "-2"},
               {START_FEN, "e4", "e2e4"},
               {START_FEN, "Pe2e4", "e2e4"},
               {START_FEN, "Cf3", "g1f3"},
               {START_FEN, "Cg1-f3", "g1f3"},
               // No pawn can reach f3 here: "Nf3" reads as the pawn move "f3".
               {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "Cf3", "g1f3"},
               {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "Nf3", "-2"},
               {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "Rd2", "e1d2"},
               {TWO_KNIGHTS, "Cd2", "-3"},
               {TWO_KNIGHTS, "Cbd2", "b1d2"},
               {TWO_KNIGHTS, "C3d2", "f3d2"},
               // a is both the a-file and the bishop (alfil).
               {"4k3/8/8/8/1p6/P7/3B4/4K3 w - - 0 1", "ab4", "a3b4"},
               {"4k3/8/8/8/1p6/P7/3B4/4K3 w - - 0 1", "axb4", "a3b4"},
               {"4k3/8/8/8/1p6/P7/3B4/4K3 w - - 0 1", "Ab4", "d2b4"},
               {"4k3/8/8/8/1p6/8/3B4/4K3 w - - 0 1", "ab4", "d2b4"},
               {PROMOTIONS, "e8=D", "e7e8q"},
               {PROMOTIONS, "e8T", "e7e8r"},
               {PROMOTIONS, "ed8C", "e7d8n"},
               {PROMOTIONS, "e8A", "e7e8b"},
               {PROMOTIONS, "e8Q", "-2"},  // Q is no Spanish letter
               // Protocol promotions keep the English letters.
               {PROMOTIONS, "e7e8q", "e7e8q"},
               {PROMOTIONS, "e7e8r", "e7e8r"},
               {PROMOTIONS, "e7d8n", "e7d8n"},
           });
}

TEST_F(NotationParse, ParseGerman) {
  SetLanguage(3);
  // Pawns b4 and d4 can both take c5.
  const char *two_pawns = "4k3/8/8/2p5/1P1P4/8/8/4K3 w - - 0 1";
  const char *one_pawn = "4k3/8/8/8/2P5/8/8/4K3 w - - 0 1";
  RunTable(game,
           {
               {CASTLE_BOTH, "O-O", "e1g1"},
               {CASTLE_BOTH, "O-O-O", "e1c1"},
               {CASTLE_NONE, "0-0", "-2"},
               {START_FEN, "Sf3", "g1f3"},
               {START_FEN, "e4", "e2e4"},
               {START_FEN, "e2e4", "e2e4"},
               {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "Lb5", "f1b5"},
               {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "Lf1-b5", "f1b5"},
               {two_pawns, "Bc5", "-3"},
               {two_pawns, "bc5", "b4c5"},
               {two_pawns, "bxc5", "b4c5"},
               {two_pawns, "dxc5", "d4c5"},
               {two_pawns, "Bbc5", "b4c5"},
               {one_pawn, "Bc5", "c4c5"},
               {one_pawn, "bc5", "c4c5"},  // b is also Bauer: any pawn to c5
               {TWO_KNIGHTS, "Sbd2", "b1d2"},
               {TWO_KNIGHTS, "Nbd2", "-2"},  // N is nothing in German: "bd2"
               {PROMOTIONS, "e8=D", "e7e8q"},
               {PROMOTIONS, "e8S", "e7e8n"},
               {PROMOTIONS, "exd8=L", "e7d8b"},
               {PROMOTIONS, "e8Q", "-2"},
               {PROMOTIONS, "e7e8q", "e7e8q"},
               {PROMOTIONS, "e7e8b", "e7e8b"},
               {PROMOTIONS, "e7e8d", "e7e8q"},
           });
}

// Every kind of white man can go to d4, one of each.
TEST_F(NotationParse, PieceLettersOfEachLanguage) {
  const char *every_kind_to_d4 = "k7/3R4/8/8/7Q/1N1PK3/8/B7 w - - 0 1";
  const struct {
    int lang;
    const char *letters;  // pawn, king, knight, bishop, rook, queen
  } languages[] = {{1, "PKNBRQ"}, {2, "PRCATD"}, {3, "BKSLTD"}};
  const int kinds[] = {1, 2, 3, 5, 6, 7};
  for (const auto &l : languages) {
    SetLanguage(l.lang);
    LoadFen(game, every_kind_to_d4);
    std::string known = l.letters;
    for (char c = 'A'; c <= 'Z'; c++) {
      std::string text = std::string(1, c) + "d4";
      int r = ParseMove(pos, text.c_str(), game.root_moves,
                        game.root_moves + game.root_count);
      size_t at = known.find(c);
      if (at == std::string::npos) {
        EXPECT_EQ(r, -2) << text << " in language " << l.lang;
        continue;
      }
      ASSERT_GT(r, 0) << text << " in language " << l.lang;
      EXPECT_EQ(Mover(r) & 7, kinds[at]) << text << " in language " << l.lang;
      EXPECT_EQ(To(r), D4) << text;
    }
    // An unknown capital anywhere in the word, also after a known one.
    for (const char *text : {"Zd3d4", "d4Z", "ZNd4", "Zxd4+"})
      EXPECT_EQ(ParseMove(pos, text, game.root_moves,
                          game.root_moves + game.root_count),
                -2)
          << text << " in language " << l.lang;
    // Small file letters, coordinates and castling are untouched.
    EXPECT_EQ(ParseMove(pos, "d4", game.root_moves,
                        game.root_moves + game.root_count),
              RootMove(game, "d3d4"));
    EXPECT_EQ(ParseMove(pos, "d3d4", game.root_moves,
                        game.root_moves + game.root_count),
              RootMove(game, "d3d4"));
    EXPECT_EQ(ParseMove(pos, "b3d4", game.root_moves,
                        game.root_moves + game.root_count),
              RootMove(game, "b3d4"));
    LoadFen(game, CASTLE_BOTH);
    EXPECT_EQ(ParseMove(pos, "O-O", game.root_moves,
                        game.root_moves + game.root_count),
              RootMove(game, "e1g1"));
    EXPECT_EQ(ParseMove(pos, "0-0-0", game.root_moves,
                        game.root_moves + game.root_count),
              RootMove(game, "e1c1"));
  }
  SetLanguage(1);
}

class NotationParseMove : public EngineTest {};

TEST_F(NotationParseMove, EmptyListGivesNoFit) {
  LoadFen(game, START_FEN);
  EXPECT_EQ(ParseMove(pos, "e4", game.root_moves, game.root_moves), -2);
  EXPECT_EQ(ParseMove(pos, "O-O", game.root_moves, game.root_moves), -2);
  EXPECT_EQ(ParseMove(pos, "Q", game.root_moves, game.root_moves), -1);
}

TEST_F(NotationParseMove, ReturnsTheListEntryWithItsFlags) {
  // Qh5 mates: the parser hands back the word with its root flags.
  LoadFen(game,
          "rnbqkbnr/ppppp2p/5p2/6p1/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3");
  int m = RootMove(game, "d1h5");
  ASSERT_TRUE(m & root_mv_mate);
  EXPECT_EQ(ParseMove(pos, "Qh5#", game.root_moves,
                      game.root_moves + game.root_count),
            m);
}

// Any text gives one of the three codes or a move of the list.
TEST_F(NotationParseMove, ArbitraryTextIsSafe) {
  LoadFen(game, "r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R w KQkq d6 0 1");
  const char alphabet[] = "abcdefghBKNPQRSTLDACxo0O123456789-=+#!? \t\x81\xff";
  unsigned state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  for (int lang = 1; lang <= 3; ++lang) {
    SetLanguage(lang);
    for (int i = 0; i < 20000; ++i) {
      std::string text;
      int len = next() % 24;
      for (int j = 0; j < len; ++j)
        text += alphabet[next() % (sizeof alphabet - 1)];
      int r = ParseMove(pos, text.c_str(), game.root_moves,
                        game.root_moves + game.root_count);
      if (r < 0) {
        EXPECT_GE(r, -3) << text;
        continue;
      }
      bool in_list = false;
      for (int k = 0; k < game.root_count; ++k)
        in_list |= game.root_moves[k].move == r;
      EXPECT_TRUE(in_list) << text;
    }
  }
  SetLanguage(1);
}
