// The search: transposition table and pawn-hash memory, move ordering with
// the move stack and ply records, time management, quiescence, alpha-beta,
// the root search with iterative deepening and the thinking output.
#pragma once

#include "position/position.h"

// ---- Transposition table and hash memory (hash.cpp) ----

// ---- Move ordering, move stack and ply records (order.cpp) ----

// ---- Time management (clock.cpp) ----

// Clock modes.
constexpr int TM_DEPTH = 1;         // fixed depth, no clock (bench)
constexpr int TM_SECONDS = 2;       // sec n: about n seconds a move
constexpr int TM_EXACT = 3;         // st n: n seconds a move, never more
constexpr int TM_INCREMENT = 4;     // level 0 base inc
constexpr int TM_CONVENTIONAL = 5;  // level moves base inc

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
// "time CS" and "otim CS": remaining time in centiseconds.
void ClockTime(const char *text);
void ClockOtim(const char *text);

void AllocateTime();
void CheckTime();
int ElapsedMs();
int TimeUsedPercent();
int IterationLimitReached();

// ---- Quiescence search (quiesce.cpp) ----

int Quiesce(int alpha, int beta, int ply);
int QuiesceChecks(int alpha, int beta, int ply, int checks);

// ---- Alpha-beta search (search2.cpp) ----

extern unsigned int nodes;
extern int time_check_count;
extern int stop_search;
extern int iteration_depth;
extern int pv[65][67];
extern int pv_length[66];
extern int draw_score;

int AlphaBeta(int alpha, int beta, int ply, int depth, int null_ok);
void UpdatePV(int ply, int move);
// Moves to mate: positive when the side to move mates, negative when it is
// mated, 0 for an ordinary score.
int MateDistance(int score);
// Depth change of a checking move with n legal replies (n >= 1).
int CheckExtension(int replies, int full_ext, int after_capture);
// Null-move reduction beyond the normal ply at this depth.
int NullReduction(int depth);

// ---- Root search and iterative deepening (search1.cpp) ----

extern int search_score;
extern int root_alpha, root_beta;
extern int aspiration_delta;
extern int easy_move;
extern int root_state;

// Best move of the game position (root flags included). Needs at least one
// legal move and a started clock.
int Think();
int AlphaBetaRoot(s_move *first, s_move *end, int depth);
void PV2Hash(int depth);
// Window edges after a fail high / a failed pass; *failed tells whether
// this call of AlphaBetaRoot widened before and is set.
int FailHighBeta(int score, int *failed_high);
int FailLowAlpha(int root_alpha, int *failed_low);

// ---- Thinking output (post.cpp) ----

// Lines are printed while iteration_depth > post_level; 0 prints none.
extern int post_level;
// flag 1: the line failed high, -1: the pass failed low, else 0.
void ShowThinking(int score, int flag);
// The console's five-character node count, in a static buffer.
const char *NodeField(unsigned int n);

