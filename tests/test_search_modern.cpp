// The modern search: tactics, mates and draws on real positions, its
// reduction table, history gravity and time rule.
#include <string>

#include "alloc_count.h"
#include "position/check.h"
#include "position/movegen.h"
#include "search/modern/modern.h"
#include "search/modern/state.h"
#include "test_search_fixture.h"

namespace {

using search_test::SearchTest;

class SearchModern : public SearchTest {
 protected:
  void SetUp() override { settings.search = 1; }
};

struct Tactic {
  const char *name;
  const char *fen;
  int depth;
  const char *move;  // "" when any mating move will do
  int mate;          // moves to mate, 0 for a material win
};

TEST_F(SearchModern, FindsMatesAndWinningCombinations) {
  const Tactic cases[] = {
      {"mate in 2, knight check and bishop mate",
       "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 6,
       "d5f6", 2},
      {"mate in 2, queen sacrifice on the back rank",
       "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 6, "d5d8",
       2},
      {"mate in 3, rook and king", "1k6/8/8/2K5/8/8/8/7R w - - 0 1", 16, "", 3},
      {"mate in 3, queen and king", "2k5/8/8/3K4/8/8/8/Q7 w - - 0 1", 16, "", 3},
      {"mate in 3, queen sacrifice on h8",
       "r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 1", 16,
       "c3h8", 3},
      {"smothered mate in 4", "r6k/6pp/8/6N1/2Q5/8/6PP/6K1 w - - 0 1", 18,
       "g5f7", 4},
      {"royal fork", "6k1/3q1p1p/8/3N4/8/8/5PPP/6K1 w - - 0 1", 8, "d5f6", 0},
      {"skewer of king and queen", "7q/8/8/4k3/8/B7/P1P5/4K3 w - - 0 1", 8,
       "a3b2", 0},
      {"mated in 2 whatever it does", "6k1/8/6K1/8/8/8/8/1R6 b - - 0 1", 8, "",
       -2},
  };
  for (const Tactic &t : cases) {
    SCOPED_TRACE(t.name);
    Position(t.fen);
    int move = SearchToDepth(t.depth);
    ASSERT_NE(move, 0);
    if (*t.move) {
      EXPECT_STREQ(MoveToCoord(pos, move), t.move);
    }
    if (t.mate) {
      EXPECT_EQ(MateDistance(worker.search_score), t.mate)
          << worker.search_score;
    } else {
      EXPECT_GT(worker.search_score, 400);
    }
  }
}

TEST_F(SearchModern, DrawsByRuleScoreZero) {
  const struct {
    const char *name, *fen, *move;
  } cases[] = {
      // A queen and two rooks down, White checks forever.
      {"perpetual check", "8/6pk/8/8/8/8/rrq1QPPP/6K1 w - - 0 1", "e2h5"},
      // A queen up, but every line reaches the hundredth half-move quietly.
      {"fifty-move rule", "k7/8/8/8/8/8/8/K5Q1 w - - 98 1", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Position(c.fen);
    int move = SearchToDepth(12);
    ASSERT_NE(move, 0);
    if (*c.move) {
      EXPECT_STREQ(MoveToCoord(pos, move), c.move);
    }
    EXPECT_EQ(worker.search_score, 0);
  }
}

TEST_F(SearchModern, StalemateInsideTheSearchScoresADraw) {
  Position("7k/4Q3/6K1/8/8/8/8/8 w - - 0 1");
  ASSERT_EQ(engine.PlayMove(RootMove("e7f7")), RESULT_STALEMATE);
  thread.pos = pos;
  thread.search_kind = SearchKind::MODERN;
  thread.modern.Prepare();
  eval_state.Prepare(EvalKind::CLASSIC, game.computer_side);
  worker.ply_info[0].end = worker.move_stack;
  worker.ply_info[1].in_check = 0;
  worker.ply_info[0].current_move = 0;
  thread.pos.ply_key[1] = thread.pos.hash_key;
  worker.iteration_depth = 4;
  worker.stop_search = 0;
  EXPECT_EQ(ModernSearch(thread, -32767, 32767, 1, 3, false), 0);
}

TEST_F(SearchModern, EveryMoveItReturnsIsLegalAndItsLineToo) {
  // Middle-game positions searched a little: the best move and each move
  // of the principal variation is legal where it is played.
  const char *fens[] = {
      "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq - 0 1",
      "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 1",
      "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1",
      "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1",
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    Position(fen);
    ASSERT_NE(SearchToDepth(10), 0);
    ::Position p = game.pos;
    for (int i = 0; i < worker.pv_length[0]; i++) {
      s_move list[256];
      s_move *end = GenLegalMoves(p, list, i);
      const int m = worker.pv[0][i];
      bool legal = false;
      for (s_move *q = list; q < end; q++)
        legal |= (q->move & MOVE_MASK) == (m & MOVE_MASK);
      ASSERT_TRUE(legal) << "move " << i << " of the line";
      DoMove(p, m, i);
      ASSERT_EQ(CheckPosition(p, i + 1), "");
    }
  }
}

TEST_F(SearchModern, ClassicBenchPositionsUnchangedBySearchingModernFirst) {
  // The two searches share the table: the classic node count of a search
  // does not depend on a modern one before it once the search is forgotten.
  settings.search = 0;
  Position("r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1");
  SearchToDepth(7);
  const uint64_t alone = engine.pool.Nodes();
  settings.search = 1;
  Position("r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1");
  SearchToDepth(9);
  settings.search = 0;
  Position("r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1");
  SearchToDepth(7);
  EXPECT_EQ(engine.pool.Nodes(), alone);
}

TEST_F(SearchModern, SearchesWithoutAllocating) {
  // Checks and evasions deep in quiescence, captures and quiet moves: once
  // the thread's tables are there, a search allocates nothing.
  const char *fen = "r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 1";
  Position(fen);
  SearchToDepth(6);
  Position(fen);
  const long before = AllocationCount();
  SearchToDepth(10);
  EXPECT_EQ(AllocationCount(), before);
}

TEST(SearchModernReductions, GrowWithDepthAndMoveNumber) {
  // (depth, move number) -> plies
  const struct {
    int depth, n, plies;
  } cases[] = {{1, 1, 0}, {3, 1, 0}, {3, 4, 1}, {6, 10, 2},
               {10, 20, 3}, {20, 40, 5}, {63, 63, 8}, {200, 500, 8}};
  for (const auto &c : cases)
    EXPECT_EQ(LateMoveReduction(c.depth, c.n), c.plies)
        << c.depth << " " << c.n;
  for (int d = 1; d < 64; d++)
    for (int n = 1; n < 64; n++) {
      EXPECT_LE(LateMoveReduction(d, n), LateMoveReduction(d + 1, n));
      EXPECT_LE(LateMoveReduction(d, n), LateMoveReduction(d, n + 1));
    }
}

TEST(SearchModernHistory, GravityKeepsCountersWithinTheirBound) {
  // (counter, bonus) -> counter after the update
  const struct {
    int16_t h;
    int bonus, after;
  } cases[] = {
      {0, 1000, 1000},          // from zero the whole bonus
      {8192, 1000, 8692},       // half way to the bound, half the bonus
      {16000, 2500, 16059},     // near the bound, little
      {-16000, -2500, -16059},  // the same below
      {8000, -1000, 6512},      // a malus also shrinks by the counter
      {0, 40000, 16384},        // a bonus beyond the bound counts as it
  };
  for (const auto &c : cases) {
    int16_t h = c.h;
    GravityUpdate(h, c.bonus);
    EXPECT_EQ(h, c.after) << c.h << " " << c.bonus;
  }
  int16_t h = 0;
  for (int i = 0; i < 1000; i++) GravityUpdate(h, HistoryBonus(20));
  EXPECT_LE(h, HISTORY_BOUND);
  EXPECT_GT(h, HISTORY_BOUND - 200);
}

TEST(SearchModernTime, StopsEarlierWhenSettledLaterWhenFalling) {
  // (used percent, iterations stable, score drop) -> stop
  const struct {
    int used, stable, drop;
    bool stop;
  } cases[] = {
      {0, 10, 0, false},    // no clock
      {70, 0, 0, false},    // a new best move: 78 % before stopping
      {80, 0, 0, true},
      {45, 6, 0, true},     // settled for six iterations: 42 %
      {40, 6, 0, false},
      {90, 0, 100, false},  // a falling score stretches it to 117 %
      {120, 0, 100, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ModernTimeUp(c.used, c.stable, c.drop), c.stop)
        << c.used << " " << c.stable << " " << c.drop;
}

}  // namespace
