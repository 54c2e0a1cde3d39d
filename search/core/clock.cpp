// The search's clock: the time allotted to a search from its limits, and
// the checks of the clock and the input while it runs.
#include "search/core/clock.h"
#include "search/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <cstdint>
#include <ctime>
#include <thread>

#include "base/io.h"
#include "base/listen.h"

#include "position/game.h"
#include "search/core/node.h"
#include "search/core/strength.h"
#include "search/core/worker.h"

int MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  int64_t ms = int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  return int(uint32_t(uint64_t(ms)));  // wraps; only differences count
}

namespace {

// Asks the input hook and applies its verdict: a ponder hit starts the
// clock of the engine's own search, and the lines behind the move are
// heard at once.
void Hear(Thread &thread) {
  Engine &engine = *thread.engine;
  InputVerdict verdict = engine.input_hook();
  if (verdict.kind == InputVerdict::PONDER_HIT) {
    const int report_start = engine.search_clock.report_start;
    // The search goes on at the level it pondered at.
    verdict.limits.elo = engine.search_clock.limits.elo;
    AllocateTime(thread, LimitsAtStrength(verdict.limits));
    engine.search_clock.report_start = report_start;
    verdict = engine.input_hook();
  }
  if (verdict.kind == InputVerdict::STOP ||
      verdict.kind == InputVerdict::MOVE_NOW)
    engine.search_clock.stop_request = 1;
}

}  // namespace

void AllocateTime(Thread &thread, const SearchLimits &limits) {
  Engine &engine = *thread.engine;
  Worker &worker = thread.worker;
  SearchClock &c = engine.search_clock;
  c.limits = limits;
  int now = engine.clock_source();
  c.start = c.report_start = now;
  worker.stop_search = 0;
  c.stop_request = 0;
  // The first clock check looks at the lines already waiting.
  engine.input_seen = input_arrivals.load(std::memory_order_relaxed) - 1;
  int64_t rem = limits.time_ms - int64_t(engine.settings.tsf) * 1000;
  if (rem < 0) rem = 0;
  int64_t half = rem / 2;
  // The seconds a move of "sec", with the engine's clock known from "time".
  const bool told_clock = limits.mode == TM_SECONDS && limits.time_ms > 0;
  const int64_t move = limits.move_ms, inc = limits.inc_ms;
  int64_t allow = c.allow, abort_limit = c.abort_limit;
  switch (limits.mode) {
    case TM_DEPTH:
    case TM_UNTIMED:
      return;
    case TM_SECONDS:
      allow = 3 * move / 4;
      abort_limit = 9 * move / 4;
      // An interface that sends the clock but no control (xboard once
      // restarted an engine without its level) must not see the flag fall.
      if (told_clock) {
        allow = std::min(allow, rem / 20);
        abort_limit = std::min(abort_limit, rem / 5);
      }
      break;
    case TM_EXACT:
      // The target lies beyond the abort time: use the time less 150 ms.
      allow = 4 * move;
      abort_limit = move - 150;
      break;
    case TM_MOVETIME:
      // The time asked for, less a margin for the answer to arrive: a
      // twentieth, at most 10 ms. The target lies beyond it.
      allow = 4 * move;
      abort_limit = move - std::min<int64_t>(move / 20, 10);
      break;
    case TM_INCREMENT: {
      // A tenth of the time left while an increment refills the clock; a
      // thirtieth in sudden death, where a long game would otherwise run
      // the clock down to nothing.
      int64_t share = move;
      int64_t part = rem / (inc > 0 ? 10 : 30);
      if (part < share) share = part;
      allow = inc + share;
      abort_limit = 3 * allow < half ? 3 * allow : half;
      break;
    }
    case TM_CONVENTIONAL: {
      int64_t m = move + inc;
      int64_t r = limits.moves_left > 0 ? rem / limits.moves_left : m;
      if (r < m) {
        allow = 4 * r / 5;
        abort_limit = 2 * allow;
      } else if (r <= 3 * m) {
        allow = r;
        abort_limit = 3 * r;
      } else {
        allow = 3 * m;
        abort_limit = 12 * m;
      }
      if (limits.moves_left <= 5) {
        int64_t cap = allow * (1 + limits.moves_left / 2);
        if (cap < abort_limit) abort_limit = cap;
      }
      if (half < abort_limit) abort_limit = half;
      break;
    }
    default:
      break;
  }
  if (limits.mode == TM_INCREMENT || limits.mode == TM_CONVENTIONAL) {
    allow -= limits.overhead_ms;
    abort_limit -= limits.overhead_ms;
  }
  // Every search gets at least 150 ms, and 300 ms before it is cut off; on a
  // running clock these floors never take more than a sixteenth and an
  // eighth of the time left, or the last seconds of a game would be lost on
  // time.
  int64_t floor_allow = 150, floor_abort = 300;
  if (limits.mode == TM_INCREMENT || limits.mode == TM_CONVENTIONAL || told_clock) {
    int64_t left = limits.time_ms > 0 ? limits.time_ms : 0;
    if (left / 16 < floor_allow) floor_allow = left / 16;
    if (left / 8 < floor_abort) floor_abort = left / 8;
  }
  if (limits.mode == TM_MOVETIME) floor_allow = floor_abort = move / 2;
  if (allow < floor_allow) allow = floor_allow;
  if (abort_limit < floor_abort) abort_limit = floor_abort;
  // A level below full strength answers in its share of that time.
  if (limits.time_percent < 100) {
    allow = allow * limits.time_percent / 100;
    abort_limit = abort_limit * limits.time_percent / 100;
  }
  c.allow = SaturateMs(allow);
  c.abort_limit = SaturateMs(abort_limit);
  if (io.log_file)
    PrintToFile(io.log_file,
                "[clock] mv num=%d tm mode=%d remain=%d allow=%d abort=%d",
                engine.game.move_number, limits.mode, int(rem / 10),
                c.allow / 10, c.abort_limit / 10);
}

void CheckTime(Thread &thread) {
  Engine &engine = *thread.engine;
  Worker &worker = thread.worker;
  // Only the main thread reads the clock and the input.
  assert(!worker.helper);
  const SearchClock &c = engine.search_clock;
  if (c.limits.nodes && worker.nodes >= c.limits.nodes) {
    worker.stop_search = 1;
    return;
  }
  if (c.limits.mode == TM_DEPTH) return;
  if (engine.input_hook) {
    unsigned arrived = input_arrivals.load(std::memory_order_relaxed);
    if (arrived != engine.input_seen) {
      engine.input_seen = arrived;
      Hear(thread);
    }
  }
  if (c.stop_request) {
    worker.stop_search = 1;
    return;
  }
  if (c.limits.infinite || c.limits.mode == TM_UNTIMED) {
    worker.stop_search = 0;
    return;
  }
  int e = ClockSince(engine.clock_source(), c.start);
  if (e > c.abort_limit)
    worker.stop_search = 1;
  else if (e > c.allow)
    worker.stop_search = worker.root_state.Settled() ? 1 : 0;
  else
    worker.stop_search = 0;
}

int ElapsedMs(Engine &engine) {
  return ClockSince(engine.clock_source(), engine.search_clock.report_start);
}

int TimeUsedPercent(Engine &engine) {
  const SearchClock &c = engine.search_clock;
  if (c.limits.mode == TM_DEPTH || c.limits.mode == TM_UNTIMED ||
      c.allow == 0 || c.limits.infinite)
    return 0;
  unsigned e = uint32_t(engine.clock_source()) - uint32_t(c.start);
  return int(uint32_t(e * 100u / unsigned(c.allow)));
}

int DeepestIteration(Engine &engine) {
  return std::min(63, engine.search_clock.limits.depth);
}

int IterationLimitReached(Thread &thread) {
  Engine &engine = *thread.engine;
  Worker &worker = thread.worker;
  const SearchLimits &l = engine.search_clock.limits;
  int mate = MateDistance(worker.search_score);
  return worker.iteration_depth >= 64 || worker.iteration_depth > l.depth ||
         (l.mate && mate > 0 && mate <= l.mate);
}
