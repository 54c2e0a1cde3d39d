// The inner search: principal-variation alpha-beta with the table, null
// move, futility pruning, reductions and fractional extensions.
#include <algorithm>
#include <cassert>

#include "base/settings.h"
#include "eval/eval.h"
#include "search/search.h"

unsigned int nodes = 0;
int time_check_count = 0;
int stop_search = 0;
int iteration_depth = 0;
int pv[65][67];
int pv_length[66];

namespace {

}  // namespace

void UpdatePV(int ply, int move) {
  pv[ply][0] = move;
  int n = pv_length[ply + 1] - ply - 1;
  for (int i = 0; i < n; i++) pv[ply][i + 1] = pv[ply + 1][i];
  pv_length[ply] = pv_length[ply + 1];
}

int MateDistance(int score) {
  if (score >= -29999 && score <= 29999) return 0;
  if (score > 30000) return (31001 - score) >> 1;
  return -((score + 31000) >> 1);
}

int CheckExtension(int replies, int full_ext, int after_capture) {
  static const int by_replies[6] = {0, 12, 1, 0, 0, -1};
  int t = by_replies[std::clamp(replies, 1, 5)];
  return (full_ext ? t : t / 2 - 6) + (after_capture ? 1 : 0);
}

int NullReduction(int depth) { return nad >= depth ? 24 : 36; }

int AlphaBeta(int alpha, int beta, int ply, int depth, int null_ok) {
  PlyInfo &info = ply_info[ply];

  // 1. Count the node; the deepest ply stops the search.
  nodes += 1;
  pv_length[ply] = ply;
  if (ply > 63) {
    stop_search = 1;
    return 0;
  }

  // 2. Look at the clock every 1001 nodes.
  if (++time_check_count > 1000) {
    time_check_count = 0;
    CheckTime();
    if (stop_search) return 0;
  }

  // 3. Material balance and null-move reduction.
  int balance = Balance(stm);
  int R = NullReduction(depth);

  // 4. Probe the table.
  int tt_depth = 0, bound = 0, mate_threat = 0, tt_score = 0;
  if (HashProbe(ply, &tt_depth, &bound, &mate_threat, &tt_score,
                &info.hash_move)) {
    // 5. A deep enough entry, or a won mate, may end the node.
    if (tt_depth >= depth || (tt_score > 30000 && bound != BOUND_UPPER)) {
      switch (bound) {
        case BOUND_NULL:
          if (null_ok && tt_score >= beta) return tt_score;
          break;
        case BOUND_LOWER:
          if (tt_score >= beta) return tt_score;
          break;
        case BOUND_UPPER:
          if (tt_score <= alpha) return tt_score;
          break;
        default:  // BOUND_EXACT
          if (alpha < tt_score && tt_score < beta && info.hash_move) {
            pv[ply][0] = info.hash_move;
            pv_length[ply] = ply + 1;
          }
          return tt_score;
      }
    }
    // A null move would very likely fail.
    if (mate_threat || (tt_score < beta && tt_depth >= depth - R &&
                        (bound == BOUND_UPPER || bound == BOUND_EXACT)))
      null_ok = 0;
  } else {
    info.hash_move = 0;
    mate_threat = 0;
  }

  int margin = 0;
  // 6. In check: no null move, no futility.
  if (!info.in_check) {
    // 7. Null move.
    if (null_ok && Pieces(stm) >= 1) {
      // 7.1
      int e = Evaluate(beta - 1, 32767, ply);
      if (e >= beta) {
        // 7.2
        assert(mate_threat == 0);
        info.end = ply_info[ply - 1].end;
        if (depth <= 12 && Pieces(stm) > 3) {
          // 7.3 Last ply: does the opponent threaten anything?
          int need = e - beta;
          DoNull(ply);
          s_move *end = GenCapturesPseudo(info.end, ply + 1);
          bool threat = false;
          for (s_move *p = info.end; p < end && !threat; p++) {
            int m = p->move;
            threat = piece_value[Captured(m)] - piece_value[Mover(m)] >= need ||
                     SEE(m) >= need;
          }
          UndoNull(ply);
          if (!threat) {
            HashStore(ply, depth, BOUND_NULL, mate_threat, e, 0);
            return e;
          }
        } else {
          // 7.4 Search the null move.
          DoNull(ply);
          info.current_move = 0;
          ply_info[ply + 1].in_check = 0;
          ply_info[ply + 1].ext_flags = 0;
          int nd = depth - 12 - R;
          int s = nd <= 0 ? -QuiesceChecks(-beta, 1 - beta, ply + 1, qcd)
                          : -AlphaBeta(-beta, 1 - beta, ply + 1, nd, 0);
          UndoNull(ply);
          if (stop_search) return 0;
          if (s >= beta) {
            HashStore(ply, depth, BOUND_NULL, mate_threat, s, 0);
            return s;
          }
          if (s < -30000) mate_threat = 1;
        }
      }
    }

    // 8. Futility margin.
    int mine = Pieces(stm);
    int ext = info.ext_flags;
    if (depth > 36 || Pieces(stm ^ 8) <= 1) {
      margin = 0;
    } else if (depth <= 12) {
      if (mine > 1)
        margin = alpha >= balance + 300 ? 300 : 0;
      else
        margin = ext == 0 && alpha >= balance + 600 ? 600 : 0;
    } else if (depth <= 24) {
      margin = ext == 0 && alpha >= balance + 600 ? 600 : 0;
    } else if (alpha >= balance + 900 && ext == 0 && mine > 3) {
      depth -= 12;
      margin = 600;
    }
  }

  // 9. Internal iterative deepening.
  if (info.hash_move == 0 && depth > 24 && beta - alpha > 1) {
    AlphaBeta(alpha, beta, ply, depth - 24, 0);
    if (stop_search) return 0;
    HashProbe(ply, &tt_depth, &bound, &mate_threat, &tt_score, &info.hash_move);
  }

  // 10. Extensions are halved near the root and beyond the nominal depth.
  int full_ext = ply >= 3 && ply <= iteration_depth;

  int best = -32767, best_move = 0, pruned = 0, i = 0;
  int a = alpha, child_beta = beta;
  int prev_move = ply_info[ply - 1].current_move;
  info.stage = STAGE_START;
  int m;
  while ((m = NextMove(ply)) != 0) {
    PlyInfo &child = ply_info[ply + 1];
    int s;
    // 1. Make the move.
    i += 1;
    info.current_move = m;
    int draw = DoMoveCheckDraw(m, ply);
    if (draw) {
      // 2. A draw by rule ends the line.
      s = draw_score;
      pv_length[ply + 1] = ply + 1;
    } else {
      PrefetchBucket();
      // 3. Check.
      int check = InCheck();
      child.in_check = check;
      int mover_balance = Balance(stm ^ 8);

      // 4. Futility pruning of quiet null-window moves.
      if (margin > 0 && !check && child_beta == a + 1 &&
          a > margin + mover_balance) {
        UndoMove(m, ply);
        pruned = 1;
        continue;
      }

      // 5. Depth change P and the child's flags f.
      int P, f = 0;
      if (check) {
        child.end = GenEvasions(info.end, ply + 1);
        int n = int(child.end - info.end);
        if (n == 0) {  // mate
          s = 30999 - ply;
          UndoMove(m, ply);
          HashStore(ply, depth, BOUND_EXACT, mate_threat, s, m);
          if (a < s && s < beta) {
            pv_length[ply] = ply + 1;
            pv[ply][0] = m;
          }
          return s;
        }
        P = CheckExtension(n, full_ext, Captured(prev_move) != 0);
      } else {
        P = -12;
        int captured = Captured(m);
        if (captured && (captured & 7) != 1 &&
            !(info.ext_flags & EXT_RECAPTURE) && To(m) == To(prev_move) &&
            piece_value[Captured(prev_move)] == piece_value[captured]) {
          f = EXT_RECAPTURE;
          P = full_ext ? 0 : -6;
        }
        if (mate_threat && Balance(stm) < 200) P += full_ext ? 8 : 4;
        int rank = Rank(To(m));
        if ((Mover(m) & 7) == 1 && (rank == 6 || rank == 1)) {
          f |= EXT_PAWN7;
          P += full_ext ? 8 : 4;
        }
        P = std::min(P, 0);
      }

      // 6. Reductions.
      if (i > 15 && f == 0 && alpha < mover_balance + 100 && a == alpha &&
          depth > 12 && Pieces(stm) > 1 && ply > 1 && !info.ext_flags &&
          !ply_info[ply - 2].ext_flags) {
        P = -24;
      } else if (!Captured(m) && !check && i > 2 && Threatened(To(m))) {
        P -= 8;
      }

      // 7. Search the child.
      child.ext_flags = f;
      if (depth + P <= 0)
        s = -QuiesceChecks(-child_beta, -a, ply + 1, qcd);
      else
        s = -AlphaBeta(-child_beta, -a, ply + 1, depth + P, 1);

      // 8. Search again with the full window.
      if (s > a && i > 1 && (P < -12 || s < beta)) {
        if (stop_search) {
          UndoMove(m, ply);
          return 0;
        }
        // A quiescence child in check keeps only part of its evasions.
        if (check) child.end = GenEvasions(info.end, ply + 1);
        int d = P < -12 ? depth - 12 : depth + P;
        if (d <= 0)
          s = -QuiesceChecks(-beta, -a, ply + 1, qcd);
        else
          s = -AlphaBeta(-beta, -a, ply + 1, d, 1);
      }
    }

    // 9. Unmake.
    UndoMove(m, ply);
    if (stop_search) return 0;

    // 10. New best, new alpha or a cut-off.
    if (s > best) {
      if (s > a) {
        if (s >= beta) {
          HashStore(ply, depth, BOUND_LOWER, mate_threat, s, m);
          UpdateHistory(m, ply, depth);
          return s;
        }
        UpdatePV(ply, m);
        best = s;
        best_move = m;
        a = s;
      } else {
        best = s;
      }
    }
    // 11. Null window for the moves that follow.
    child_beta = a + 1;
  }

  // Node exit.
  if (best_move) {
    HashStore(ply, depth, BOUND_EXACT, mate_threat, best, best_move);
    UpdateHistory(best_move, ply, depth);
    return best;
  }
  if (i == 0) return draw_score;  // stalemate
  if (pruned) best = a;
  HashStore(ply, depth, BOUND_UPPER, mate_threat, best, 0);
  return best;
}
