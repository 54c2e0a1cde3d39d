// The clock: time controls, the two players' clocks and the time allotted
// to each search.
#pragma once

#include <cstdint>

// Clock modes.
constexpr int TM_DEPTH = 1;         // fixed depth, no clock (bench)
constexpr int TM_SECONDS = 2;       // sec n: about n seconds a move
constexpr int TM_EXACT = 3;         // st n: n seconds a move, never more
constexpr int TM_INCREMENT = 4;     // level 0 base inc
constexpr int TM_CONVENTIONAL = 5;  // level moves base inc
constexpr int TM_MOVETIME = 6;      // per_move milliseconds a move, never more
constexpr int TM_UNTIMED = 7;       // no clock, but the input is heard

// All times in milliseconds, base and the per-move values in seconds.
struct Clock {
  int mode;
  int running;  // 0 none, 1 the engine's clock, 2 the opponent's
  int my_time;
  int my_start;
  int opp_time;
  int opp_start;
  int moves_per_control;
  int moves_left;
  int base;
  int per_move;
  int increment;
  int depth_limit;
  int max_depth;
  int search_start;
  int allow;        // target: stop once the iteration is settled
  int abort_limit;  // stop unconditionally
  int increment_ms;       // the increment in milliseconds
  uint64_t node_limit;    // stop after this many nodes; 0: none
  int mate_limit;         // stop once a mate in this many moves is found
};
// The one clock record. (The name clock is taken by the C library.)
extern Clock game_clock;

// Millisecond time source of the clock, monotonic; tests may replace it
// with a fixed reading.
extern int (*clock_source)();
int MonotonicMs();

void ClockReset();
// side 1: the engine starts thinking, side 2: the opponent's turn begins.
void ClockStart(int side);
// The time commands; text is the command's argument.
// "level MPS BASE INC", BASE in minutes or minutes:seconds.
void ClockLevel(const char *text);
void ClockSec(int n);
void ClockSt(int n);
void ClockSd(int n);
void ClockBenchDepth(int n);
// No clock: the search ends at its depth, node or mate limit, or when the
// input hook stops it (unlike bench depth, the input is looked at).
void ClockUntimed();
// A search of exactly ms milliseconds (less a margin).
void ClockMoveTime(int ms);
// The engine's remaining time and increment in milliseconds; moves_to_go
// moves to the next control, 0 for sudden death. The clock is not running.
void ClockGo(int time_ms, int inc_ms, int moves_to_go);
// Limits that stay until changed: nodes (0: none), a mate in moves (0:
// none).
void ClockNodeLimit(uint64_t n);
void ClockMateLimit(int moves);
// "time CS" and "otim CS": remaining time in centiseconds.
void ClockTime(const char *text);
void ClockOtim(const char *text);

// 1: the search runs until it is stopped (analysis, pondering); the clock
// never ends it and the time rules between iterations never fire.
extern int infinite_search;
// Set when the search must stop at once (the input hook asked for it);
// cleared by AllocateTime.
extern int stop_request;

void AllocateTime();
// Sets stop_search when time is up or a stop was requested; first lets the
// input hook look at lines that arrived since it last looked.
void CheckTime();
// The calling thread is the program's main thread.
bool OnMainThread();
int ElapsedMs();
int TimeUsedPercent();
int IterationLimitReached();
// The deepest iteration IterationLimitReached allows.
int DeepestIteration();

