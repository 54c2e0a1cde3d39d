// What a front end asks of a search: how its time is allotted, in
// milliseconds, and its depth, node and mate limits.
#pragma once

#include <cstdint>

// Ways of allotting the time.
constexpr int TM_DEPTH = 1;         // fixed depth, no clock, no input (bench)
constexpr int TM_SECONDS = 2;       // about move_ms a move
constexpr int TM_EXACT = 3;         // move_ms a move (whole seconds), never more
constexpr int TM_INCREMENT = 4;     // a share of time_ms, with inc_ms a move
constexpr int TM_CONVENTIONAL = 5;  // time_ms for moves_left moves
constexpr int TM_MOVETIME = 6;      // move_ms a move, never more
constexpr int TM_UNTIMED = 7;       // no clock, but the input is heard

constexpr int MAX_LINES = 64;
constexpr int MAX_ONLY_MOVES = 256;

struct SearchLimits {
  int mode = TM_UNTIMED;
  int64_t time_ms = 0;  // the engine's time left (TM_INCREMENT, TM_CONVENTIONAL)
  int64_t inc_ms = 0;   // its increment a move
  int64_t move_ms = 0;  // the time a move; with a clock, the control's average
  int moves_left = 0;  // TM_CONVENTIONAL: moves to the next control
  int depth = 999;     // deepest iteration
  uint64_t nodes = 0;  // stop after this many nodes; 0: none
  int mate = 0;        // stop once a mate in this many moves is found; 0: none
  // Taken off the allotment on a clock (TM_INCREMENT, TM_CONVENTIONAL).
  int overhead_ms = 0;
  // The search runs until it is stopped (analysis, pondering): the clock
  // never ends it and the time rules between iterations never fire.
  bool infinite = false;
  // Lines ranked in each iteration, 1 .. MAX_LINES: the best `lines` root
  // moves, each with a search of its own.
  int lines = 1;
  // Only these root moves are searched (compared by MOVE_MASK); none given:
  // every legal move.
  int only_moves[MAX_ONLY_MOVES] = {};
  int only_count = 0;
  // The colour the engine plays, for the evaluation's terms that favour
  // its own side; -1: the side the game gives it.
  int computer_side = -1;
  // The level the engine plays at (search/core/strength.h); 0: full
  // strength.
  int elo = 0;
  // The share of the allotment on a clock used, never more.
  int time_percent = 100;
};

// A search to depth plies that neither the clock nor the input stops.
inline SearchLimits DepthLimits(int depth) {
  SearchLimits limits;
  limits.mode = TM_DEPTH;
  limits.depth = depth <= 0 ? 1 : depth;
  return limits;
}
