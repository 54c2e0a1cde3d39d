// The clock: time controls, the players' clocks and the time allotted to a
// search, all from a fixed clock reading.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/io.h"
#include "base/listen.h"
#include "engine_fixture.h"
#include "position/game.h"
#include "search/core/clock.h"
#include "search/core/worker.h"
#include "shell/timecontrol.h"

namespace {

int fake_now = 0;
int FakeNow() { return fake_now; }

class SearchClock : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_depth = worker.iteration_depth;
    saved_state = worker.root_state;
    engine.clock_source = FakeNow;
    fake_now = 100000;
  }
  void TearDown() override {
    worker.iteration_depth = saved_depth;
    worker.root_state = saved_state;
  }
  // The text logged since the log was opened.
  std::string Logged() {
    fflush(io.log_file);
    rewind(io.log_file);
    std::string s;
    int c;
    while ((c = fgetc(io.log_file)) != EOF) s += char(c);
    return s;
  }
  int saved_depth;
  RootState saved_state;
};

// The clock record as built at start-up (every test restores it).
TEST_F(SearchClock, StartsAtTwoSecondsAMoveWithoutDepthLimit) {
  EXPECT_EQ(game_clock.mode, TM_SECONDS);
  EXPECT_EQ(game_clock.per_move, 2);
  EXPECT_EQ(game_clock.max_depth, 999);
  EXPECT_EQ(game_clock.running, 0);
  AllocateTime(thread, ClockLimits(session));
  EXPECT_EQ(engine.search_clock.allow, 750 * 2);
  EXPECT_EQ(engine.search_clock.abort_limit, 2250 * 2);
}

struct LevelCase {
  const char *text;
  int mode, base, per_move, increment, increment_ms, moves_left, my_time;
};

TEST_F(SearchClock, LevelSetsTheControl) {
  const LevelCase cases[] = {
      {"40 5 0", TM_CONVENTIONAL, 300, 7, 0, 0, 40, 300000},
      {"0 5 3", TM_INCREMENT, 300, 5, 3, 3000, 0, 300000},
      {"0 0 2", TM_INCREMENT, 0, 0, 2, 2000, 0, 0},
      // minutes:seconds, held in seconds
      {"40 0:30 0", TM_CONVENTIONAL, 30, 0, 0, 0, 40, 30000},
      {"40 1:30 0", TM_CONVENTIONAL, 90, 2, 0, 0, 40, 90000},
      {"0 0:45 1", TM_INCREMENT, 45, 0, 1, 1000, 0, 45000},
      {"60 2:05 5", TM_CONVENTIONAL, 125, 2, 5, 5000, 60, 125000},
      // fractional increments, as xboard sends them for -inc 0.1
      {"0 0:10 0.1", TM_INCREMENT, 10, 0, 0, 100, 0, 10000},
      {"0 1 2.25", TM_INCREMENT, 60, 1, 2, 2250, 0, 60000},
      {"0 0 0.5", TM_INCREMENT, 0, 0, 0, 500, 0, 0},
  };
  for (const LevelCase &c : cases) {
    SCOPED_TRACE(c.text);
    game_clock.running = 1;
    ClockLevel(session, c.text);
    EXPECT_EQ(game_clock.mode, c.mode);
    EXPECT_EQ(game_clock.base, c.base);
    EXPECT_EQ(game_clock.per_move, c.per_move);
    EXPECT_EQ(game_clock.increment, c.increment);
    EXPECT_EQ(game_clock.increment_ms, c.increment_ms);
    if (c.mode == TM_CONVENTIONAL) {
      EXPECT_EQ(game_clock.moves_left, c.moves_left);
    }
    EXPECT_EQ(game_clock.my_time, c.my_time);
    EXPECT_EQ(game_clock.opp_time, c.my_time);
    EXPECT_EQ(game_clock.running, 0);
  }
}

TEST_F(SearchClock, LevelWithoutTimeFallsBackToTwoSecondsAMove) {
  for (const char *text :
       {"0 0 0", "40 0 0", "40 0:00 0", "-1 -5 -3", "0 0 -0.5", "0 0 0.0"}) {
    SCOPED_TRACE(text);
    ClockLevel(session, "40 5 3");
    game_clock.running = 1;
    ClockLevel(session, text);
    EXPECT_EQ(game_clock.mode, TM_SECONDS);
    EXPECT_EQ(game_clock.per_move, 2);
    EXPECT_EQ(game_clock.running, 1);  // nothing else changes
  }
}

TEST_F(SearchClock, LevelKeepsNumbersTheTextDoesNotGive) {
  ClockLevel(session, "40 5 3");
  ClockLevel(session, "20 2");
  EXPECT_EQ(game_clock.mode, TM_CONVENTIONAL);
  EXPECT_EQ(game_clock.increment, 3);
  EXPECT_EQ(game_clock.base, 120);
  ClockLevel(session, "30");
  EXPECT_EQ(game_clock.moves_per_control, 30);
  EXPECT_EQ(game_clock.base, 120);
  EXPECT_EQ(game_clock.per_move, 4);
  // A colon without seconds ends the reading: the increment stays.
  ClockLevel(session, "0 3: 9");
  EXPECT_EQ(game_clock.mode, TM_INCREMENT);
  EXPECT_EQ(game_clock.base, 180);
  EXPECT_EQ(game_clock.increment, 3);
}

TEST_F(SearchClock, HugeLevelNumbersDoNotOverflow) {
  ClockLevel(session, "0 99999999999 99999999999");
  EXPECT_EQ(game_clock.mode, TM_INCREMENT);
  EXPECT_GT(game_clock.my_time, 0);
  AllocateTime(thread, ClockLimits(session));
  EXPECT_GE(engine.search_clock.allow, 150);
  EXPECT_GE(engine.search_clock.abort_limit, 300);
}

TEST_F(SearchClock, SecStSdAndBenchDepth) {
  ClockSec(session, 0);
  EXPECT_EQ(game_clock.mode, TM_SECONDS);
  EXPECT_EQ(game_clock.per_move, 1);
  ClockSt(session, -4);
  EXPECT_EQ(game_clock.mode, TM_EXACT);
  EXPECT_EQ(game_clock.per_move, 1);
  ClockSd(session, 0);
  EXPECT_EQ(game_clock.max_depth, 999);
  ClockSd(session, -3);
  EXPECT_EQ(game_clock.max_depth, 999);
  ClockSd(session, 6);
  EXPECT_EQ(game_clock.max_depth, 6);
  EXPECT_EQ(ClockLimits(session).depth, 6);
  const SearchLimits bench = DepthLimits(0);
  EXPECT_EQ(bench.mode, TM_DEPTH);
  EXPECT_EQ(bench.depth, 1);
}

struct AllotCase {
  const char *name;
  void (*set_up)(Session &session);
  int my_time, moves_left, allow, abort_limit;
};

TEST_F(SearchClock, AllotmentsByMode) {
  const AllotCase cases[] = {
      {"sec 3", [](Session &session) { ClockSec(session, 3); }, 0, 0, 2250,
       6750},
      // With the engine's clock from "time" (and no level): a twentieth of it
      // and a fifth to abort, the floors shrinking with it.
      {"sec 2, clock 20 s", [](Session &session) { ClockSec(session, 2); },
       20000, 0, 1000, 4000},
      {"sec 2, clock 100 s", [](Session &session) { ClockSec(session, 2); },
       100000, 0, 1500, 4500},
      {"sec 2, clock 1 s", [](Session &session) { ClockSec(session, 2); }, 1000,
       0, 62, 200},
      // The target lies beyond the abort time.
      {"st 5", [](Session &session) { ClockSt(session, 5); }, 0, 0, 20000,
       4850},
      // per_move 7 s; r = 7.5 s lies between m and 3m
      {"level 40 5 0", [](Session &session) { ClockLevel(session, "40 5 0"); },
       300000, 40, 7500, 22500},
      // less than the average: 4/5 of it
      {"level 40 5 0, 100 s",
       [](Session &session) { ClockLevel(session, "40 5 0"); }, 100000, 40,
       2000, 4000},
      // more than three times the average: capped at 3m and 12m
      {"level 40 5 0, 1000 s",
       [](Session &session) { ClockLevel(session, "40 5 0"); }, 1000000, 40,
       21000, 84000},
      // five moves to go: abort at most allow x 3
      {"level 40 5 0, 5 to go",
       [](Session &session) { ClockLevel(session, "40 5 0"); }, 40000, 5, 8000,
       20000},
      // one move to go: abort at most allow
      {"level 40 5 0, 1 to go",
       [](Session &session) { ClockLevel(session, "40 5 0"); }, 15000, 1, 15000,
       7500},
      {"level 0 5 3", [](Session &session) { ClockLevel(session, "0 5 3"); },
       300000, 0, 8000, 24000},
      // Near the end of the clock the floors shrink with the time left.
      // Sudden death: a thirtieth of the time left, at most the minutes.
      {"level 0 1 0", [](Session &session) { ClockLevel(session, "0 1 0"); },
       60000, 0, 1000, 3000},
      {"level 0 1 0, 20 s",
       [](Session &session) { ClockLevel(session, "0 1 0"); }, 20000, 0, 666,
       1998},
      {"level 0 2 0, 1 s",
       [](Session &session) { ClockLevel(session, "0 2 0"); }, 1000, 0, 62,
       125},
      {"level 0 1 0, 0.4 s",
       [](Session &session) { ClockLevel(session, "0 1 0"); }, 400, 0, 25, 50},
      {"level 40 1 0, 0.2 s, 1 to go",
       [](Session &session) { ClockLevel(session, "40 1 0"); }, 200, 1, 160,
       100},
      // Under a second a move: the average is kept in milliseconds, 750 ms.
      {"level 40 0:30 0",
       [](Session &session) { ClockLevel(session, "40 0:30 0"); }, 30000, 40,
       750, 2250},
      {"level 40 0:30 0, 3 s, 10 to go",
       [](Session &session) { ClockLevel(session, "40 0:30 0"); }, 3000, 10,
       240, 480},
      // Sudden death under a minute: at most base / 60, 500 ms.
      {"level 0 0:30 0",
       [](Session &session) { ClockLevel(session, "0 0:30 0"); }, 30000, 0, 500,
       1500},
      {"level 0 0:04 1",
       [](Session &session) { ClockLevel(session, "0 0:04 1"); }, 4000, 0, 1066,
       2000},
      // A tenth of a second increment counts: 100 ms + base / 60.
      {"level 0 0:10 0.1",
       [](Session &session) { ClockLevel(session, "0 0:10 0.1"); }, 10000, 0,
       266, 798},
      {"level 40 1 0", [](Session &session) { ClockLevel(session, "40 1 0"); },
       60000, 40, 1500, 4500},
  };
  for (const AllotCase &c : cases) {
    SCOPED_TRACE(c.name);
    c.set_up(session);
    game_clock.my_time = c.my_time;
    game_clock.moves_left = c.moves_left;
    AllocateTime(thread, ClockLimits(session));
    EXPECT_EQ(engine.search_clock.allow, c.allow);
    EXPECT_EQ(engine.search_clock.abort_limit, c.abort_limit);
    EXPECT_EQ(engine.search_clock.start, fake_now);
  }
}

TEST_F(SearchClock, ReserveLeavesOnlyTheFloors) {
  settings.tsf = 10;
  ClockLevel(session, "0 5 0");
  game_clock.my_time = 8000;
  AllocateTime(thread, ClockLimits(session));
  EXPECT_EQ(engine.search_clock.allow, 150);
  EXPECT_EQ(engine.search_clock.abort_limit, 300);
  // With time above the reserve only the rest is divided up.
  game_clock.my_time = 110000;  // rem 100 s
  AllocateTime(thread, ClockLimits(session));
  EXPECT_EQ(engine.search_clock.allow, 3333);
  EXPECT_EQ(engine.search_clock.abort_limit, 9999);
}

TEST_F(SearchClock, AllocationChargesTheRunningEngineClock) {
  ClockLevel(session, "0 5 0");
  ClockStart(session, 1);
  fake_now += 20000;  // the engine has thought 20 s already
  AllocateTime(thread, ClockLimits(session));
  EXPECT_EQ(game_clock.my_time, 280000);
  EXPECT_EQ(game_clock.my_start, fake_now);
  EXPECT_EQ(engine.search_clock.allow, 5000);
}

TEST_F(SearchClock, FixedDepthSetsNoLimits) {
  engine.search_clock.allow = 1234;
  engine.search_clock.abort_limit = 5678;
  worker.stop_search = 1;
  AllocateTime(thread, DepthLimits(4));
  EXPECT_EQ(worker.stop_search, 0);
  EXPECT_EQ(engine.search_clock.allow, 1234);
  EXPECT_EQ(engine.search_clock.abort_limit, 5678);
  fake_now += 1000000;
  CheckTime(thread);
  EXPECT_EQ(worker.stop_search, 0);
  EXPECT_EQ(TimeUsedPercent(engine), 0);
}

int hook_calls = 0;
InputVerdict::Kind hook_answer = InputVerdict::GO_ON;
InputVerdict CountingHook() {
  hook_calls++;
  return {hook_answer};
}

// Without a clock the search still hears its input (a UCI "stop"); a bench
// depth does not look at it.
TEST_F(SearchClock, UntimedHearsTheInputAndNeverRunsOutOfTime) {
  struct Case {
    SearchLimits limits;
    int hook_calls;
  };
  for (const Case &c : {Case{SearchLimits(), 2}, Case{DepthLimits(4), 0}}) {
    auto saved_hook = engine.input_hook;
    engine.input_hook = CountingHook;
    hook_calls = 0;
    hook_answer = InputVerdict::GO_ON;
    AllocateTime(thread, c.limits);
    fake_now += 1000000;
    CheckTime(thread);  // looks at the lines already waiting: none stops it
    EXPECT_EQ(worker.stop_search, 0);
    EXPECT_EQ(TimeUsedPercent(engine), 0);
    CheckTime(thread);  // nothing new arrived: the hook is not asked
    hook_answer = InputVerdict::STOP;
    input_arrivals.fetch_add(1);
    CheckTime(thread);
    engine.input_hook = saved_hook;
    EXPECT_EQ(hook_calls, c.hook_calls);
    EXPECT_EQ(worker.stop_search, c.hook_calls ? 1 : 0);
  }
}

// A ponder hit restarts the search's clock on the limits it brings, and the
// hook is asked again at once for the lines behind the move.
int ponder_calls = 0;
InputVerdict PonderHitOnce() {
  if (ponder_calls++ > 0) return {InputVerdict::GO_ON};
  SearchLimits limits;
  limits.mode = TM_MOVETIME;
  limits.move_ms = 1000;
  return {InputVerdict::PONDER_HIT, limits};
}

TEST_F(SearchClock, PonderHitStartsTheClockOfTheOwnSearch) {
  auto saved_hook = engine.input_hook;
  engine.input_hook = PonderHitOnce;
  ponder_calls = 0;
  SearchLimits pondering;
  pondering.infinite = true;
  AllocateTime(thread, pondering);
  fake_now += 5000;
  input_arrivals.fetch_add(1);
  CheckTime(thread);
  EXPECT_EQ(ponder_calls, 2);
  EXPECT_EQ(engine.search_clock.start, fake_now);
  EXPECT_FALSE(engine.search_clock.limits.infinite);
  EXPECT_EQ(engine.search_clock.abort_limit, 990);
  EXPECT_EQ(worker.stop_search, 0);
  fake_now += 991;
  CheckTime(thread);
  EXPECT_EQ(worker.stop_search, 1);
  engine.input_hook = saved_hook;
}

// UCI's Move Overhead comes off the allotment on a clock, not off a fixed
// move time; the floors still hold.
TEST_F(SearchClock, MoveOverheadComesOffTheClockAllotment) {
  SearchLimits clock = GoLimits(300000, 3000, 0);
  AllocateTime(thread, clock);
  const int allow = engine.search_clock.allow,
            abort_limit = engine.search_clock.abort_limit;
  clock.overhead_ms = 100;
  AllocateTime(thread, clock);
  EXPECT_EQ(engine.search_clock.allow, allow - 100);
  EXPECT_EQ(engine.search_clock.abort_limit, abort_limit - 100);
  clock = GoLimits(1000, 0, 0);
  clock.overhead_ms = 5000;
  AllocateTime(thread, clock);
  EXPECT_EQ(engine.search_clock.allow, 62);
  EXPECT_EQ(engine.search_clock.abort_limit, 125);
}

// A fixed move time is used: at least 95 % of it, at most 10 ms less.
TEST_F(SearchClock, MoveTimeIsUsed) {
  const struct {
    int ms, abort_limit;
  } cases[] = {{1, 1}, {100, 95}, {200, 190}, {1000, 990}, {60000, 59990}};
  for (const auto &c : cases) {
    SearchLimits limits;
    limits.mode = TM_MOVETIME;
    limits.move_ms = c.ms;
    AllocateTime(thread, limits);
    EXPECT_EQ(engine.search_clock.abort_limit, c.abort_limit) << c.ms;
  }
}

// Only the main thread reads the clock and the input: a helper's state
// never checks it.
TEST(SearchClockDeath, CheckTimeOnAHelper) {
  EngineParts e;
  Thread helper(e.engine, true);
  EXPECT_DEATH(CheckTime(helper), "helper");
}

TEST_F(SearchClock, IncrementBooksTheRunningClock) {
  ClockLevel(session, "0 5 3");
  ClockStart(session, 1);  // engine thinks from 100 s
  fake_now += 2000;
  ClockStart(session, 2);  // its move is played after 2 s
  EXPECT_EQ(game_clock.my_time, 300000 - 2000 + 3000);
  EXPECT_EQ(game_clock.running, 2);
  fake_now += 7000;
  ClockStart(session, 1);
  EXPECT_EQ(game_clock.opp_time, 300000 - 7000 + 3000);
  EXPECT_EQ(game_clock.my_time, 301000);
  EXPECT_EQ(game_clock.my_start, fake_now);
  EXPECT_EQ(game_clock.opp_start, fake_now);
  // A fractional increment is booked to the millisecond.
  ClockLevel(session, "0 0:10 0.1");
  ClockStart(session, 1);
  fake_now += 250;
  ClockStart(session, 2);
  EXPECT_EQ(game_clock.my_time, 10000 - 250 + 100);
}

TEST_F(SearchClock, ConventionalControlRefillsAfterItsMoves) {
  ClockLevel(session, "2 1 0");
  ClockStart(session, 1);
  fake_now += 10000;
  ClockStart(session, 2);
  EXPECT_EQ(game_clock.moves_left, 1);
  EXPECT_EQ(game_clock.my_time, 50000);
  fake_now += 10000;
  ClockStart(session, 1);  // the side that started first: no full move yet
  EXPECT_EQ(game_clock.moves_left, 1);
  fake_now += 10000;
  ClockStart(session, 2);
  EXPECT_EQ(game_clock.moves_left, 2);
  EXPECT_EQ(game_clock.my_time, 40000 + 60000);
  EXPECT_EQ(game_clock.opp_time, 50000 + 60000);
}

TEST_F(SearchClock, ClockStartDoesNothingWithoutAClockedMode) {
  ClockSec(session, 2);
  game_clock.running = 0;
  ClockStart(session, 1);
  EXPECT_EQ(game_clock.running, 0);
}

TEST_F(SearchClock, TimeAndOtimSetTheClocksAndLogTheEstimates) {
  io.log_file = tmpfile();
  ASSERT_NE(io.log_file, nullptr);
  ClockLevel(session, "0 5 0");
  ClockStart(session, 1);
  fake_now += 3000;
  ClockTime(session, "29000");
  EXPECT_EQ(game_clock.my_time, 290000);
  EXPECT_EQ(game_clock.my_start, fake_now);
  ClockOtim(session, "28000");
  EXPECT_EQ(game_clock.opp_time, 280000);
  EXPECT_EQ(Logged(),
            "[time] gui=29000  est=29700\n[otim] gui=28000  est=30000\n");
}

TEST_F(SearchClock, AllocationLogLine) {
  io.log_file = tmpfile();
  ASSERT_NE(io.log_file, nullptr);
  ClockLevel(session, "0 5 3");
  AllocateTime(thread, ClockLimits(session));
  EXPECT_EQ(Logged(), "[clock] mv num=" + std::to_string(game.move_number) +
                          " tm mode=4 remain=30000 allow=800 abort=2400\n");
}

TEST_F(SearchClock, CheckTimeStopsAtTheAbortOrASettledTarget) {
  ClockSt(session, 5);
  AllocateTime(thread, ClockLimits(session));
  worker.root_state.Settle();
  fake_now += 4850;
  CheckTime(thread);
  EXPECT_EQ(worker.stop_search, 0);
  fake_now += 1;
  CheckTime(thread);
  EXPECT_EQ(worker.stop_search, 1);

  ClockSec(session, 2);  // target 1500, abort 4500
  AllocateTime(thread, ClockLimits(session));
  fake_now += 1501;
  worker.root_state.NewBest();
  CheckTime(thread);
  EXPECT_EQ(worker.stop_search, 0);  // a new best move is still being searched
  worker.root_state.Settle();
  CheckTime(thread);
  EXPECT_EQ(worker.stop_search, 1);
  worker.root_state.FailedLow();
  fake_now += 3000;
  CheckTime(thread);
  EXPECT_EQ(worker.stop_search, 1);
}

TEST_F(SearchClock, ElapsedAndPercentOfTheTarget) {
  ClockSec(session, 2);
  AllocateTime(thread, ClockLimits(session));
  fake_now += 750;
  EXPECT_EQ(ElapsedMs(engine), 750);
  EXPECT_EQ(TimeUsedPercent(engine), 50);
  fake_now += 2250;
  EXPECT_EQ(TimeUsedPercent(engine), 200);
}

TEST_F(SearchClock, ReadingsAcrossTheWrapOfTheMillisecondClock) {
  fake_now = 2147483000;
  ClockSec(session, 2);
  AllocateTime(thread, ClockLimits(session));
  fake_now = int(unsigned(fake_now) + 1000u);  // wraps to negative
  EXPECT_EQ(ElapsedMs(engine), 1000);
  CheckTime(thread);
  EXPECT_EQ(worker.stop_search, 0);
  EXPECT_EQ(TimeUsedPercent(engine), 66);
}

TEST_F(SearchClock, IterationLimits) {
  ClockSd(session, 4);
  ClockSec(session, 2);
  AllocateTime(thread, ClockLimits(session));
  worker.iteration_depth = 4;
  EXPECT_FALSE(IterationLimitReached(thread));
  worker.iteration_depth = 5;
  EXPECT_TRUE(IterationLimitReached(thread));
  ClockSd(session, 0);
  AllocateTime(thread, ClockLimits(session));
  worker.iteration_depth = 63;
  EXPECT_FALSE(IterationLimitReached(thread));
  worker.iteration_depth = 64;
  EXPECT_TRUE(IterationLimitReached(thread));
  AllocateTime(thread, DepthLimits(10));
  worker.iteration_depth = 10;
  EXPECT_FALSE(IterationLimitReached(thread));
  worker.iteration_depth = 11;
  EXPECT_TRUE(IterationLimitReached(thread));
}

TEST(SearchClockMonotonic, NeverRunsBackwards) {
  int a = MonotonicMs();
  int b = MonotonicMs();
  EXPECT_GE(int(unsigned(b) - unsigned(a)), 0);
}

}  // namespace
