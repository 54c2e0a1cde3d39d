// A search thread's own state: the scores and depths it counts in, its
// ply records, move stack, history and principal variation.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/types.h"
#include "search/core/limits.h"

// Depth is counted in twelfths of a ply.
constexpr int ONE_PLY = 12;
// Every score lies within -INFINITE_SCORE..INFINITE_SCORE. The move at ply p
// that gives mate scores MATE_SCORE - p, so mate scores lie beyond
// MATE_THRESHOLD on either side and no other score reaches it.
constexpr int INFINITE_SCORE = 32767;
constexpr int MATE_SCORE = 30999;
constexpr int MATE_THRESHOLD = 30000;

// Moves to mate: positive when the side to move mates, negative when it is
// mated, 0 for an ordinary score.
constexpr int MateDistance(int score) {
  if (score > -MATE_THRESHOLD && score < MATE_THRESHOLD) return 0;
  if (score > MATE_THRESHOLD) return (MATE_SCORE + 2 - score) >> 1;
  return -((score + MATE_SCORE + 1) >> 1);
}

// Picker stages; any other value behaves as STAGE_REST.
constexpr int STAGE_START = 0;
constexpr int STAGE_CAPTURES = 1;
constexpr int STAGE_GOOD_CAPTURES = 2;
constexpr int STAGE_REST = 999;

// Marks of the move that led to a ply.
constexpr int EXT_RECAPTURE = 8;
constexpr int EXT_PAWN7 = 0x10;

// Per-ply search record.
struct PlyInfo {
  int in_check;      // side to move at this ply is in check
  int ext_flags;     // EXT_* marks of the move leading here
  int stage;         // picker stage
  s_move *cur;       // next entry to hand out
  s_move *end;       // end of this ply's list; ply + 1 builds from here
  int current_move;  // move being searched from this ply
  int hash_move;     // table move for this ply, 0 for none
  int killer1;       // latest quiet move that cut off or was best
  int killer2;       // the killer before it
};

constexpr int MOVE_STACK_SIZE = 4096;

// How settled the root's best move is; the time rules end an iteration
// early only while it is settled. Bit 0 marks the current iteration
// unsettled, bit 1 the next one too.
struct RootState {
  unsigned bits = 0;
  bool Settled() const { return bits == 0; }
  void Settle() { bits = 0; }
  // A new best move, or one that failed high.
  void NewBest() { bits = 1; }
  // The pass failed low: this iteration and the next are unsettled.
  void FailedLow() { bits = 3; }
  // A move is searched again with the full window.
  void Research() { bits |= 1; }
  // The research or the iteration ended: the lowest mark goes.
  void DropMark() { bits &= bits - 1; }
};

// A ranked line of a multi-line search: its root move's score and
// principal variation at the last iteration that completed it.
struct RootLine {
  int depth = 0;  // 0: not searched yet
  int move = 0;   // the root move, with its root flags
  int score = 0;
  int pv_length = 0;
  int pv[66] = {};
};

// One search thread's search records: its counters, principal variation,
// move stack, ply records, ordering history and root window; a helper's
// start from the main thread's root.
struct Worker {
  uint64_t nodes = 0;
  uint64_t tb_hits = 0;  // tablebase probes that answered
  int sel_depth = 0;  // deepest ply reached by the current search
  int time_check_count = 0;
  int stop_search = 0;
  int iteration_depth = 0;
  int pv[65][67] = {};
  int pv_length[66] = {};
  s_move move_stack[MOVE_STACK_SIZE] = {};
  // Plies 0..64 are used; the spare entry takes the record written for the
  // child of the deepest ply.
  PlyInfo ply_info[MAX_PLY] = {};
  // history[stm >> 3][move & 4095]; history_max is never below any
  // counter.
  int history[2][4096] = {};
  int history_max = 0;
  int search_score = 0;
  int root_alpha = -INFINITE_SCORE, root_beta = INFINITE_SCORE;
  int easy_move = 0;
  RootState root_state;
  // Lines ranked in each iteration (1: the best move alone), and the
  // lines of a multi-line search, best first.
  int line_count = 1;
  RootLine lines[MAX_LINES] = {};
  // A helper thread: it never prints, reads input or the clock.
  bool helper = false;
};
// The line at ply becomes move followed by the line of ply + 1.
inline void UpdatePV(Worker &worker, int ply, int move) {
  worker.pv[ply][0] = move;
  int n = worker.pv_length[ply + 1] - ply - 1;
  for (int i = 0; i < n; i++) worker.pv[ply][i + 1] = worker.pv[ply + 1][i];
  worker.pv_length[ply] = worker.pv_length[ply + 1];
}
