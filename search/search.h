// The search: quiescence, alpha-beta with its pruning and extension rules,
// and the root search with iterative deepening.
#pragma once

#include "eval/eval.h"
#include "position/attacks.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/types.h"
#include "search/limits.h"
#include "search/worker.h"

// ---- Node entry (alphabeta.cpp, quiesce.cpp) ----

// Main thread, at every clock interval: CheckTime, and a stop once a helper
// has completed the deepest iteration. Helper thread: publishes its node
// count and takes over the main thread's stop (threads.cpp).
void MainPoll();
void HelperPoll();

// The first steps of every node of both searches: count it, note the ply
// reached, and every 1001 nodes poll (the clock and the input only on the
// main thread). true when the search stops here; the node then returns 0.
[[gnu::always_inline]] inline bool EnterNode(int ply) {
  worker.nodes += 1;
  if (ply > worker.sel_depth) worker.sel_depth = ply;
  worker.pv_length[ply] = ply;
  if (ply > 63) {
    worker.stop_search = 1;
    return true;
  }
  if (++worker.time_check_count > 1000) {
    worker.time_check_count = 0;
    if (worker.helper)
      HelperPoll();
    else
      MainPoll();
    if (worker.stop_search) return true;
  }
  return false;
}

// ---- Quiescence search (quiesce.cpp) ----

int Quiesce(int alpha, int beta, int ply);
int QuiesceChecks(int alpha, int beta, int ply, int checks);

// ---- Alpha-beta search (alphabeta.cpp) ----

int AlphaBeta(int alpha, int beta, int ply, int depth, int null_ok);

// ---- Root search and iterative deepening (root.cpp) ----

extern int aspiration_delta;

// Best move of the game position (root flags included), searched within
// limits. Searches nothing and returns 0 when there is no legal move.
int Think(const SearchLimits &limits);
int AlphaBetaRoot(s_move *first, s_move *end, int depth);
// One iteration: AlphaBetaRoot, or with worker.line_count > 1 that many
// ranked lines at the front of the list (worker.lines, best first).
int SearchIteration(s_move *first, s_move *end, int depth);
// After a completed iteration: the list ordered for the next one, the
// line or lines written into the table.
void OrderAfterIteration(s_move *first, s_move *end, int depth, bool changed);
void PV2Hash(int depth);
// Window edges after a fail high / a failed pass; *failed tells whether
// this call of AlphaBetaRoot widened before and is set.
int FailHighBeta(int score, int *failed_high);
int FailLowAlpha(int root_alpha, int *failed_low);

