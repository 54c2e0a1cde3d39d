// Two engines in one process: each owns its game, table, threads and
// settings, so searches side by side give what each gives alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>

#include "search/core/clock.h"

#include "search/bench.h"
#include "search/core/engine.h"
#include "search/core/limits.h"
#include "shell/reset.h"

namespace {

struct Outcome {
  int move = 0;
  uint64_t nodes = 0;
  int score = 0;
  bool operator==(const Outcome &o) const {
    return move == o.move && nodes == o.nodes && score == o.score;
  }
};

struct Job {
  const char *fen;
  int depth;
  int threads;
};

Outcome Search(Engine &engine, const Job &job) {
  engine.SetThreads(job.threads);
  EXPECT_TRUE(engine.SetPosition(job.fen)) << job.fen;
  Outcome o;
  o.move = engine.Search(DepthLimits(job.depth));
  o.nodes = engine.pool.Nodes();
  o.score = engine.MainThread().worker.search_score;
  return o;
}

// Each job on an engine of its own, both at once.
void SearchSideBySide(const Job &a, const Job &b, Outcome &out_a,
                      Outcome &out_b) {
  auto first = std::make_unique<Engine>();
  auto second = std::make_unique<Engine>();
  std::thread other([&] { out_b = Search(*second, b); });
  out_a = Search(*first, a);
  other.join();
}

class SearchTwoEngines : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessState(); }
};

TEST_F(SearchTwoEngines, SideBySideSearchAsEachAlone) {
  const Job a = {bench_positions[0].fen, 8, 1};
  const Job b = {bench_positions[3].fen, 8, 1};
  Outcome alone_a, alone_b;
  {
    Engine engine;
    alone_a = Search(engine, a);
  }
  {
    Engine engine;
    alone_b = Search(engine, b);
  }
  ASSERT_NE(alone_a.move, 0);
  ASSERT_NE(alone_b.move, 0);
  ASSERT_NE(alone_a.nodes, alone_b.nodes);
  Outcome both_a, both_b;
  SearchSideBySide(a, b, both_a, both_b);
  EXPECT_TRUE(both_a == alone_a) << both_a.nodes << " " << alone_a.nodes;
  EXPECT_TRUE(both_b == alone_b) << both_b.nodes << " " << alone_b.nodes;
}

// With helpers the node count depends on timing; positions whose best move
// and mate score are settled show that neither engine's threads disturb
// the other's.
TEST_F(SearchTwoEngines, SideBySideWithHelpersFindTheSameMates) {
  const Job a = {"r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 1",
                 8, 2};
  const Job b = {"r6k/6pp/8/6N1/2Q5/8/6PP/6K1 w - - 0 1", 9, 2};
  Outcome alone_a, alone_b;
  {
    Engine engine;
    alone_a = Search(engine, a);
  }
  {
    Engine engine;
    alone_b = Search(engine, b);
  }
  ASSERT_GT(MateDistance(alone_a.score), 0);
  ASSERT_GT(MateDistance(alone_b.score), 0);
  Outcome both_a, both_b;
  SearchSideBySide(a, b, both_a, both_b);
  EXPECT_EQ(both_a.move, alone_a.move);
  EXPECT_EQ(both_a.score, alone_a.score);
  EXPECT_EQ(both_b.move, alone_b.move);
  EXPECT_EQ(both_b.score, alone_b.score);
}

// Stop from another thread ends a search without limits; the other
// engine's search runs on to its depth.
TEST_F(SearchTwoEngines, StopEndsOnlyItsOwnSearch) {
  Engine endless, bounded;
  ASSERT_TRUE(endless.SetPosition(bench_positions[1].fen));
  SearchLimits forever;
  forever.infinite = true;
  int endless_move = 0;
  std::thread runner([&] { endless_move = endless.Search(forever); });
  const Outcome alone = [] {
    Engine engine;
    return Search(engine, {bench_positions[2].fen, 8, 1});
  }();
  const Outcome beside = Search(bounded, {bench_positions[2].fen, 8, 1});
  endless.Stop();
  runner.join();
  EXPECT_NE(endless_move, 0);
  EXPECT_TRUE(beside == alone) << beside.nodes << " " << alone.nodes;
}

}  // namespace
