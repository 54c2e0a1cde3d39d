// The modern node search: principal-variation search with the pruning,
// reductions, extensions and histories of today's strong engines, and its
// quiescence search. Depth is counted in whole plies.
#pragma once

#include "position/types.h"

struct Thread;

// The deepest ply a node searches at; beyond it the static score stands.
constexpr int DEEPEST_PLY = 62;

// Moves that change the material: captures and promotions.
inline bool Tactical(int m) { return Captured(m) != 0 || Promo(m) != 0; }

// The node search at ply (>= 1) to depth plies; cut_node: a fail high is
// expected.
int ModernSearch(Thread &thread, int alpha, int beta, int ply, int depth,
                 bool cut_node);
int ModernQuiesce(Thread &thread, int alpha, int beta, int ply);

// The late-move reduction of the n-th move (from 1) at depth plies, in
// plies: the table of log(depth) * log(n).
int LateMoveReduction(int depth, int n);
// Between iterations: whether to stop after used percent of the time
// target, with the best move unchanged for stable iterations and the score
// drop since the last iteration.
bool ModernTimeUp(int used_percent, int stable_iterations, int score_drop);
// The history bonus for a move that cut off at depth plies.
int HistoryBonus(int depth);
