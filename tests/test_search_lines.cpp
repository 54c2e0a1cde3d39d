// Several ranked lines and restricted root lists, searched in-process.
#include <cstdlib>
#include <set>

#include "search/bench.h"
#include "test_search_fixture.h"

namespace {

using search_test::SearchTest;

// White wins the queen with Nxb5.
const char *const CAPTURES = "6k1/5pp1/7p/1q5r/n7/2N5/5PPP/3Q2K1 w - - 0 1";

SearchLimits Lines(int depth, int lines) {
  SearchLimits limits = DepthLimits(depth);
  limits.lines = lines;
  return limits;
}

class SearchLines : public SearchTest {
 protected:
  void TearDown() override { engine.SetThreads(1); }
};

// Ranking a second line leaves the first one as the single search finds
// it: the same move, or a score within 10 centipawns.
TEST_F(SearchLines, FirstOfTwoLinesAgreesWithOneOnTheBenchPositions) {
  for (const BenchPosition &p : bench_positions) {
    SCOPED_TRACE(p.fen);
    Position(p.fen);
    engine.ForgetSearch();
    const int one = engine.Search(Lines(6, 1));
    const int one_score = worker.search_score;
    Position(p.fen);
    engine.ForgetSearch();
    const int two = engine.Search(Lines(6, 2));
    const int two_score = worker.search_score;
    EXPECT_TRUE((one & MOVE_MASK) == (two & MOVE_MASK) ||
                std::abs(one_score - two_score) <= 10)
        << MoveToCoord(pos, one) << " " << one_score << " / "
        << MoveToCoord(pos, two) << " " << two_score;
    EXPECT_EQ(worker.lines[0].move, two);
    EXPECT_EQ(worker.lines[0].score, two_score);
  }
}

// The lines lead the root list, ranked, and the search returns the first.
TEST_F(SearchLines, LinesLeadTheRootListRanked) {
  Position(CAPTURES);
  const int move = engine.Search(Lines(6, 4));
  EXPECT_EQ(MoveToCoord(pos, move), std::string("c3b5"));
  std::set<int> moves;
  for (int k = 0; k < 4; k++) {
    const RootLine &line = worker.lines[k];
    EXPECT_EQ(line.depth, 6) << k;
    EXPECT_EQ(worker.move_stack[k].move, line.move) << k;
    EXPECT_EQ(line.pv[0], line.move) << k;
    if (k > 0) {
      EXPECT_LE(line.score, worker.lines[k - 1].score) << k;
    }
    moves.insert(line.move);
  }
  EXPECT_EQ(moves.size(), 4u);
  EXPECT_EQ(worker.lines[0].move, move);
  EXPECT_EQ(worker.pv[0][0], move);
}

// With helper threads only the moves asked for are searched: a helper's
// deeper result never brings back a move left out.
TEST_F(SearchLines, HelpersSearchOnlyTheMovesAskedFor) {
  engine.SetThreads(3);
  for (int lines : {1, 2}) {
    SCOPED_TRACE(lines);
    Position(CAPTURES);
    engine.ForgetSearch();
    SearchLimits limits = Lines(7, lines);
    limits.only_moves[0] = RootMove("d1h5");
    limits.only_moves[1] = RootMove("c3a4");
    limits.only_moves[2] = RootMove("g2g3");
    limits.only_count = 3;
    const std::string move = MoveToCoord(pos, engine.Search(limits));
    EXPECT_TRUE(move == "d1h5" || move == "c3a4" || move == "g2g3") << move;
  }
}

}  // namespace
