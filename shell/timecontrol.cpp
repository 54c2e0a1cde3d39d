// The time control of the xboard protocol and the console: the control set
// by level, sec, st and sd, the two players' clocks, and the limits of the
// engine's next search.
#include "shell/timecontrol.h"
#include "shell/session.h"

#include <climits>
#include <cstdint>

#include "base/io.h"
#include "search/core/clock.h"

namespace {

// The side whose clock was started first since the last reset.

const char *SkipSpace(const char *s) {
  while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n' || *s == '\f' ||
         *s == '\v')
    s++;
  return s;
}

// Reads an optionally signed decimal number at *p, saturating; leaves *p
// after it. Returns false when no digits follow.
bool ReadNumber(const char *&p, int &value) {
  const char *s = SkipSpace(p);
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

// Reads a number of seconds with an optional decimal fraction ("0.1") at *p
// as milliseconds, saturating, negative as 0; leaves *p after it. Returns
// false when no digits follow.
bool ReadSecondsAsMs(const char *&p, int &ms) {
  const char *s = SkipSpace(p);
  const bool negative = *s == '-';
  int whole;
  if (!ReadNumber(s, whole)) return false;
  int64_t v = int64_t(negative ? 0 : whole) * 1000;
  if (*s == '.') {
    int scale = 100;
    for (s++; *s >= '0' && *s <= '9'; s++, scale /= 10) v += (*s - '0') * scale;
  }
  ms = negative ? 0 : SaturateMs(v);
  p = s;
  return true;
}

// Estimate of a clock in centiseconds, charged up to now while it runs.
int Estimate(Session &session, int time, int start, bool running) {
  Engine &engine = session.engine;
  if (!running) return time / 10;
  return SaturateMs((int64_t(time) + ClockSince(start, engine.clock_source())) /
                    10);
}

}  // namespace

void ClockReset(Session &session) {
  Clock &game_clock = session.game_clock;
  game_clock.running = 0;
}

void ClockStart(Session &session, int side) {
  Engine &engine = session.engine;
  Clock &game_clock = session.game_clock;
  Clock &c = game_clock;
  if (c.mode != TM_INCREMENT && c.mode != TM_CONVENTIONAL) return;
  int now = engine.clock_source();
  int64_t inc = c.increment_ms;
  if (c.running == 0)
    game_clock.first_side = side;
  else if (side == 1)
    c.opp_time = SaturateMs(c.opp_time + inc + ClockSince(c.opp_start, now));
  else
    c.my_time = SaturateMs(c.my_time + inc + ClockSince(c.my_start, now));
  c.running = side;
  c.my_start = c.opp_start = now;
  if (c.mode == TM_CONVENTIONAL && side != game_clock.first_side) {
    c.moves_left -= 1;
    if (c.moves_left <= 0) {
      c.moves_left = c.moves_per_control;
      int64_t add = int64_t(c.base) * 1000;
      c.my_time = SaturateMs(c.my_time + add);
      c.opp_time = SaturateMs(c.opp_time + add);
    }
  }
}

// "level MPS BASE INC" with BASE in minutes or minutes:seconds and INC in
// seconds, a fraction allowed ("0.1"). Numbers the text does not give keep
// their earlier values.
void ClockLevel(Session &session, const char *text) {
  Clock &game_clock = session.game_clock;
  Clock &c = game_clock;
  const char *p = text;
  int moves = c.moves_per_control;
  int base = c.base;  // seconds
  int inc = c.increment;
  int inc_ms = c.increment_ms;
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
      base = SaturateMs(secs);
      if (ReadSecondsAsMs(p, inc_ms)) inc = inc_ms / 1000;
    }
  }
  c.moves_per_control = moves;
  c.increment = inc;
  c.increment_ms = inc_ms;
  if (base == 0 && inc_ms == 0) {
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
  c.my_time = c.opp_time = SaturateMs(int64_t(base) * 1000);
}

void ClockSec(Session &session, int n) {
  Clock &game_clock = session.game_clock;
  game_clock.mode = TM_SECONDS;
  game_clock.per_move = n <= 0 ? 1 : n;
}

void ClockSt(Session &session, int n) {
  Clock &game_clock = session.game_clock;
  game_clock.mode = TM_EXACT;
  game_clock.per_move = n <= 0 ? 1 : n;
}

void ClockSd(Session &session, int n) {
  Clock &game_clock = session.game_clock;
  game_clock.max_depth = n <= 0 ? 999 : n;
}

namespace {

// "time" and "otim": the interface's reading of one player's clock, logged
// beside the engine's own estimate.
void SetPlayerClock(Session &session, const char *text, const char *label,
                    int &time, int &start, bool running) {
  Engine &engine = session.engine;
  int cs = 0;
  const char *p = text;
  ReadNumber(p, cs);
  if (io.log_file)
    PrintToFile(io.log_file, "[%s] gui=%d  est=%d", label, cs,
                Estimate(session, time, start, running));
  time = SaturateMs(int64_t(cs) * 10);
  start = engine.clock_source();
}

}  // namespace

void ClockTime(Session &session, const char *text) {
  Clock &game_clock = session.game_clock;
  Clock &c = game_clock;
  SetPlayerClock(session, text, "time", c.my_time, c.my_start, c.running == 1);
}

void ClockOtim(Session &session, const char *text) {
  Clock &game_clock = session.game_clock;
  Clock &c = game_clock;
  SetPlayerClock(session, text, "otim", c.opp_time, c.opp_start,
                 c.running == 2);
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

SearchLimits ClockLimits(Session &session) {
  Engine &engine = session.engine;
  Clock &game_clock = session.game_clock;
  Clock &c = game_clock;
  if (c.running == 1) {
    // The engine's clock runs: charged up to now.
    int now = engine.clock_source();
    c.my_time = SaturateMs(int64_t(c.my_time) + ClockSince(c.my_start, now));
    c.my_start = now;
  }
  SearchLimits l;
  l.mode = c.mode;
  l.depth = c.max_depth;
  l.time_ms = c.my_time;
  l.inc_ms = c.increment_ms;
  l.moves_left = c.moves_left;
  switch (c.mode) {
    case TM_SECONDS:
    case TM_EXACT:
      l.move_ms = int64_t(c.per_move) * 1000;
      break;
    case TM_INCREMENT:
      l.move_ms = PerMoveMs(c.per_move, c.base, 60);
      break;
    case TM_CONVENTIONAL:
      l.move_ms = PerMoveMs(c.per_move, c.base, c.moves_per_control);
      break;
    default:
      break;
  }
  return l;
}

SearchLimits GoLimits(int time_ms, int inc_ms, int moves_to_go) {
  if (time_ms < 0) time_ms = 0;
  if (inc_ms < 0) inc_ms = 0;
  // The time left stands for the base of the control.
  const int base = time_ms / 1000;
  SearchLimits l;
  l.time_ms = time_ms;
  l.inc_ms = inc_ms;
  if (moves_to_go > 0) {
    l.mode = TM_CONVENTIONAL;
    l.moves_left = moves_to_go;
    l.move_ms = PerMoveMs(base / moves_to_go, base, moves_to_go);
  } else {
    l.mode = TM_INCREMENT;
    l.move_ms = PerMoveMs(base / 60, base, 60);
  }
  return l;
}
