// The modern search's quiescence: the table, stand pat, captures that do
// not lose by SEE and can reach alpha, and every evasion in check.
#include <algorithm>

#include "position/movegen.h"
#include "position/see.h"
#include "search/core/engine.h"
#include "search/core/node.h"
#include "search/core/tt.h"
#include "search/modern/modern.h"
#include "search/modern/picker.h"

namespace {

// A capture must be able to bring the stand-pat score this near alpha.
constexpr int DELTA_MARGIN = 200;

}  // namespace

int ModernQuiesce(Thread &thread, int alpha, int beta, int ply) {
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  PlyInfo &info = worker.ply_info[ply];
  const bool pv_node = beta - alpha > 1;
  const bool in_check = info.in_check;
  if (ply >= DEEPEST_PLY) {
    worker.pv_length[ply] = ply;
    return in_check ? 0 : Evaluate(pos, thread.eval, -INFINITE_SCORE,
                                   INFINITE_SCORE, ply);
  }
  if (EnterNode(thread, ply)) return 0;

  // 1. The table: any entry whose bound decides the window.
  int tt_depth = 0, bound = 0, mate_threat = 0, tt_score = 0, tt_move = 0;
  const bool tt_hit = HashProbe(engine.tt, pos, ply, &tt_depth, &bound,
                                &mate_threat, &tt_score, &tt_move);
  if (!tt_hit) tt_move = 0;
  const bool tt_lower = bound == BOUND_LOWER || bound == BOUND_NULL;
  if (tt_hit && !pv_node &&
      (bound == BOUND_EXACT || (tt_lower ? tt_score >= beta
                                         : tt_score <= alpha)))
    return tt_score;

  // 2. Stand pat, outside check.
  int best = -INFINITE_SCORE, stand = -INFINITE_SCORE;
  const int alpha_in = alpha;
  if (!in_check) {
    // The window's lazy exit: only stand pat and the margins read it.
    stand = Evaluate(pos, thread.eval, alpha, beta, ply);
    if (tt_hit && std::abs(tt_score) < MATE_THRESHOLD &&
        (bound == BOUND_EXACT ||
         (tt_lower ? tt_score > stand : tt_score < stand)))
      stand = tt_score;
    if (stand >= beta) return stand;
    alpha = std::max(alpha, stand);
    best = stand;
  }

  // 3. The moves: evasions in check, else the captures and promotions.
  MovePicker picker(thread, ply, tt_move,
                    worker.ply_info[ply - 1].current_move, MovePicker::QUIESCE);
  if (in_check && picker.NoMoves()) return -MATE_SCORE + ply - 1;
  int best_move = 0, m;
  while ((m = picker.Next(false)) != 0) {
    if (!in_check) {
      // 4. Delta and SEE pruning: a capture that cannot reach alpha, or
      // one that loses material.
      if (!Promo(m) && stand + piece_value[Captured(m)] + DELTA_MARGIN <= alpha)
        continue;
    }
    info.current_move = m;
    // The child's table bucket and evaluation entries load during the move.
    if (Kind(m) == KIND_NORMAL)
      PrefetchChild(engine.tt, pos, thread.eval, m, ply, true);
    DoMove(pos, m, ply);
    worker.ply_info[ply + 1].in_check = InCheck(pos);
    const int s = -ModernQuiesce(thread, -beta, -alpha, ply + 1);
    UndoMove(pos, m, ply);
    if (worker.stop_search) return 0;
    if (s > best) {
      best = s;
      if (s > alpha) {
        best_move = m;
        if (pv_node) UpdatePV(worker, ply, m);
        if (s >= beta) break;
        alpha = s;
      }
    }
  }
  if (best == -INFINITE_SCORE) best = alpha;  // every evasion pruned: none is

  // 5. The table entry, at depth 0.
  const int b = best >= beta                      ? BOUND_LOWER
                : pv_node && best > alpha_in ? BOUND_EXACT
                                                  : BOUND_UPPER;
  // A deeper entry of the position stays.
  if (!tt_hit || tt_depth == 0)
    HashStore(engine.tt, pos, ply, 0, b, 0, best, best_move);
  return best;
}
