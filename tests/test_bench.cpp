#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine_fixture.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/shell.h"
#include "tools/bench.h"

namespace {

class BenchTest : public EngineTest {};

TEST_F(BenchTest, TotalIsTheSumOfTheSixSearchesAndSettingsComeBack) {
  ASSERT_TRUE(AllocateAttackTables());
  if (!trans_table) {
    ASSERT_EQ(InitHashTables(), 0);
  }
  InitGame();
  SetBoard(START_FEN);
  const U64 start_key = hash_key;
  // A depth limit and the thinking output set before do not apply to bench.
  ClockSd(4);
  post_level = 3;
  xboard_mode = 0;

  testing::internal::CaptureStdout();
  Bench();
  std::string out = testing::internal::GetCapturedStdout();

  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      out, m,
      std::regex("\nbench \\*{6} n/s = ([0-9]+)/([0-9]+\\.[0-9]{2}) = "
                 "([0-9]+)\n")))
      << out;
  EXPECT_EQ(post_level, 3);
  EXPECT_EQ(game_clock.max_depth, 999);
  EXPECT_EQ(hash_key, start_key);

  // The same six searches one by one: their nodes add up to the printed total.
  post_level = 0;
  unsigned long long total = 0;
  for (const BenchPosition &p : bench_positions) {
    ASSERT_EQ(SetBoard(p.fen), 1) << p.fen;
    ClockBenchDepth(p.depth);
    Think();
    total += nodes;
  }
  EXPECT_EQ(m[1].str(), std::to_string(total));
  ClockSec(2);
  SetBoard(START_FEN);
}

}  // namespace
