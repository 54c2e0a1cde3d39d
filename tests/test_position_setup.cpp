#include <random>

#include "position/check.h"
#include "position/game.h"
#include "position_fixture.h"
#include "positions.h"

namespace {

class PositionSetup : public PositionTest {
 protected:
  U64 start_key = 0;
  void SetUp() override {
    PositionTest::SetUp();
    ASSERT_EQ(SetBoard(game, START_FEN), 1);
    start_key = pos.hash_key;
  }
  void ExpectStartPosition(const std::string &what) {
    EXPECT_EQ(pos.hash_key, start_key) << what;
    EXPECT_EQ(pos.stm, WHITE) << what;
    EXPECT_EQ(pos.castle[0], 15) << what;
    EXPECT_EQ(game.root_count, 20) << what;
    EXPECT_EQ(CheckPosition(pos, 0), "") << what;
  }
};

TEST_F(PositionSetup, AcceptedFieldsAndDefaults) {
  struct Case {
    const char *fen;
    int side, rights, ep_sq, fifty_count, number;
  } cases[] = {
      // Nothing after the side to move.
      {"8/8/8/8/8/8/8/K6k w", WHITE, 0, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w", WHITE, 15, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w -", WHITE, 0, 0, 0, 1},
      // A short castling field gives only its own letters, whatever ends it.
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq", WHITE, CASTLE_WK | CASTLE_BQ, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w K", WHITE, CASTLE_WK, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w K\r", WHITE, CASTLE_WK, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w K\r\n", WHITE, CASTLE_WK, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w K\t- 0 1", WHITE, CASTLE_WK, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kx", WHITE, CASTLE_WK, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w x", WHITE, 0, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w \r", WHITE, 15, 0, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", WHITE, CASTLE_WK | CASTLE_BQ, 0, 0,
       1},
      {"4k3/8/8/8/8/8/8/R3K3 B KQkq - 3 9", BLACK, CASTLE_WQ, 0, 3, 9},
      {"r3k2r/8/8/8/8/8/8/4K2R w KQkq", WHITE,
       CASTLE_WK | CASTLE_BK | CASTLE_BQ, 0, 0, 1},
      // En-passant squares: kept only when a pawn can take.
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", BLACK, 15,
       0, 0, 1},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", WHITE,
       15, F6, 0, 3},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", WHITE,
       15, D6, 0, 3},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 3", WHITE,
       15, 0, 0, 3},
      {"4k3/8/8/8/2Pp4/8/8/4K3 b - c3 0 1", BLACK, 0, C3, 0, 1},
      {"4k3/8/8/8/2Pp4/8/8/4K3 w - c3 0 1", WHITE, 0, 0, 0, 1},
      // A malformed square ends the parse without an error.
      {"4k3/8/8/8/2Pp4/8/8/4K3 b - z9 40 60", BLACK, 0, 0, 0, 1},
      // Counters.
      {"4k3/8/8/8/8/8/8/4K3 w - - 150 20", WHITE, 0, 0, 0, 20},
      {"4k3/8/8/8/8/8/8/4K3 w - - 100 20", WHITE, 0, 0, 0, 20},
      {"4k3/8/8/8/8/8/8/4K3 w - - 99 40", WHITE, 0, 0, 99, 40},
      {"4k3/8/8/8/8/8/8/4K3 w - - 7", WHITE, 0, 0, 7, 1},
      {"4k3/8/8/8/8/8/8/4K3 w - - x 5", WHITE, 0, 0, 0, 1},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", WHITE, 0, 0, 0, 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999999999999", WHITE, 0, 0, 0,
       9999},
      {"4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999 3", WHITE, 0, 0, 0, 3},
      {"4k3/8/8/8/8/8/8/4K3   w   -   -   12   34", WHITE, 0, 0, 12, 34},
      // Pawns on the first and last ranks are allowed.
      {"P3k2p/8/8/8/8/8/8/p3K2P w - - 0 1", WHITE, 0, 0, 0, 1},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(SetBoard(game, c.fen), 1) << c.fen << ": " << game.setup_error;
    EXPECT_EQ(pos.stm, c.side) << c.fen;
    EXPECT_EQ(pos.castle[0], c.rights) << c.fen;
    EXPECT_EQ(pos.ep[0], c.ep_sq) << c.fen;
    EXPECT_EQ(pos.fifty[0], c.fifty_count) << c.fen;
    EXPECT_EQ(game.move_number, c.number) << c.fen;
    EXPECT_EQ(game.computer_side, c.side ^ 8) << c.fen;
    EXPECT_EQ(game.ply, 0) << c.fen;
    EXPECT_EQ(game.hist[0].key, pos.hash_key) << c.fen;
    EXPECT_EQ(game.hist[0].castle, pos.castle[0]) << c.fen;
    EXPECT_EQ(game.hist[0].ep, pos.ep[0]) << c.fen;
    EXPECT_EQ(game.hist[0].fifty, pos.fifty[0]) << c.fen;
    EXPECT_EQ(CheckPosition(pos, 0), "") << c.fen;
  }
}

// Castling fields in Shredder-FEN and X-FEN: the rights read, and the field
// written back in standard chess and in Chess960.
TEST_F(PositionSetup, CastlingFieldsReadAndWrittenBack) {
  struct Case {
    const char *board;  // placement and side to move
    const char *field;
    int rights;
    const char *standard_out, *chess960_out;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "KQkq", 15, "KQkq",
       "KQkq"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "HAha", 15, "KQkq",
       "HAha"},
      {"bqnbnrkr/pppppppp/8/8/8/8/PPPPPPPP/BQNBNRKR w", "KQkq", 15, "KQkq",
       "KQkq"},
      {"bqnbnrkr/pppppppp/8/8/8/8/PPPPPPPP/BQNBNRKR w", "HFhf", 15, "KQkq",
       "HFhf"},
      {"bqnbnrkr/pppppppp/8/8/8/8/PPPPPPPP/BQNBNRKR w", "Hf", 9, "Kq", "Hf"},
      // The inner of two rooks on one side needs its file letter.
      {"r2rk2r/8/8/8/8/8/8/R2RK2R w", "KDkd", 15, "KDkd", "KDkd"},
      {"r2rk2r/8/8/8/8/8/8/R2RK2R w", "HDhd", 15, "KDkd", "HDhd"},
      {"r2rk2r/8/8/8/8/8/8/R2RK2R w", "KQkq", 15, "KQkq", "KQkq"},
      {"r2rk2r/8/8/8/8/8/8/R2RK2R w", "Aa", 10, "Qq", "Aa"},
      {"1r2k1rr/8/8/8/8/8/8/1R2K1RR b", "GBgb", 15, "GQgq", "GBgb"},
      // King and rook already on their targets, rooks beside the king.
      {"2kr4/8/8/8/8/8/8/5RK1 w", "Fd", 6, "Qk", "Fd"},
      {"2k1r3/8/8/8/8/8/8/3RK3 w", "Qk", 6, "Qk", "Qk"},
      {"1rk3r1/8/8/8/8/8/8/1RK3R1 w", "KQkq", 15, "KQkq", "KQkq"},
      // Letters whose men are not in place give nothing.
      {"4k3/8/8/8/8/8/8/4K2R w", "GQkq", 0, "-", "-"},
      {"4k3/8/8/8/8/8/4K3/7R w", "KH", 0, "-", "-"},
      {"4k3/8/8/8/8/8/8/4K2R w", "Kh", 1, "K", "K"},
  };
  for (const Case &c : cases) {
    const std::string fen = std::string(c.board) + " " + c.field + " - 0 1";
    for (bool chess960 : {false, true}) {
      pos.chess960 = chess960;
      ASSERT_EQ(SetBoard(game, fen.c_str()), 1)
          << fen << ": " << game.setup_error;
      EXPECT_EQ(pos.castle[0], c.rights) << fen;
      EXPECT_EQ(CheckPosition(pos, 0), "") << fen;
      const std::string out = std::string(c.board) + " " +
                              (chess960 ? c.chess960_out : c.standard_out) +
                              " - 0 1";
      EXPECT_EQ(PositionFen(game), out)
          << fen << (chess960 ? " in Chess960" : "");
      // What is written reads back as the same position.
      const U64 key = pos.hash_key;
      const Castling geometry = pos.castling;
      ASSERT_EQ(SetBoard(game, out.c_str()), 1) << out;
      EXPECT_EQ(pos.hash_key, key) << out;
      for (int i = 0; i < 4; i++)
        if (c.rights & (1 << i)) {
          EXPECT_EQ(pos.castling.rook[i], geometry.rook[i]) << out;
        }
    }
    pos.chess960 = false;
  }
}

TEST_F(PositionSetup, RejectionsLeaveThePositionAsItWas) {
  struct Case {
    const char *fen;
    const char *reason;
  } cases[] = {
      {"", "Incomplete FEN"},
      {"rnbqkbnr/pppppppp/8/8", "Incomplete FEN"},
      {"rnbqkbnr/pppp\npppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "Incomplete FEN"},
      {"ppppppppp/8/8/8/8/8/8/K6k w", "Bad rank/file"},
      {"8/8/8/8/8/8/8/K6k/k w", "Bad rank/file"},
      {"88888888888888888888p/8/8/8/8/8/8/K6k w", "Bad rank/file"},
      // Fewer or more than eight ranks.
      {"4k3/8/4K3 w - - 0 1", "Bad rank/file"},
      {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", "Bad rank/file"},
      {"9/8/8/8/8/8/8/K6k w", "Unrecognized piece"},
      {"X7/8/8/8/8/8/8/K6k w", "Unrecognized piece"},
      {"8/8/8/8/8/8/8/K6k x", "Bad active color"},
      {"8/8/8/8/8/8/8/K6k ", "Bad active color"},
      {"K6K/8/8/8/8/8/8/7k w", "Each side must have exactly one king"},
      {"8/8/8/8/8/8/8/K7 w", "Each side must have exactly one king"},
      {"k7/8/8/8/8/8/PPPPPPPP/K1P5 w", "Maximum 8 pawns plus promoted pieces"},
      {"k7/8/8/8/8/8/PPPPPPPP/KQQQ4 w", "Maximum 8 pawns plus promoted pieces"},
      {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "Color not moving is in check"},
      // The d5 pawn cannot have stepped past the f7 bishop and the c4 king.
      {"7k/5b2/8/3pP3/2K5/8/8/8 w - d6 0 1", "Invalid enpassant square"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "Game over"},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "Game over"},
      // Triple check, found by fuzzing: b6-a5 once counted as an escape from
      // the d8 queen and the search then took a king.
      {"0kqqq/q2qq3/QK/617/88//8/8 w - - 080", "Game over"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SetBoard(game, c.fen), 0) << c.fen;
    EXPECT_STREQ(game.setup_error, c.reason) << c.fen;
    ExpectStartPosition(c.fen);
  }
  // A game in progress survives a rejection with its whole record.
  ASSERT_EQ(SetBoard(game, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 12"), 1);
  for (const char *coords : {"e1g1", "e8c8", "f1f7"}) {
    int from = (coords[0] - 'a') + 8 * (coords[1] - '1');
    int to = (coords[2] - 'a') + 8 * (coords[3] - '1');
    int m = 0;
    for (int i = 0; i < game.root_count; i++)
      if (From(game.root_moves[i].move) == from &&
          To(game.root_moves[i].move) == to)
        m = game.root_moves[i].move;
    ASSERT_NE(m, 0) << coords;
    ASSERT_EQ(MakeMove(game, m), 0) << coords;
  }
  U64 key = pos.hash_key;
  int count = game.root_count, number = game.move_number,
      side = game.computer_side;
  std::vector<s_hist> record = game.hist;
  for (const Case &c : cases) {
    EXPECT_EQ(SetBoard(game, c.fen), 0) << c.fen;
    EXPECT_EQ(pos.hash_key, key) << c.fen;
    EXPECT_EQ(pos.stm, BLACK) << c.fen;
    EXPECT_EQ(pos.castle[0], 0) << c.fen;
    EXPECT_EQ(pos.fifty[0], 1) << c.fen;
    EXPECT_EQ(game.root_count, count) << c.fen;
    EXPECT_EQ(game.move_number, number) << c.fen;
    EXPECT_EQ(game.computer_side, side) << c.fen;
    ASSERT_EQ(game.ply, 3) << c.fen;
    for (int i = 0; i <= 3; i++) {
      EXPECT_EQ(game.hist[i].key, record[i].key) << c.fen;
      EXPECT_EQ(game.hist[i].move, record[i].move) << c.fen;
    }
    EXPECT_EQ(CheckPosition(pos, 0), "") << c.fen;
  }
  EXPECT_EQ(TakeBack(game), 1);
  EXPECT_EQ(game.hist[1].key, pos.hash_key);
  EXPECT_EQ(CheckPosition(pos, 0), "");

  // Seven pawns and one promoted queen are within the limit.
  EXPECT_EQ(SetBoard(game, "k7/8/8/8/8/8/PPPPPPP1/KQQ5 w - - 0 1"), 1)
      << game.setup_error;
  EXPECT_EQ(SetBoard(game, nullptr), 0);
  EXPECT_STREQ(game.setup_error, "Incomplete FEN");
}

TEST_F(PositionSetup, EnPassantSquaresThatALegalStepCanLeave) {
  struct Case {
    const char *fen;
    int ep_sq;
  } cases[] = {
      // Black has just played e7-e5: the pawn shielded the file before and
      // after its step, so the rook behind it proves nothing.
      {"4r2k/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", E6},
      // The capturing pawn stands between the rook and the king.
      {"7k/8/8/KpP4r/8/8/8/8 w - b6 0 1", B6},
      // A knight covers the diagonal behind the pawn.
      {"7k/5b2/4N3/3pP3/2K5/8/8/8 w - d6 0 1", D6},
      {"8/8/8/8/2pP4/8/8/k3K2Q b - d3 0 1", D3},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(SetBoard(game, c.fen), 1) << c.fen << ": " << game.setup_error;
    EXPECT_EQ(pos.ep[0], c.ep_sq) << c.fen;
  }
  // Without the knight the bishop would have given check before d7-d5.
  EXPECT_EQ(SetBoard(game, "7k/5b2/8/3pP3/2K5/8/8/8 w - d6 0 1"), 0);
  EXPECT_STREQ(game.setup_error, "Invalid enpassant square");
  // Black to move: the d4 pawn cannot have passed d3 with the queen on h8.
  EXPECT_EQ(SetBoard(game, "7Q/8/8/8/2pP4/8/1k6/4K3 b - d3 0 1"), 0);
  EXPECT_STREQ(game.setup_error, "Invalid enpassant square");
}

TEST_F(PositionSetup, RebuildGivesTheDefinedKeys) {
  U64 key = zob_misc[15];
  for (int sq = 0; sq < 64; sq++)
    if (pos.board[sq]) key ^= zob_piece[pos.board[sq]][sq];
  EXPECT_EQ(pos.hash_key, key);
  EXPECT_EQ(pos.piece_count[4], 7);
  EXPECT_EQ(pos.piece_count[12], 7);
  EXPECT_EQ(pos.piece_count[WHITE], 3900);
  EXPECT_EQ(pos.total_pieces, 32);
  EXPECT_EQ(pos.material, 0);
  // The same men with black to move, other rights or an en-passant square
  // have other keys.
  U64 keys[4];
  const char *fens[4] = {
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w Kkq - 0 3",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3",
  };
  for (int i = 0; i < 4; i++) {
    ASSERT_EQ(SetBoard(game, fens[i]), 1) << game.setup_error;
    keys[i] = pos.hash_key;
  }
  for (int i = 0; i < 4; i++)
    for (int j = i + 1; j < 4; j++)
      EXPECT_NE(keys[i], keys[j]) << i << " " << j;
}

TEST_F(PositionSetup, GarbageNeverBreaksThePosition) {
  std::mt19937 rng(7);
  const std::string alphabet =
      "pnbrqkPNBRQK12345678/ -wbKQkqa-h0123456789\n\t9Xx";
  const std::string base = KIWIPETE;
  for (int trial = 0; trial < 3000; trial++) {
    std::string fen;
    if (trial % 2) {
      int n = rng() % 90;
      for (int i = 0; i < n; i++) fen += alphabet[rng() % alphabet.size()];
    } else {
      fen = base;
      int edits = 1 + rng() % 4;
      for (int e = 0; e < edits; e++) {
        size_t at = rng() % fen.size();
        switch (rng() % 3) {
          case 0:
            fen[at] = char(rng() % 256);
            break;
          case 1:
            fen.erase(at, 1 + rng() % 5);
            break;
          default:
            fen.insert(at, 1, alphabet[rng() % alphabet.size()]);
            break;
        }
        if (fen.empty()) break;
      }
    }
    U64 before = pos.hash_key;
    int ok = SetBoard(game, fen.c_str());
    ASSERT_EQ(CheckPosition(pos, 0), "") << fen;
    if (!ok) {
      ASSERT_EQ(pos.hash_key, before) << fen;
      ASSERT_NE(game.setup_error[0], '\0') << fen;
    } else {
      ASSERT_GT(game.root_count, 0) << fen;
    }
  }
}

}  // namespace
