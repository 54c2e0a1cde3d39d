#include <algorithm>

#include "position/check.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position_fixture.h"
#include "positions.h"

namespace {

class PositionMakeUnmake : public PositionTest {
 protected:
  // Makes and unmakes every legal move, checking the position in between.
  void CheckEveryMove(int ply) {
    s_move list[256];
    s_move *end = GenLegalMoves(pos, list, ply);
    Snapshot before = Snapshot::Take(pos);
    for (s_move *p = list; p < end; p++) {
      DoMove(pos, p->move, ply);
      ASSERT_EQ(CheckPosition(pos, ply + 1), "") << MoveText(p->move);
      UndoMove(pos, p->move, ply);
      ASSERT_TRUE(Snapshot::Take(pos) == before) << MoveText(p->move);
      ASSERT_EQ(CheckPosition(pos, ply), "") << MoveText(p->move);
    }
  }
  int Find(const char *text) {
    s_move list[256];
    s_move *end = GenLegalMoves(pos, list, 0);
    for (s_move *p = list; p < end; p++)
      if (MoveText(p->move) == text) return p->move;
    ADD_FAILURE() << "no move " << text;
    return 0;
  }
};

TEST_F(PositionMakeUnmake, EveryKindOfMoveRestoresThePosition) {
  const char *fens[] = {
      // Castling both ways, en passant, promotions with and without capture.
      KIWIPETE,
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      PERFT_POS4,
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "4k3/8/8/8/2Pp4/8/8/4K3 b - c3 0 1",
      "1n2k3/P7/8/8/8/8/7p/4K1N1 b - - 0 1",
  };
  for (const char *fen : fens) {
    Load(fen);
    CheckEveryMove(0);
    if (HasFatalFailure()) return;
  }
}

// The men make and unmake report, applied to the board, give the board
// they leave: every kind of move, Chess960 castling with the king or the
// rook staying or landing where the other stood.
TEST_F(PositionMakeUnmake, ReportedMenMoveTheBoard) {
  const char *fens[] = {
      KIWIPETE,
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      PERFT_POS4,
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "1n2k3/P7/8/8/8/8/7p/4K1N1 b - - 0 1",
      "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1",
      "rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1",
      "5rkr/8/8/8/8/8/8/5RKR b HFhf - 0 1",
  };
  auto apply = [](int(&board)[64], const MovedMen &moved) {
    for (int i = 0; i < moved.count; i++)
      if (moved.men[i].from != NO_SQUARE) {
        EXPECT_EQ(board[moved.men[i].from], moved.men[i].piece);
        board[moved.men[i].from] = 0;
      }
    for (int i = 0; i < moved.count; i++)
      if (moved.men[i].to != NO_SQUARE)
        board[moved.men[i].to] = moved.men[i].piece;
  };
  for (const char *fen : fens) {
    pos.chess960 = true;
    Load(fen);
    s_move list[256];
    s_move *end = GenLegalMoves(pos, list, 0);
    ASSERT_GT(end - list, 0) << fen;
    for (s_move *p = list; p < end; p++) {
      int board[64];
      std::copy(pos.board, pos.board + 64, board);
      MovedMen moved;
      DoMove(pos, p->move, 0, moved);
      apply(board, moved);
      ASSERT_TRUE(std::equal(board, board + 64, pos.board))
          << fen << " " << MoveText(p->move);
      UndoMove(pos, p->move, 0, moved);
      apply(board, moved);
      ASSERT_TRUE(std::equal(board, board + 64, pos.board))
          << fen << " " << MoveText(p->move);
      ASSERT_EQ(CheckPosition(pos, 0), "") << MoveText(p->move);
    }
  }
}

TEST_F(PositionMakeUnmake, CastlingRights) {
  struct Case {
    const char *fen;
    const char *move;
    int rights_after;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", CASTLE_BK | CASTLE_BQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", CASTLE_BK | CASTLE_BQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", CASTLE_WQ | CASTLE_BQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", CASTLE_WK | CASTLE_BK},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", CASTLE_WK | CASTLE_BK},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", CASTLE_WK | CASTLE_WQ},
      // A rook leaving a square other than its corner changes nothing.
      {"r3k2r/8/8/8/8/8/7R/R3K3 w Qkq - 0 1", "h2h3",
       CASTLE_WQ | CASTLE_BK | CASTLE_BQ},
      // A rook taken off a square other than its corner changes nothing.
      {"r3k2r/8/8/8/8/8/7r/R3K2R w KQkq - 0 1", "h1h2", 15 & ~CASTLE_WK},
      {"r3k2r/8/8/8/8/7r/8/R3K3 w Qkq - 0 1", "a1a8", CASTLE_BK},
  };
  for (const Case &c : cases) {
    Load(c.fen);
    int m = Find(c.move);
    DoMove(pos, m, 0);
    EXPECT_EQ(pos.castle[1], c.rights_after) << c.fen << " " << c.move;
    EXPECT_EQ(CheckPosition(pos, 1), "") << c.fen << " " << c.move;
    UndoMove(pos, m, 0);
  }
}

TEST_F(PositionMakeUnmake, EnPassantSquareOnlyWhenACaptureIsPossible) {
  Load("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  int m = Find("e2e4");
  DoMove(pos, m, 0);
  EXPECT_EQ(pos.ep[1], 0);
  EXPECT_EQ(CheckPosition(pos, 1), "");
  UndoMove(pos, m, 0);
  // The d4 pawn is pinned against its king, yet the square is set.
  Load("3k4/8/8/8/3p4/8/4P3/K2R4 w - - 0 1");
  m = Find("e2e4");
  DoMove(pos, m, 0);
  EXPECT_EQ(pos.ep[1], E3);
  EXPECT_EQ(CheckPosition(pos, 1), "");
  UndoMove(pos, m, 0);
}

TEST_F(PositionMakeUnmake, FiftyMoveCounter) {
  struct Case {
    const char *move;
    int fifty_after;
  } cases[] = {{"e1g1", 0}, {"e1c1", 0}, {"e1f1", 11},
               {"a2a3", 0}, {"h1h8", 0}, {"c3d5", 11}};
  for (const Case &c : cases) {
    Load("r3k2r/8/8/8/8/2N5/P7/R3K2R w KQkq - 10 30");
    int m = Find(c.move);
    DoMove(pos, m, 0);
    EXPECT_EQ(pos.fifty[1], c.fifty_after) << c.move;
    UndoMove(pos, m, 0);
  }
}

TEST_F(PositionMakeUnmake, KeysAgreeAcrossMoveOrders) {
  Load(START_FEN);
  const char *order1[] = {"g1f3", "b8c6", "b1c3"};
  const char *order2[] = {"b1c3", "b8c6", "g1f3"};
  U64 keys[2];
  for (int k = 0; k < 2; k++) {
    Load(START_FEN);
    int moves[3];
    for (int i = 0; i < 3; i++) {
      moves[i] = Find(k ? order2[i] : order1[i]);
      // Find looks at ply 0; play the move at ply 0 and copy the state down.
      DoMove(pos, moves[i], 0);
      pos.castle[0] = pos.castle[1];
      pos.ep[0] = pos.ep[1];
      pos.fifty[0] = pos.fifty[1];
    }
    keys[k] = pos.hash_key;
    EXPECT_EQ(CheckPosition(pos, 0), "");
  }
  EXPECT_EQ(keys[0], keys[1]);
}

TEST_F(PositionMakeUnmake, NullMove) {
  Load("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
  Snapshot before = Snapshot::Take(pos);
  DoNull(pos, 0);
  EXPECT_EQ(pos.stm, BLACK);
  EXPECT_EQ(pos.ep[1], 0);
  EXPECT_EQ(pos.castle[1], 15);
  EXPECT_EQ(pos.fifty[1], 1);
  EXPECT_EQ(CheckPosition(pos, 1), "");
  UndoNull(pos, 0);
  EXPECT_TRUE(Snapshot::Take(pos) == before);
}

class PositionMakeUnmakeDeath : public EngineTest {};

TEST_F(PositionMakeUnmakeDeath, PrimitivesAssertOnAMisfit) {
  InitPositionTables();
  ASSERT_EQ(SetBoard(game, START_FEN), 1);
  EXPECT_DEATH(AddPiece(pos, WN, E1), "board\\[b1\\]==0");
  EXPECT_DEATH(RemovePiece(pos, WK, E1),
               "\\(pos\\.board\\[b2\\]==c1\\) && \\(\\(c1 & 7\\) != 2\\)");
  EXPECT_DEATH(MovePiece(pos, WN, B1, D2),
               "pos\\.board\\[b1\\]==c1 && pos\\.board\\[b2\\]==0");
}

}  // namespace
