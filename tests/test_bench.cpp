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
  struct Position {
    const char *fen;
    int depth;
  };
  const Position positions[] = {
      {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", 10},
      {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -", 10},
      {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -", 13},
      {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", 10},
      {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -", 10},
      {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -", 9},
  };
  post_level = 0;
  unsigned long long total = 0;
  for (const Position &p : positions) {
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
