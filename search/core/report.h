// What the search tells the front end: each new best move and the end of
// each pass of an iteration (or, searching several lines, each ranked line
// of an iteration), the root move it starts on, and its result. The front
// ends turn the reports into lines.
#pragma once

#include <cstdint>

struct Thread;

struct SearchReport {
  // LINE: a line of an iteration that ranked several, in rank order.
  // CURRENT_MOVE: the root move the search starts on (move, move_number).
  enum Kind { NEW_BEST, PASS_END, RESULT, LINE, CURRENT_MOVE };
  Kind kind;
  int depth;      // the iteration
  int score;      // of the line, from the side to move's view
  int bound;      // 1: the line failed high, -1: the pass failed low, else 0
  int settled;    // the search's score as it stands
  const int *pv;  // the principal variation, pv_length moves
  int pv_length;
  int sel_depth;  // the deepest ply reached
  uint64_t nodes;  // of every thread
  int elapsed_ms;
  int move;       // RESULT: the move chosen, with its root flags
  int rank = 0;   // LINE: 1 for the best line, 2 for the next...
  int line_count = 0;  // LINE: the lines reported for this iteration
  int move_number = 0;  // CURRENT_MOVE: the move's place in the root list, from 1
};

// Hands a report to the hook, on the main thread; a helper reports nothing.
void Report(Thread &thread, SearchReport::Kind kind, int score, int bound,
            int move = 0);

// Where the running or last search stands, for a front end that asks
// (xboard's stat01): main thread only.
struct SearchProgress {
  int elapsed_ms;
  uint64_t nodes;  // of every thread
  int depth;       // the iteration
  int move;        // the root move being searched, 0 for none
  int move_index;  // its place in the root list, from 0
  int move_count;  // moves in the root list
};
SearchProgress CurrentProgress(Thread &thread);
