// The time control of the xboard protocol and the console: the control set
// by level, sec, st and sd, the two players' clocks, and from them the
// limits of the engine's next search.
#pragma once

#include "search/core/limits.h"

struct Session;

// Times in milliseconds, base and the per-move values in seconds.
struct Clock {
  int mode = TM_SECONDS;  // TM_SECONDS, TM_EXACT, TM_INCREMENT, TM_CONVENTIONAL
  int running = 0;        // 0 none, 1 the engine's clock, 2 the opponent's
  int my_time = 0;
  int my_start = 0;
  int opp_time = 0;
  int opp_start = 0;
  int moves_per_control = 0;
  int moves_left = 0;
  int base = 0;
  int per_move = 2;
  int increment = 0;
  int increment_ms = 0;  // the increment in milliseconds
  int max_depth = 999;   // sd
  // The side whose move started the clock: a conventional control counts
  // the moves of the other side from there.
  int first_side = 0;
};
// The one time control. (The name clock is taken by the C library.)

void ClockReset(Session &session);
// side 1: the engine starts thinking, side 2: the opponent's turn begins.
void ClockStart(Session &session, int side);
// The time commands; text is the command's argument.
// "level MPS BASE INC", BASE in minutes or minutes:seconds.
void ClockLevel(Session &session, const char *text);
void ClockSec(Session &session, int n);
void ClockSt(Session &session, int n);
void ClockSd(Session &session, int n);
// "time CS" and "otim CS": remaining time in centiseconds.
void ClockTime(Session &session, const char *text);
void ClockOtim(Session &session, const char *text);

// The limits of the engine's search from now: the engine's running clock
// is charged up to now.
SearchLimits ClockLimits(Session &session);
// The limits of a UCI clock: the engine's remaining time and increment in
// milliseconds, moves_to_go moves to the next control (0: sudden death).
SearchLimits GoLimits(int time_ms, int inc_ms, int moves_to_go);
