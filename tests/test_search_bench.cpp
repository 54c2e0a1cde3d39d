#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "base/io.h"
#include "engine_fixture.h"
#include "position/attacks.h"
#include "position/check.h"
#include "position/game.h"
#include "position/setup.h"
#include "search/bench.h"
#include "search/core/threads.h"
#include "search/core/tt.h"
#include "search/search.h"
#include "shell/commands.h"
#include "shell/config.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"

namespace {

// A fresh game at the start position, with the tables bench needs.
class SearchBench : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!engine.tt.entries) engine.AllocateTable();
    ASSERT_TRUE(engine.SetPosition(START_FEN));
  }
};

TEST_F(SearchBench, TotalIsTheSumOfTheSixSearchesAndSettingsComeBack) {
  // A game in progress, which bench leaves as it was.
  int e4 = 0;
  for (int i = 0; i < game.root_count; i++)
    if (From(game.root_moves[i].move) == E2 &&
        To(game.root_moves[i].move) == E4)
      e4 = game.root_moves[i].move;
  ASSERT_NE(e4, 0);
  ASSERT_EQ(engine.PlayMove(e4), 0);
  const U64 game_key = pos.hash_key;
  // A depth limit and the thinking output set before do not apply to bench.
  ClockSd(session, 4);
  post_level = 3;
  io.xboard_mode = 0;

  testing::internal::CaptureStdout();
  Bench(engine);
  std::string out = testing::internal::GetCapturedStdout();

  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      out, m,
      std::regex("\nbench \\*{6} n/s = ([0-9]+)/([0-9]+\\.[0-9]{2}) = "
                 "([0-9]+)\n")))
      << out;
  EXPECT_EQ(post_level, 3);
  EXPECT_EQ(game_clock.max_depth, 4);
  EXPECT_EQ(pos.hash_key, game_key);
  EXPECT_EQ(game.ply, 1);
  EXPECT_EQ(game.root_count, 20);
  EXPECT_EQ(CheckPosition(pos), "");
  EXPECT_EQ(TakeBackMoves(game, 1), 1);
  EXPECT_EQ(game.ply, 0);

  // The same six searches one by one: their nodes add up to the printed total.
  post_level = 0;
  unsigned long long total = 0;
  for (const BenchPosition &p : bench_positions) {
    ASSERT_TRUE(engine.SetPosition(p.fen)) << p.fen;
    engine.Search(DepthLimits(p.depth));
    total += worker.nodes;
  }
  EXPECT_EQ(m[1].str(), std::to_string(total));
  ClockSec(session, 2);
  engine.SetPosition(START_FEN);
}

// With one thread the timed bench runs the same searches; a depth offset
// searches every position deeper.
TEST_F(SearchBench, ThreadBenchMatchesBenchAndGoesDeeper) {
  io.xboard_mode = 0;
  testing::internal::CaptureStdout();
  uint64_t plain = Bench(engine);
  uint64_t timed = BenchThreads(engine, 1);
  uint64_t deeper = BenchThreads(engine, 1, 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(timed, plain);
  EXPECT_GT(deeper, plain);
  EXPECT_NE(out.find("\nbench, 1 threads ******"), std::string::npos) << out;
  EXPECT_NE(out.find("\nbench, 1 threads, depth +1 ******"), std::string::npos)
      << out;
  EXPECT_NE(out.find(" nodes = " + std::to_string(deeper) + " "),
            std::string::npos)
      << out;
  EXPECT_EQ(engine.pool.Count(), 1);
  ClockSec(session, 2);
  engine.SetPosition(START_FEN);
}

}  // namespace
