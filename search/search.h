// The search: the one dispatch to the node search of the running search,
// and the root search with iterative deepening that calls it.
#pragma once

#include "eval/eval.h"
#include "position/attacks.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/types.h"
#include "search/classic/classic.h"
#include "search/core/limits.h"
#include "search/core/node.h"
#include "search/core/thread.h"
#include "search/core/worker.h"
#include "search/modern/modern.h"

// ---- The node search of the running search ----

inline int SearchNode(Thread &thread, int alpha, int beta, int ply, int depth,
                      int null_ok) {
  switch (thread.search_kind) {
    case SearchKind::CLASSIC:
      break;
    case SearchKind::MODERN:
      return ModernSearch(thread, alpha, beta, ply, depth / ONE_PLY,
                          beta - alpha == 1);
  }
  return AlphaBeta(thread, alpha, beta, ply, depth, null_ok);
}

// ---- Root search and iterative deepening (root.cpp) ----

// Half-width of the aspiration window.
constexpr int aspiration_delta = 100 / 3;

// Best move of the game position (root flags included), searched within
// limits on thread, the engine's main thread. Searches nothing and returns
// 0 when there is no legal move.
int Think(Thread &thread, const SearchLimits &limits);
int AlphaBetaRoot(Thread &thread, s_move *first, s_move *end, int depth);
// One iteration: AlphaBetaRoot, or with worker.line_count > 1 that many
// ranked lines at the front of the list (worker.lines, best first).
int SearchIteration(Thread &thread, s_move *first, s_move *end, int depth);
// After a completed iteration: the list ordered for the next one, the
// line or lines written into the table.
void OrderAfterIteration(Thread &thread, s_move *first, s_move *end, int depth,
                         bool changed);
void PV2Hash(Thread &thread, int depth);
// Window edges after a fail high / a failed pass; *failed tells whether
// this call of AlphaBetaRoot widened before and is set.
int FailHighBeta(int score, int *failed_high);
int FailLowAlpha(int root_alpha, int *failed_low);
