// A search thread's records for the modern search: its move histories
// and its per-ply stack.
#pragma once

#include <cstdint>
#include <memory>

#include "position/types.h"

// A history counter moves toward a bound (gravity): a bonus shrinks as the
// counter nears HISTORY_BOUND, so old credit fades as new comes in.
constexpr int HISTORY_BOUND = 16384;
inline void GravityUpdate(int16_t &h, int bonus) {
  const int clamped =
      bonus > HISTORY_BOUND ? HISTORY_BOUND
                            : (bonus < -HISTORY_BOUND ? -HISTORY_BOUND : bonus);
  const int magnitude = clamped < 0 ? -clamped : clamped;
  h = int16_t(h + clamped - h * magnitude / HISTORY_BOUND);
}

// One continuation table: credit of a move (piece, to-square) following
// a given move.
using ContinuationTable = int16_t[16][64];

// What the modern search knows at one ply.
struct ModernPly {
  int static_eval = 0;
  int excluded = 0;  // the move a singular test leaves out, 0 for none
  int killers[2] = {};
};

struct ModernState {
  // The tables, allocated at the first search that uses them.
  struct Tables {
    int16_t butterfly[2][64 * 64];
    // [mover][to][captured kind]
    int16_t capture[16][64][8];
    // [piece][to] of the previous move: the continuation table.
    ContinuationTable continuation[16][64];
    int counter[16][64];
  };
  std::unique_ptr<Tables> tables;
  // The continuation table of a null move or a root: always zero, never
  // updated.
  ContinuationTable blank = {};
  ModernPly stack[MAX_PLY + 2];
  // Null moves are not tried below this ply while a verification search
  // runs.
  int null_min_ply = 0;

  // Allocates the tables (zeroed) when missing.
  void Prepare();
  // Zeroes the histories.
  void Clear();
  // Before a search: the old credit halved and the killers cleared.
  void Age();
};
