// The modern node search: principal-variation search with table cut-offs,
// static-evaluation pruning, null move, late-move reductions and pruning,
// singular extensions and move histories.
#include <algorithm>
#include <array>
#include <cmath>

#include "position/game.h"
#include "position/movegen.h"
#include "position/see.h"
#include "search/core/engine.h"
#include "search/core/node.h"
#include "search/core/tablebase.h"
#include "search/core/tt.h"
#include "search/modern/modern.h"
#include "search/modern/picker.h"

namespace {


// Weights of the pruning steps, in centipawns unless named otherwise.
constexpr int RAZOR_MARGIN = 250;        // per ply of depth
constexpr int RAZOR_DEPTH = 3;
constexpr int RFP_MARGIN = 80;           // per ply of depth
constexpr int RFP_DEPTH = 8;
constexpr int NULL_MIN_DEPTH = 3;
constexpr int NULL_VERIFY_DEPTH = 12;
constexpr int NULL_MARGIN_STEP = 200;    // one more ply of reduction each
constexpr int IIR_DEPTH = 4;
constexpr int FUTILITY_BASE = 100;
constexpr int FUTILITY_PER_PLY = 100;
constexpr int FUTILITY_DEPTH = 8;
constexpr int HISTORY_PRUNE_DEPTH = 4;
constexpr int HISTORY_PRUNE_PER_PLY = 4000;
constexpr int SEE_QUIET_PER_PLY2 = 30;   // per square of the reduced depth
constexpr int SEE_QUIET_DEPTH = 6;
constexpr int SEE_CAPTURE_PER_PLY = 100;
constexpr int SINGULAR_DEPTH = 8;
constexpr int SINGULAR_TT_SLACK = 3;     // plies the entry may lack
constexpr int SINGULAR_MARGIN = 2;       // per ply of depth
constexpr int DOUBLE_EXT_MARGIN = 20;
constexpr int LMR_MIN_DEPTH = 3;
constexpr int LMR_HISTORY_DIVISOR = 8000;
// The time rule: the share of the time target an iteration may start
// after, and the score drops that stretch it.
constexpr int TIME_SOFT_PERCENT = 60;
constexpr int TIME_DROP_MIN = 20;
constexpr int TIME_DROP_MAX = 100;

// LateMoveReduction's table, in plies times 1024.
struct ReductionTable {
  std::array<std::array<int, 64>, 64> r{};
  ReductionTable() {
    for (int d = 1; d < 64; d++)
      for (int n = 1; n < 64; n++)
        r[d][n] = int(1024 * (0.75 + std::log(d) * std::log(n) / 2.25));
  }
};
const ReductionTable reductions;

}  // namespace

int LateMoveReduction(int depth, int n) {
  return reductions.r[std::min(depth, 63)][std::min(n, 63)] / 1024;
}

bool ModernTimeUp(int used_percent, int stable_iterations, int score_drop) {
  if (used_percent == 0) return false;  // no clock
  // A settled best move needs less time, a new one or a falling score more.
  double factor = 1.3 - 0.1 * std::min(stable_iterations, 6);
  if (score_drop > TIME_DROP_MIN)
    factor *= 1.0 + std::min(score_drop, TIME_DROP_MAX) / 200.0;
  return used_percent >= int(TIME_SOFT_PERCENT * factor);
}

int HistoryBonus(int depth) { return std::min(300 * depth - 250, 2500); }

int ModernSearch(Thread &thread, int alpha, int beta, int ply, int depth,
                 bool cut_node) {
  if (depth <= 0) return ModernQuiesce(thread, alpha, beta, ply);
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  ModernState &ms = thread.modern;
  ModernPly &here = ms.stack[ply];
  PlyInfo &info = worker.ply_info[ply];
  const bool pv_node = beta - alpha > 1;
  const int excluded = here.excluded;

  // 1. Count the node and poll; past the deepest ply the static score
  // stands. The parent has told whether the side to move is in check.
  const bool in_check = info.in_check;
  if (ply >= DEEPEST_PLY) {
    worker.pv_length[ply] = ply;
    return in_check ? 0 : Evaluate(pos, thread.eval, -INFINITE_SCORE,
                                   INFINITE_SCORE, ply);
  }
  if (EnterNode(thread, ply)) return 0;

  // 2. Mate distance: no line from here beats a mate already found nearer
  // the root (a mate given from ply scores MATE_SCORE - ply).
  alpha = std::max(alpha, -MATE_SCORE + ply - 1);
  beta = std::min(beta, MATE_SCORE - ply);
  if (alpha >= beta) return alpha;

  // 3. Probe the table; outside the principal variation an entry deep
  // enough whose bound decides the window ends the node.
  int tt_depth = 0, bound = 0, mate_threat = 0, tt_score = 0, tt_move = 0;
  const bool tt_hit =
      excluded == 0 && HashProbe(engine.tt, pos, ply, &tt_depth, &bound,
                                 &mate_threat, &tt_score, &tt_move);
  if (!tt_hit) tt_move = 0;
  const bool tt_lower = bound == BOUND_LOWER || bound == BOUND_NULL;
  if (tt_hit && !pv_node && tt_depth >= depth * ONE_PLY &&
      (bound == BOUND_EXACT || (tt_lower ? tt_score >= beta
                                         : tt_score <= alpha)))
    return tt_score;

  // 4. Tablebases: a result that decides the window ends the node, a won
  // one is a floor for a principal-variation node.
  int tb_floor = -INFINITE_SCORE;
  if (engine.tb_use.men && excluded == 0 &&
      depth * ONE_PLY >= engine.tb_use.depth) {
    int wdl;
    if (ProbeWdl(thread, ply, &wdl)) {
      worker.tb_hits++;
      const int s = TablebaseScore(engine, wdl, ply);
      const int b = s >= TB_WIN_THRESHOLD    ? BOUND_LOWER
                    : s <= -TB_WIN_THRESHOLD ? BOUND_UPPER
                                             : BOUND_EXACT;
      if (b == BOUND_EXACT || (b == BOUND_LOWER ? s >= beta : s <= alpha)) {
        HashStore(engine.tt, pos, ply, (depth + 6) * ONE_PLY, b, 0, s, 0);
        return s;
      }
      if (b == BOUND_LOWER && pv_node) {
        tb_floor = s;
        alpha = std::max(alpha, s);
      }
    }
  }

  // 5. Static evaluation, sharpened by the table's bound where it points
  // the same way; improving: above the score two plies back.
  int eval = -INFINITE_SCORE;
  if (!in_check) {
    if (excluded)
      eval = here.static_eval;
    else
      eval = here.static_eval =
          Evaluate(pos, thread.eval, -INFINITE_SCORE, INFINITE_SCORE, ply);
    if (tt_hit && std::abs(tt_score) < TB_WIN_THRESHOLD &&
        (bound == BOUND_EXACT ||
         (tt_lower ? tt_score > eval : tt_score < eval)))
      eval = tt_score;
  } else {
    here.static_eval = -INFINITE_SCORE;
  }
  // Near the root, with nothing to compare, the node counts as improving.
  const bool improving =
      !in_check && (ply < 3 || ms.stack[ply - 2].static_eval == -INFINITE_SCORE ||
                    here.static_eval > ms.stack[ply - 2].static_eval);
  ms.stack[ply + 1].killers[0] = ms.stack[ply + 1].killers[1] = 0;
  const int prev_move = worker.ply_info[ply - 1].current_move;

  if (!in_check && !pv_node && excluded == 0) {
    // 6. Razoring: far below alpha near the leaves, only captures can
    // save the node, and quiescence tells.
    if (depth <= RAZOR_DEPTH && eval + RAZOR_MARGIN * depth < alpha) {
      const int s = ModernQuiesce(thread, alpha, alpha + 1, ply);
      if (s <= alpha) return s;
    }
    // 7. Reverse futility: so far above beta that no reply within the
    // margin brings it back.
    if (depth <= RFP_DEPTH && eval - RFP_MARGIN * (depth - improving) >= beta &&
        eval < TB_WIN_THRESHOLD)
      return eval;
    // 8. Null move: a pass that still holds beta means a move will; not
    // without pieces (zugzwang), nor twice running.
    if (depth >= NULL_MIN_DEPTH && eval >= beta && prev_move != 0 &&
        ply >= ms.null_min_ply && Pieces(pos, pos.stm) >= 1 &&
        beta > -TB_WIN_THRESHOLD) {
      const int R = 3 + depth / 3 +
                    std::min((eval - beta) / NULL_MARGIN_STEP, 3);
      info.end = worker.ply_info[ply - 1].end;
      info.current_move = 0;
      worker.ply_info[ply + 1].in_check = 0;
      DoNull(pos, ply);
      int s = -ModernSearch(thread, -beta, 1 - beta, ply + 1, depth - R,
                            !cut_node);
      UndoNull(pos, ply);
      if (worker.stop_search) return 0;
      if (s >= beta) {
        if (s >= TB_WIN_THRESHOLD) s = beta;
        if (depth < NULL_VERIFY_DEPTH) return s;
        // 8.1 Verification at depth: the same search without null moves
        // for the side to move, against zugzwang.
        ms.null_min_ply = ply + 3 * (depth - R) / 4;
        const int v = ModernSearch(thread, beta - 1, beta, ply, depth - R,
                                   false);
        ms.null_min_ply = 0;
        if (worker.stop_search) return 0;
        if (v >= beta) return s;
      }
    }
  }

  // 9. Internal iterative reduction: without a table move the node is
  // likely new and not worth its full depth.
  if ((pv_node || cut_node) && depth >= IIR_DEPTH && tt_move == 0) depth--;

  // 10. The moves, scored for the picker.
  MovePicker picker(thread, ply, tt_move, prev_move, MovePicker::MAIN);
  if (picker.NoMoves()) {
    if (excluded) return alpha;
    return in_check ? -MATE_SCORE + ply - 1 : draw_score;
  }
  const bool tt_move_listed = picker.TableMoveListed();
  if (!tt_move_listed) tt_move = 0;
  const bool tt_capture = tt_move && Tactical(tt_move);

  // 11. Singular extension: when every other move falls well short of the
  // table move's score, the table move is searched deeper; when even the
  // others beat beta, the node fails high at once (multi-cut); a table
  // move that is not singular but already fails high is searched less.
  int singular_ext = 0;
  if (tt_move && depth >= SINGULAR_DEPTH && excluded == 0 && tt_hit &&
      (bound == BOUND_LOWER || bound == BOUND_EXACT) &&
      tt_depth >= (depth - SINGULAR_TT_SLACK) * ONE_PLY &&
      std::abs(tt_score) < TB_WIN_THRESHOLD &&
      ply < 2 * worker.iteration_depth) {
    const int sbeta = tt_score - SINGULAR_MARGIN * depth;
    // The test searches this ply again: its list goes behind this one.
    s_move *const parent_end = worker.ply_info[ply - 1].end;
    s_move *const end = info.end;
    worker.ply_info[ply - 1].end = end;
    here.excluded = tt_move;
    const int s = ModernSearch(thread, sbeta - 1, sbeta, ply, (depth - 1) / 2,
                               cut_node);
    here.excluded = 0;
    worker.ply_info[ply - 1].end = parent_end;
    info.end = end;
    info.in_check = in_check;
    if (worker.stop_search) return 0;
    if (s < sbeta)
      singular_ext = !pv_node && s < sbeta - DOUBLE_EXT_MARGIN ? 2 : 1;
    else if (sbeta >= beta)
      return sbeta;
    else if (tt_score >= beta)
      singular_ext = -1;
    else if (cut_node)
      singular_ext = -1;
  }

  int best = -INFINITE_SCORE, best_move = 0, move_count = 0;
  int a = alpha;
  bool skip_quiets = false;
  int quiets[64], quiet_count = 0;
  int captures[32], capture_count = 0;
  const int lmp_limit = (3 + depth * depth) / (2 - improving);
  for (;;) {
    const int m = picker.Next(skip_quiets);
    if (m == 0) break;
    if (m == excluded) continue;
    // The child's table bucket and evaluation entries load while the move
    // is weighed and made.
    if (Kind(m) == KIND_NORMAL)
      PrefetchChild(engine.tt, pos, thread.eval, m, ply, true);
    const bool quiet = !Tactical(m);
    move_count++;
    const int history = quiet ? picker.QuietHistory(m) : 0;

    // 12. Pruning at low depth, once a move has kept the node from mate.
    if (best > -TB_WIN_THRESHOLD && Pieces(pos, pos.stm) >= 1) {
      // 12.1 Late-move pruning: the quiet moves this late seldom matter.
      if (move_count >= lmp_limit) skip_quiets = true;
      const int lmr_depth =
          std::max(depth - 1 - LateMoveReduction(depth, move_count), 0);
      // A check is pruned only as a capture is, by a loss beyond its depth.
      const bool checks = !Plain(m) || GivesCheck(pos, m);
      if (quiet && !checks) {
        // 12.2 Futility: far enough below alpha that a quiet move will
        // not lift it.
        if (!in_check && lmr_depth <= FUTILITY_DEPTH &&
            eval + FUTILITY_BASE + FUTILITY_PER_PLY * lmr_depth <= a) {
          skip_quiets = true;
          continue;
        }
        // 12.3 History: quiet moves that kept failing.
        if (lmr_depth < HISTORY_PRUNE_DEPTH &&
            history < -HISTORY_PRUNE_PER_PLY * depth)
          continue;
        // 12.4 SEE: a quiet move that loses material at low depth.
        if (lmr_depth <= SEE_QUIET_DEPTH && !picker.QuietLandsSafe(m) &&
            !SeeAtLeast(pos, m, -SEE_QUIET_PER_PLY2 * lmr_depth * lmr_depth))
          continue;
      } else if (((quiet && !picker.QuietLandsSafe(m)) ||
                  picker.CaptureLoses()) &&
                 !SeeAtLeast(pos, m, -SEE_CAPTURE_PER_PLY * depth)) {
        // 12.5 SEE: a capture that loses too much.
        continue;
      }
    }

    // 13. Extensions: the singular table move, a check.
    int ext = m == tt_move ? singular_ext : 0;

    // 14. Make the move; a draw by rule ends the line.
    info.current_move = m;
    PlyInfo &child = worker.ply_info[ply + 1];
    int s;
    const int draw = DoMoveCheckDraw(pos, engine.game, m, ply);
    if (draw) {
      s = draw_score;
      worker.pv_length[ply + 1] = ply + 1;
    } else {
      const bool gives_check = InCheck(pos);
      if (gives_check && ext == 0) ext = 1;
      child.in_check = gives_check;
      const int new_depth = depth - 1 + ext;

      // 15. Late-move reductions: late moves searched shallower with a
      // null window, again at full depth when they beat alpha.
      if (depth >= LMR_MIN_DEPTH && move_count > 1 + pv_node &&
          (quiet || !picker.CaptureGood())) {
        int r = LateMoveReduction(depth, move_count);
        r += !pv_node;
        r += !improving;
        r += cut_node ? 2 : 0;
        r += tt_capture;
        r -= gives_check;
        if (quiet) {
          r -= history / LMR_HISTORY_DIVISOR;
          if (picker.IsKillerOrCounter(m)) r--;
        }
        const int d = std::clamp(new_depth - r, 1, new_depth + 1);
        s = -ModernSearch(thread, -a - 1, -a, ply + 1, d, true);
        if (s > a && d < new_depth)
          s = -ModernSearch(thread, -a - 1, -a, ply + 1, new_depth,
                            !cut_node);
      } else if (!pv_node || move_count > 1) {
        s = -ModernSearch(thread, -a - 1, -a, ply + 1, new_depth, !cut_node);
      } else {
        s = 0;  // set below
      }
      // 16. Principal variation: the first move, and any that beat alpha,
      // with the full window.
      if (pv_node && (move_count == 1 || (s > a && s < beta)))
        s = -ModernSearch(thread, -beta, -a, ply + 1, new_depth, false);
    }
    UndoMove(pos, m, ply);
    if (worker.stop_search) return 0;

    // 17. New best, new alpha or a cut-off.
    if (s > best) {
      best = s;
      if (s > a) {
        best_move = m;
        if (pv_node) UpdatePV(worker, ply, m);
        if (s >= beta) break;
        a = s;
      }
    }
    if (m != best_move) {
      if (quiet && quiet_count < 64)
        quiets[quiet_count++] = m;
      else if (!quiet && capture_count < 32)
        captures[capture_count++] = m;
    }
  }

  // 18. Node exit: histories for a cut-off, the table entry.
  if (move_count == 0 && excluded) return alpha;
  if (best == -INFINITE_SCORE)  // every move pruned
    best = a;
  if (best >= beta && best_move) {
    picker.UpdateHistories(best_move, depth, quiets, quiet_count, captures,
                           capture_count);
  }
  if (best < tb_floor) {
    HashStore(engine.tt, pos, ply, depth * ONE_PLY, BOUND_EXACT, 0, tb_floor,
              0);
    return tb_floor;
  }
  if (excluded == 0) {
    const int b = best >= beta                ? BOUND_LOWER
                  : pv_node && best_move != 0 ? BOUND_EXACT
                                              : BOUND_UPPER;
    HashStore(engine.tt, pos, ply, depth * ONE_PLY, b, 0, best,
              best_move);
  }
  return best;
}
