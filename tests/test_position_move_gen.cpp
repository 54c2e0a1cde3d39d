#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "position/check.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/see.h"
#include "position_fixture.h"
#include "positions.h"

namespace {

class PositionMoveGen : public PositionTest {
 protected:
  s_move list[256];
  std::string Captures() { return ListText(list, GenCaptures(pos, list, 0)); }
  std::string Quiet() { return ListText(list, GenNonCaptures(pos, list, 0)); }
  std::string Evasions() { return ListText(list, GenEvasions(pos, list, 0)); }
  std::set<std::string> All() {
    s_move *end = GenLegalMoves(pos, list, 0);
    std::vector<std::string> texts = SortedTexts(list, end);
    return {texts.begin(), texts.end()};
  }
};

TEST_F(PositionMoveGen, StartPositionOrder) {
  Load(START_FEN);
  EXPECT_EQ(Captures(), "");
  EXPECT_EQ(Quiet(),
            "b1a3 b1c3 g1f3 g1h3 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 "
            "a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4");
  Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(Quiet(),
            "b8a6 b8c6 g8f6 g8h6 a7a6 b7b6 c7c6 d7d6 e7e6 f7f6 g7g6 h7h6 "
            "a7a5 b7b5 c7c5 d7d5 e7e5 f7f5 g7g5 h7h5");
}

TEST_F(PositionMoveGen, PawnCapturesTowardTheAFileFirst) {
  Load("4k3/8/8/2p1p3/3P4/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Captures(), "d4c5 d4e5");
  Load("4k3/8/8/3p4/2P1P3/8/8/4K3 b - - 0 1");
  EXPECT_EQ(Captures(), "d5c4 d5e4");
}

TEST_F(PositionMoveGen, MoveWordsCarryPieceCaptureAndKind) {
  Load("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  s_move *end = GenCaptures(pos, list, 0);
  s_move *q = GenNonCaptures(pos, end, 0);
  bool saw_ep = false, saw_oo = false, saw_ooo = false, saw_double = false;
  for (s_move *p = list; p < q; p++) {
    int m = p->move;
    EXPECT_EQ(Mover(m), pos.board[From(m)]) << MoveText(m);
    if (Kind(m) == KIND_EP) {
      saw_ep = true;
      EXPECT_EQ(Captured(m), BP);
      EXPECT_EQ(MoveText(m), "e5d6");
    } else {
      EXPECT_EQ(Captured(m), pos.board[To(m)]) << MoveText(m);
    }
    if (Kind(m) == KIND_OO) saw_oo = MoveText(m) == "e1g1";
    if (Kind(m) == KIND_OOO) saw_ooo = MoveText(m) == "e1c1";
    if (Kind(m) == KIND_PAWN2) saw_double = true;
    EXPECT_EQ(m & ~MOVE_MASK, 0);
  }
  EXPECT_TRUE(saw_ep && saw_oo && saw_ooo);
  EXPECT_FALSE(saw_double);
  // Castling comes first among the quiet moves.
  EXPECT_EQ(ListText(end, end + 2), "e1g1 e1c1");
}

TEST_F(PositionMoveGen, PinnedMenKeepToTheirLine) {
  // A pinned bishop may take its pinner, a pinned pawn may step along the
  // file but not take, a pinned knight has no move.
  Load("4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1");
  std::set<std::string> all = All();
  EXPECT_TRUE(all.count("d2b4"));
  EXPECT_TRUE(all.count("d2c3"));
  EXPECT_FALSE(all.count("d2e3"));
  EXPECT_FALSE(all.count("d2c1"));
  Load("4k3/4r3/8/8/8/5p2/4P3/4K3 w - - 0 1");
  all = All();
  EXPECT_TRUE(all.count("e2e3"));
  EXPECT_TRUE(all.count("e2e4"));
  EXPECT_FALSE(all.count("e2f3"));
  Load("4k3/4r3/8/8/8/3p4/4N3/4K3 w - - 0 1");
  for (const std::string &m : All()) EXPECT_NE(m.substr(0, 2), "e2");
}

TEST_F(PositionMoveGen, NonCaptureListedAgreesWithTheQuietList) {
  // Every word of kind normal or pawn2 of every man of the side to move,
  // with its own code and with another's, and with a stray capture bit:
  // listed exactly when GenNonCaptures lists it.
  const char *fens[] = {
      // Pinned bishop, rook and pawn on lines, a pinned knight.
      "4k3/4r3/8/b7/8/4R3/3B4/4K3 w - - 0 1",
      "4k3/4r3/8/8/8/3p4/4N3/4K3 w - - 0 1",
      "4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1",
      // A king beside attacked squares; pawns blocked, double pushes
      // blocked halfway, a push from the last step (a promotion).
      "8/1P2k3/8/2r5/8/p1n5/P2P4/R3K2R w KQ - 0 1",
      "r3k2r/p1pn4/P7/8/3B4/8/6p1/4K3 b kq - 0 1",
      START_FEN,
  };
  for (const char *fen : fens) {
    Load(fen);
    std::set<int> listed;
    for (s_move *p = list, *end = GenNonCaptures(pos, list, 0); p < end; p++)
      if (Kind(p->move) == KIND_NORMAL || Kind(p->move) == KIND_PAWN2)
        listed.insert(p->move);
    int found = 0;
    for (int from = 0; from < 64; from++) {
      const int man = pos.board[from];
      if (man == 0 || (man & 8) != pos.stm) continue;
      const int other = PieceKind(man) == QUEEN ? man - 1 : man + 1;
      for (int to = 0; to < 64; to++)
        for (int kind : {KIND_NORMAL, KIND_PAWN2}) {
          const int m = MoveWord(from, to, 0, 0, man, kind);
          const bool in = NonCaptureListed(pos, m);
          EXPECT_EQ(in, listed.count(m) == 1) << fen << " " << MoveText(m);
          found += in;
          EXPECT_FALSE(
              NonCaptureListed(pos, MoveWord(from, to, 0, 0, other, kind)))
              << fen << " " << MoveText(m);
          EXPECT_FALSE(NonCaptureListed(pos, m | (1 << 15))) << fen;
        }
    }
    EXPECT_EQ(found, int(listed.size())) << fen;
  }
}

TEST_F(PositionMoveGen, EnPassantThatOpensTheRank) {
  struct Case {
    const char *fen;
    const char *move;
    bool legal;
  } cases[] = {
      {"7k/8/8/K1pP3r/8/8/8/8 w - c6 0 1", "d5c6", false},
      {"7k/8/7r/K1pP4/8/8/8/8 w - c6 0 1", "d5c6", true},
      {"7k/8/8/KPp4r/8/8/8/8 w - c6 0 1", "b5c6", false},
      {"8/8/8/8/R1Pp3k/8/8/K7 b - c3 0 1", "d4c3", false},
      {"8/8/8/8/2Pp3k/8/8/K7 b - c3 0 1", "d4c3", true},
  };
  for (const Case &c : cases) {
    Load(c.fen);
    EXPECT_EQ(All().count(c.move) == 1, c.legal) << c.fen;
  }
}

TEST_F(PositionMoveGen, EvasionKingMoves) {
  // Double check by knight c1 and bishop b5: king moves only, never f1.
  Load("7k/8/8/1b6/8/8/4K3/R1n5 w - - 0 1");
  EXPECT_EQ(Evasions(), "e2d1 e2e1 e2d2 e2f2 e2e3 e2f3");
  // Rook check along the first rank: f1 stays forbidden.
  Load("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
  EXPECT_EQ(Evasions(), "e1d2 e1e2 e1f2");
  // A set-up triple check by rooks a4 and e8 and bishop a8: the king steps
  // away from none of them, the third included (e3).
  Load("b3r3/8/7k/8/r3K3/8/8/8 w - - 0 1");
  EXPECT_EQ(Evasions(), "e4d3 e4f5");
}

TEST_F(PositionMoveGen, EvasionOrderAndInterpositions) {
  // King moves, then interpositions and captures by pieces, pawn steps,
  // pawn captures.
  Load("4k3/8/8/8/1b6/P7/2P5/1N2K3 w - - 0 1");
  EXPECT_EQ(Evasions(), "e1d1 e1f1 e1e2 e1f2 b1d2 b1c3 c2c3 a3b4");
  // Promotions come last, with all four pieces.
  Load("1r2k3/P7/8/8/8/8/8/1K6 w - - 0 1");
  EXPECT_EQ(Evasions(), "b1a1 b1c1 b1a2 b1c2 a7b8q a7b8n a7b8b a7b8r");
  // A pawn that just made a double step and gives check may be taken en
  // passant.
  Load("7k/8/8/3pP3/4K3/8/8/8 w - d6 0 1");
  std::set<std::string> all = All();
  EXPECT_TRUE(all.count("e5d6"));
  EXPECT_TRUE(all.count("e4d5"));
}

TEST_F(PositionMoveGen, CastlingSquaresUnderAttack) {
  struct Case {
    const char *fen;
    bool short_ok, long_ok;
  } cases[] = {
      {"4k3/8/8/8/8/7b/8/R3K2R w KQ - 0 1", false, true},    // f1
      {"4k3/8/8/8/8/7n/8/R3K2R w KQ - 0 1", false, true},    // g1
      {"4k3/8/8/8/8/8/7r/R3K2R w KQ - 0 1", true, true},     // h1 only
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},    // d1
      {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},   // c1
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},    // b1 only
      {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false},  // blocked
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", true, true},
      {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", false, true},
  };
  for (const Case &c : cases) {
    Load(c.fen);
    std::set<std::string> all = All();
    bool white = pos.stm == WHITE;
    EXPECT_EQ(all.count(white ? "e1g1" : "e8g8") == 1, c.short_ok) << c.fen;
    EXPECT_EQ(all.count(white ? "e1c1" : "e8c8") == 1, c.long_ok) << c.fen;
  }
}

TEST_F(PositionMoveGen, PromotionsSplitBetweenPhases) {
  Load("3q4/4P3/8/8/8/8/8/4K2k w - - 0 1");
  EXPECT_EQ(Captures(), "e7d8q e7e8q");
  std::string quiet = Quiet();
  std::string under = "e7d8n e7d8b e7d8r e7e8n e7e8b e7e8r";
  ASSERT_GT(quiet.size(), under.size());
  EXPECT_EQ(quiet.substr(quiet.size() - under.size()), under);
  Load("4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1");
  EXPECT_EQ(Captures(), "a2a1q a2b1q");
}

TEST_F(PositionMoveGen, PseudoCapturesIgnorePins) {
  // The knight on e4 is pinned by the e8 rook but could take on d6.
  Load("4r2k/8/3p4/8/4N3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Captures(), "");
  EXPECT_EQ(ListText(list, GenCapturesPseudo(pos, list, 0)), "e4d6");
}

TEST_F(PositionMoveGen, PinsAreCachedByKey) {
  Load("4r2k/8/3p4/8/4N3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(ComputePins(pos), bit_mask[E4]);
  EXPECT_EQ(pos.pin_line[E4], between[E1][E8] | bit_mask[E8]);
  EXPECT_EQ(pos.pin_key, pos.hash_key);
  Load("4r2k/8/3p4/8/8/4N3/8/K7 w - - 0 1");
  EXPECT_EQ(ComputePins(pos), 0u);
}

TEST_F(PositionMoveGen, PinsNeedOneOwnManBeforeASliderOfTheLine) {
  struct Case {
    const char *fen;
    U64 pins;
  };
  const Case cases[] = {
      {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", bit_mask[D2]},
      {"4k3/8/8/8/1r6/8/3N4/4K3 w - - 0 1", 0},    // a rook on a diagonal
      {"4k3/4r3/8/4P3/8/4N3/8/4K3 w - - 0 1", 0},  // two men between
      {"4k3/4r3/8/8/4p3/8/8/4K3 w - - 0 1", 0},    // the enemy's man
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 0},      // nothing between
      {"7k/8/8/8/8/8/8/qN2K1Rr w - - 0 1", bit_mask[B1] | bit_mask[G1]},
      {"4k3/3n4/8/1B6/8/8/8/4K3 b - - 0 1", bit_mask[D7]},
  };
  for (const Case &c : cases) {
    Load(c.fen);
    EXPECT_EQ(ComputePins(pos), c.pins) << c.fen;
  }
  Load(cases[0].fen);
  ComputePins(pos);
  EXPECT_EQ(pos.pin_line[D2], bit_mask[D2] | bit_mask[C3] | bit_mask[B4]);
}

// Quiet checking moves against filtering every quiet move by "gives check".
void CompareChecks(Position &pos, int depth, int ply, int &positions) {
  s_move list[256];
  s_move *end = GenLegalMoves(pos, list, ply);
  if (!InCheck(pos)) {
    positions++;
    int foe = pos.stm ^ 8;
    std::set<std::string> want, want_disc;
    s_move *qend = GenNonCaptures(pos, list, ply);
    std::vector<int> quiet(qend - list);
    for (int i = 0; i < qend - list; i++) quiet[i] = list[i].move;
    for (int m : quiet) {
      if (Kind(m) == KIND_PROMO || Kind(m) == KIND_OO || Kind(m) == KIND_OOO)
        continue;
      DoMove(pos, m, ply);
      int e = pos.king_sq[foe >> 3];
      if (SquareAttacked(pos, e, pos.stm ^ 8)) {
        bool discovered =
            (AttacksTo(pos, e) & pos.bbd[pos.stm ^ 8] & clear_mask[To(m)]) != 0;
        // A double step counts only when the pawn itself gives check.
        if (Kind(m) != KIND_PAWN2) {
          want.insert(MoveText(m));
          if (discovered) want_disc.insert(MoveText(m));
        } else if (pawn_att[pos.stm ^ 8][To(m)] & bit_mask[e]) {
          want.insert(MoveText(m));
        }
      }
      UndoMove(pos, m, ply);
    }
    s_move checks[256];
    s_move *cend = GenCheck(pos, checks, ply);
    std::set<std::string> got, got_disc;
    for (s_move *p = checks; p < cend; p++) {
      EXPECT_TRUE(p->move & root_mv_check);
      EXPECT_EQ(Captured(p->move), 0);
      got.insert(MoveText(p->move));
      if (p->move & root_mv_mate) got_disc.insert(MoveText(p->move));
    }
    ASSERT_EQ(got, want) << "position key " << pos.hash_key;
    ASSERT_EQ(got_disc, want_disc) << "position key " << pos.hash_key;
    end = GenLegalMoves(pos, list, ply);
  }
  if (depth == 0) return;
  for (s_move *p = list; p < end; p++) {
    DoMove(pos, p->move, ply);
    CompareChecks(pos, depth - 1, ply + 1, positions);
    UndoMove(pos, p->move, ply);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST_F(PositionMoveGen, GenCheckWritesExactlyTheQuietChecks) {
  const char *fens[] = {
      KIWIPETE,
      PERFT_POS3,
      PERFT_POS5,
      // Discovered checks by pawns, knights, a king and a bishop.
      "7k/8/8/8/3P3N/8/1B6/K6R w - - 0 1",
      "R2K3k/8/8/8/8/8/8/8 w - - 0 1",
      "4k3/8/8/4B3/8/8/8/4RK2 w - - 0 1",
      "7k/8/8/8/8/8/1P6/B3K3 w - - 0 1",
  };
  int positions = 0;
  for (const char *fen : fens) {
    Load(fen);
    CompareChecks(pos, 2, 0, positions);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(positions, 1000);
}

TEST_F(PositionMoveGen, PiecesOnTheBackRanksStayOnTheBoard) {
  // White pawns on the first and eighth ranks, black on the eighth and first.
  Load("P3k2p/8/8/8/8/8/8/p3K2P w - - 0 1");
  std::set<std::string> all = All();
  EXPECT_TRUE(all.count("h1h2"));
  EXPECT_FALSE(all.count("a8a7"));
  for (const std::string &m : all) EXPECT_NE(m.substr(0, 2), "a8");
  s_move checks[256];
  GenCheck(pos, checks, 0);
}

// The full legal list: as many moves as CountLegal, each once, in the order
// of the phase generators, and each one made and unmade cleanly.
TEST_F(PositionMoveGen, LegalListAgreesWithCountAndPhases) {
  struct Case {
    const char *fen;
    int count;
  };
  const Case cases[] = {
      {START_FEN, 20},
      {KIWIPETE, 48},
      {PERFT_POS3, 14},
      {PERFT_POS4, 6},  // in check
      {PERFT_POS5, 44},
      {PERFT_POS6, 46},
      // En passant beside the king's moves.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 7},
      // In check: the king steps aside or a pawn blocks or captures, each
      // promoting four ways.
      {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 11},
      // Double check: king moves only.
      {"4r2k/8/8/8/8/3n4/8/4K3 w - - 0 1", 3},
      // Mate and stalemate: nothing.
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 0},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(SetBoard(game, c.fen, true), 1)
        << c.fen << ": " << game.setup_error;
    s_move *end = GenLegalMoves(pos, list);
    EXPECT_EQ(end - list, c.count) << c.fen;
    EXPECT_EQ(end - list, CountLegal(pos, 0)) << c.fen;

    s_move phases[256];
    s_move *phases_end =
        InCheck(pos) ? GenEvasions(pos, phases, 0)
                     : GenNonCaptures(pos, GenCaptures(pos, phases, 0), 0);
    EXPECT_EQ(ListText(list, end), ListText(phases, phases_end)) << c.fen;
    EXPECT_EQ(SortedTexts(list, end).size(), All().size()) << c.fen;

    end = GenLegalMoves(pos, list);
    Snapshot before = Snapshot::Take(pos);
    for (s_move *p = list; p < end; p++) {
      DoMove(pos, p->move, 0);
      EXPECT_FALSE(MoverInCheck(pos)) << c.fen << " " << MoveText(p->move);
      EXPECT_EQ(CheckPosition(pos, 1), "") << c.fen << " " << MoveText(p->move);
      UndoMove(pos, p->move, 0);
      EXPECT_EQ(CheckPosition(pos, 0), "") << c.fen << " " << MoveText(p->move);
      EXPECT_TRUE(Snapshot::Take(pos) == before)
          << c.fen << " " << MoveText(p->move);
    }
  }
}

// At a later ply the list takes the en-passant square of that ply, not the
// set-up's.
TEST_F(PositionMoveGen, LegalListReadsTheStateOfItsPly) {
  Load("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
  s_move *end = GenLegalMoves(pos, list);
  int step = 0;
  for (s_move *p = list; p < end; p++)
    if (MoveText(p->move) == "d7d5") step = p->move;
  ASSERT_NE(step, 0);
  DoMove(pos, step, 0);
  end = GenLegalMoves(pos, list, 1);
  std::vector<std::string> texts = SortedTexts(list, end);
  EXPECT_EQ(end - list, CountLegal(pos, 1));
  EXPECT_EQ(end - list, 7);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "e5d6"), 1);
  UndoMove(pos, step, 0);
  EXPECT_EQ(CheckPosition(pos, 0), "");
}

class PositionMoveGenDeath : public EngineTest {};

TEST_F(PositionMoveGenDeath, PawnAmongThePieceMovers) {
  InitPositionTables();
  ASSERT_EQ(SetBoard(game, START_FEN), 1);
  s_move list[256];
  U64 pins = 0;
  EXPECT_DEATH(AddPieceMov(pos, list, ~U64(0), pins, pos.bbd[WP]),
               "\\(men & \\(pos\\.bbd\\[WP\\] \\| pos\\.bbd\\[BP\\]\\)\\)==0");
}

}  // namespace
