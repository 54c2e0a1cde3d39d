// The clock: time controls, the two players' clocks and the time allotted
// to each search.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>

#include "base/io.h"
#include "base/listen.h"
#include "base/settings.h"
#include "position/game.h"
#include "search/search.h"

Clock game_clock = {TM_SECONDS, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 999, 0, 0, 0,
                     0, 0, 0};

int MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  int64_t ms = int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  return int(uint32_t(uint64_t(ms)));  // wraps; only differences count
}

int (*clock_source)() = MonotonicMs;
int infinite_search = 0;
int stop_request = 0;

namespace {

// The side whose clock was started first since the last reset.
int first_side = 0;
// input_arrivals when the input hook last looked.
unsigned input_seen = 0;

int Now() { return clock_source(); }

// a - b for two readings of the wrapping millisecond clock.
int Since(int a, int b) { return int(uint32_t(a) - uint32_t(b)); }

int Clamp(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN + 1) return INT_MIN + 1;
  return int(v);
}

// Reads an optionally signed decimal number at *p, saturating; leaves *p
// after it. Returns false when no digits follow.
bool ReadNumber(const char *&p, int &value) {
  const char *s = p;
  while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n' || *s == '\f' ||
         *s == '\v')
    s++;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  if (*s < '0' || *s > '9') return false;
  int64_t v = 0;
  while (*s >= '0' && *s <= '9') {
    if (v < INT_MAX) v = v * 10 + (*s - '0');
    s++;
  }
  if (v > INT_MAX) v = INT_MAX;
  value = negative ? -int(v) : int(v);
  p = s;
  return true;
}

// Estimate of a clock in centiseconds, charged up to now while it runs.
int Estimate(int time, int start, bool running) {
  if (!running) return time / 10;
  return Clamp((int64_t(time) + Since(start, Now())) / 10);
}

}  // namespace

void ClockReset() { game_clock.running = 0; }

void ClockStart(int side) {
  Clock &c = game_clock;
  if (c.mode != TM_INCREMENT && c.mode != TM_CONVENTIONAL) return;
  int now = Now();
  int64_t inc = int64_t(c.increment) * 1000;
  if (c.running == 0)
    first_side = side;
  else if (side == 1)
    c.opp_time = Clamp(c.opp_time + inc + Since(c.opp_start, now));
  else
    c.my_time = Clamp(c.my_time + inc + Since(c.my_start, now));
  c.running = side;
  c.my_start = c.opp_start = now;
  if (c.mode == TM_CONVENTIONAL && side != first_side) {
    c.moves_left -= 1;
    if (c.moves_left <= 0) {
      c.moves_left = c.moves_per_control;
      int64_t add = int64_t(c.base) * 1000;
      c.my_time = Clamp(c.my_time + add);
      c.opp_time = Clamp(c.opp_time + add);
    }
  }
}

// "level MPS BASE INC" with BASE in minutes or minutes:seconds. Numbers the
// text does not give keep their earlier values.
void ClockLevel(const char *text) {
  Clock &c = game_clock;
  const char *p = text;
  int moves = c.moves_per_control;
  int base = c.base;  // seconds
  int inc = c.increment;
  int v;
  if (ReadNumber(p, v)) {
    moves = v < 0 ? 0 : v;
    int minutes;
    if (ReadNumber(p, minutes)) {
      if (minutes < 0) minutes = 0;
      int64_t secs = int64_t(minutes) * 60;
      int s;
      if (*p == ':') {
        const char *q = p + 1;
        if (*q >= '0' && *q <= '9' && ReadNumber(q, s)) {
          secs += s;
          p = q;
        }
      }
      base = Clamp(secs);
      if (ReadNumber(p, v)) inc = v < 0 ? 0 : v;
    }
  }
  c.moves_per_control = moves;
  c.increment = inc;
  c.increment_ms = Clamp(int64_t(inc) * 1000);
  if (base == 0 && inc == 0) {
    c.base = 0;
    c.mode = TM_SECONDS;
    c.per_move = 2;
    return;
  }
  c.running = 0;
  c.base = base;
  if (moves == 0) {
    c.mode = TM_INCREMENT;
    c.per_move = base / 60;  // the minutes
  } else {
    c.mode = TM_CONVENTIONAL;
    c.moves_left = moves;
    c.per_move = base / moves;
  }
  c.my_time = c.opp_time = Clamp(int64_t(base) * 1000);
}

void ClockSec(int n) {
  game_clock.mode = TM_SECONDS;
  game_clock.per_move = n <= 0 ? 1 : n;
}

void ClockSt(int n) {
  game_clock.mode = TM_EXACT;
  game_clock.per_move = n <= 0 ? 1 : n;
}

void ClockSd(int n) { game_clock.max_depth = n <= 0 ? 999 : n; }

void ClockBenchDepth(int n) {
  game_clock.mode = TM_DEPTH;
  game_clock.depth_limit = n <= 0 ? 1 : n;
}

void ClockUntimed() { game_clock.mode = TM_UNTIMED; }

void ClockMoveTime(int ms) {
  game_clock.mode = TM_MOVETIME;
  game_clock.per_move = ms <= 0 ? 1 : ms;
}

void ClockGo(int time_ms, int inc_ms, int moves_to_go) {
  Clock &c = game_clock;
  if (time_ms < 0) time_ms = 0;
  if (inc_ms < 0) inc_ms = 0;
  // The time left stands for the base of the control.
  c.running = 0;
  c.my_time = time_ms;
  c.base = time_ms / 1000;
  c.increment = inc_ms / 1000;
  c.increment_ms = inc_ms;
  if (moves_to_go > 0) {
    c.mode = TM_CONVENTIONAL;
    c.moves_per_control = c.moves_left = moves_to_go;
    c.per_move = c.base / moves_to_go;
  } else {
    c.mode = TM_INCREMENT;
    c.moves_per_control = 0;
    c.per_move = c.base / 60;
  }
}

void ClockNodeLimit(uint64_t n) { game_clock.node_limit = n; }

void ClockMateLimit(int moves) {
  game_clock.mate_limit = moves < 0 ? 0 : moves;
}

namespace {

// "time" and "otim": the interface's reading of one player's clock, logged
// beside the engine's own estimate.
void SetPlayerClock(const char *text, const char *label, int &time,
                    int &start, bool running) {
  int cs = 0;
  const char *p = text;
  ReadNumber(p, cs);
  if (log_file)
    PrintToFile(log_file, "[%s] gui=%d  est=%d", label, cs,
                Estimate(time, start, running));
  time = Clamp(int64_t(cs) * 10);
  start = Now();
}

}  // namespace

void ClockTime(const char *text) {
  Clock &c = game_clock;
  SetPlayerClock(text, "time", c.my_time, c.my_start, c.running == 1);
}

void ClockOtim(const char *text) {
  Clock &c = game_clock;
  SetPlayerClock(text, "otim", c.opp_time, c.opp_start, c.running == 2);
}

namespace {

// The average time a move in milliseconds: per_move whole seconds, or, when
// that rounds to nothing (a base under one second a move, "40 0:30"), the
// base divided exactly, so the allotment is not cut to the floors.
int64_t PerMoveMs(int per_move, int base, int divisor) {
  if (per_move > 0 || divisor <= 0) return int64_t(per_move) * 1000;
  return int64_t(base) * 1000 / divisor;
}

}  // namespace

void AllocateTime() {
  Clock &c = game_clock;
  int now = Now();
  c.search_start = now;
  worker.stop_search = 0;
  stop_request = 0;
  // The first clock check looks at the lines already waiting.
  input_seen = input_arrivals.load(std::memory_order_relaxed) - 1;
  if (c.running == 1) {
    c.my_time = Clamp(int64_t(c.my_time) + Since(c.my_start, now));
    c.my_start = now;
  }
  int64_t rem = int64_t(c.my_time) - int64_t(settings.tsf) * 1000;
  if (rem < 0) rem = 0;
  int64_t half = rem / 2;
  int64_t allow = c.allow, abort_limit = c.abort_limit;
  switch (c.mode) {
    case TM_DEPTH:
    case TM_UNTIMED:
      return;
    case TM_SECONDS:
      allow = 750 * int64_t(c.per_move);
      abort_limit = 2250 * int64_t(c.per_move);
      break;
    case TM_EXACT:
      // The target lies beyond the abort time: use n seconds less 150 ms.
      allow = 4000 * int64_t(c.per_move);
      abort_limit = 1000 * int64_t(c.per_move) - 150;
      break;
    case TM_MOVETIME:
      // As st, in milliseconds; a short search keeps half its time.
      allow = 4 * int64_t(c.per_move);
      abort_limit = c.per_move - (c.per_move < 300 ? c.per_move / 2 : 150);
      break;
    case TM_INCREMENT: {
      // A tenth of the time left while an increment refills the clock; a
      // thirtieth in sudden death, where a long game would otherwise run
      // the clock down to nothing.
      int64_t share = PerMoveMs(c.per_move, c.base, 60);
      int64_t part = rem / (c.increment_ms > 0 ? 10 : 30);
      if (part < share) share = part;
      allow = int64_t(c.increment_ms) + share;
      abort_limit = 3 * allow < half ? 3 * allow : half;
      break;
    }
    case TM_CONVENTIONAL: {
      int64_t m = PerMoveMs(c.per_move, c.base, c.moves_per_control) +
                  int64_t(c.increment_ms);
      int64_t r = c.moves_left > 0 ? rem / c.moves_left : m;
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
      if (c.moves_left <= 5) {
        int64_t cap = allow * (1 + c.moves_left / 2);
        if (cap < abort_limit) abort_limit = cap;
      }
      if (half < abort_limit) abort_limit = half;
      break;
    }
    default:
      break;
  }
  // Every search gets at least 150 ms, and 300 ms before it is cut off; on a
  // running clock these floors never take more than a sixteenth and an
  // eighth of the time left, or the last seconds of a game would be lost on
  // time.
  int64_t floor_allow = 150, floor_abort = 300;
  if (c.mode == TM_INCREMENT || c.mode == TM_CONVENTIONAL) {
    int64_t left = c.my_time > 0 ? c.my_time : 0;
    if (left / 16 < floor_allow) floor_allow = left / 16;
    if (left / 8 < floor_abort) floor_abort = left / 8;
  }
  if (c.mode == TM_MOVETIME) floor_allow = floor_abort = c.per_move / 2;
  if (allow < floor_allow) allow = floor_allow;
  if (abort_limit < floor_abort) abort_limit = floor_abort;
  c.allow = Clamp(allow);
  c.abort_limit = Clamp(abort_limit);
  if (log_file)
    PrintToFile(
        log_file, "[clock] mv num=%d tm mode=%d remain=%d allow=%d abort=%d",
        game.move_number, c.mode, int(rem / 10), c.allow / 10, c.abort_limit / 10);
}

void CheckTime() {
  const Clock &c = game_clock;
  if (c.node_limit && worker.nodes >= c.node_limit) {
    worker.stop_search = 1;
    return;
  }
  if (c.mode == TM_DEPTH) return;
  if (input_hook) {
    unsigned arrived = input_arrivals.load(std::memory_order_relaxed);
    if (arrived != input_seen) {
      input_seen = arrived;
      if (input_hook()) stop_request = 1;
    }
  }
  if (stop_request) {
    worker.stop_search = 1;
    return;
  }
  if (infinite_search || c.mode == TM_UNTIMED) {
    worker.stop_search = 0;
    return;
  }
  int e = Since(Now(), c.search_start);
  if (e > c.abort_limit)
    worker.stop_search = 1;
  else if (e > c.allow)
    worker.stop_search = worker.root_state.Settled() ? 1 : 0;
  else
    worker.stop_search = 0;
}

int ElapsedMs() { return Since(Now(), game_clock.search_start); }

int TimeUsedPercent() {
  const Clock &c = game_clock;
  if (c.mode == TM_DEPTH || c.mode == TM_UNTIMED || c.allow == 0 ||
      infinite_search)
    return 0;
  unsigned e = uint32_t(Now()) - uint32_t(c.search_start);
  return int(uint32_t(e * 100u / unsigned(c.allow)));
}

int DeepestIteration() {
  const Clock &c = game_clock;
  int d = std::min(63, c.max_depth);
  return c.mode == TM_DEPTH ? std::min(d, c.depth_limit) : d;
}

int IterationLimitReached() {
  const Clock &c = game_clock;
  int mate = MateDistance(worker.search_score);
  return worker.iteration_depth >= 64 || worker.iteration_depth > c.max_depth ||
         (c.mode == TM_DEPTH && worker.iteration_depth > c.depth_limit) ||
         (c.mate_limit && mate > 0 && mate <= c.mate_limit);
}
