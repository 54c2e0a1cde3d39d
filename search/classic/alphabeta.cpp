// The inner search: principal-variation alpha-beta with the table, null
// move, futility pruning, reductions and fractional extensions.
#include <algorithm>
#include <cassert>

#include "position/game.h"
#include "position/movegen.h"
#include "position/see.h"
#include "search/classic/rules.h"
#include "search/core/engine.h"
#include "search/core/order.h"
#include "search/classic/classic.h"
#include "search/core/node.h"
#include "search/core/tablebase.h"
#include "search/core/tt.h"

int AlphaBeta(Thread &thread, int alpha, int beta, int ply, int depth,
              int null_ok) {
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  EvalState &eval_state = thread.eval;
  PlyInfo &info = worker.ply_info[ply];

  // 1-2. Count the node and poll every 1001 nodes; the deepest ply or a
  // stop ends the search.
  if (EnterNode(thread, ply)) return 0;

  // 3. Material balance and null-move reduction.
  int balance = Balance(pos, pos.stm);
  int R = NullReduction(engine.settings.nad, depth);

  // 4. Probe the table.
  int tt_depth = 0, bound = 0, mate_threat = 0, tt_score = 0;
  if (HashProbe(engine.tt, pos, ply, &tt_depth, &bound, &mate_threat, &tt_score,
                &info.hash_move)) {
    // 5. Table cut-off: a deep enough entry, or a won mate, may end the
    // node. Safe because the stored search went at least as deep (a mate
    // holds at any depth) and its bound already decides this window.
    if (tt_depth >= depth ||
        (tt_score > MATE_THRESHOLD && bound != BOUND_UPPER)) {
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
            worker.pv[ply][0] = info.hash_move;
            worker.pv_length[ply] = ply + 1;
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

  // 5.1 Tablebases: right after a capture or pawn move, with few enough
  // men, the tables know the result. A result that decides the window ends
  // the node; a won one below beta is a floor for the search (a mate may
  // still be found above it), a lost one ends the node at once where the
  // window is open, as no search can do better.
  int tb_floor = -INFINITE_SCORE;
  if (engine.tb_use.men && depth >= engine.tb_use.depth) {
    int wdl;
    if (ProbeWdl(thread, ply, &wdl)) {
      worker.tb_hits++;
      const int s = TablebaseScore(engine, wdl, ply);
      const int b = s >= TB_WIN_THRESHOLD    ? BOUND_LOWER
                    : s <= -TB_WIN_THRESHOLD ? BOUND_UPPER
                                             : BOUND_EXACT;
      const bool pv_node = beta - alpha > 1;
      if (b == BOUND_EXACT || (b == BOUND_LOWER ? s >= beta : s <= alpha) ||
          (b == BOUND_UPPER && pv_node)) {
        HashStore(engine.tt, pos, ply, depth + 6 * ONE_PLY,
                  b == BOUND_UPPER && pv_node ? BOUND_EXACT : b, 0, s, 0);
        return s;
      }
      if (b == BOUND_LOWER && pv_node) {
        tb_floor = s;
        alpha = std::max(alpha, s);
      }
    }
  }

  int margin = 0;
  // 6. In check: no null move, no futility.
  if (!info.in_check) {
    // 7. Null move. Safe outside zugzwang: passing is seldom better than
    // the best move, so a pass that still holds beta means a move will; it
    // is not tried without pieces (where zugzwang lives), nor twice running.
    if (null_ok && Pieces(pos, pos.stm) >= 1) {
      // 7.1 Only where the static score already holds beta.
      int e = Evaluate(pos, eval_state, beta - 1, INFINITE_SCORE, ply);
      if (e >= beta) {
        // 7.2 The null move's list starts where the parent's ended.
        assert(mate_threat == 0);
        info.end = worker.ply_info[ply - 1].end;
        if (depth <= ONE_PLY && Pieces(pos, pos.stm) > 3) {
          // 7.3 Null-move threat test at the last ply: a one-ply search
          // after the pass would see little beyond the opponent's captures,
          // so when none of them wins back the surplus e - beta the pass
          // holds without a search.
          int need = e - beta;
          DoNull(pos, ply);
          s_move *end = GenCapturesPseudo(pos, info.end, ply + 1);
          bool threat = false;
          for (s_move *p = info.end; p < end && !threat; p++) {
            int m = p->move;
            threat = piece_value[Captured(m)] - piece_value[Mover(m)] >= need ||
                     (SeeCeiling(m) >= need && SEE(pos, m) >= need);
          }
          UndoNull(pos, ply);
          if (!threat) {
            HashStore(engine.tt, pos, ply, depth, BOUND_NULL, mate_threat, e,
                      0);
            return e;
          }
        } else {
          // 7.4 Search the null move, R beyond the ply it passes.
          DoNull(pos, ply);
          info.current_move = 0;
          worker.ply_info[ply + 1].in_check = 0;
          worker.ply_info[ply + 1].ext_flags = 0;
          int nd = depth - ONE_PLY - R;
          int s = nd <= 0 ? -QuiesceChecks(thread, -beta, 1 - beta, ply + 1,
                                           engine.settings.qcd)
                          : -AlphaBeta(thread, -beta, 1 - beta, ply + 1, nd, 0);
          UndoNull(pos, ply);
          if (worker.stop_search) return 0;
          if (s >= beta) {
            HashStore(engine.tt, pos, ply, depth, BOUND_NULL, mate_threat, s,
                      0);
            return s;
          }
          if (s < -MATE_THRESHOLD) mate_threat = 1;
        }
      }
    }

    // 8. Futility margin. Safe because a quiet move seldom shifts the
    // balance by more than the margin, so near the leaves a move that
    // leaves it that far below alpha will not raise alpha; a node far below
    // alpha three plies from the leaves is searched a ply shallower.
    margin = FutilityMargin(depth, alpha, balance, Pieces(pos, pos.stm),
                            Pieces(pos, pos.stm ^ 8), info.ext_flags);
    if (margin && depth > 2 * ONE_PLY) depth -= ONE_PLY;
  }

  // 9. Internal iterative deepening: a shallow search finds a move to try
  // first. Safe, for it only orders moves; its result is discarded.
  if (info.hash_move == 0 && depth > 2 * ONE_PLY && beta - alpha > 1) {
    AlphaBeta(thread, alpha, beta, ply, depth - 2 * ONE_PLY, 0);
    if (worker.stop_search) return 0;
    HashProbe(engine.tt, pos, ply, &tt_depth, &bound, &mate_threat, &tt_score,
              &info.hash_move);
  }

  // 10. Extensions are halved near the root and beyond the nominal depth.
  int full_ext = ply >= 3 && ply <= worker.iteration_depth;

  int best = -INFINITE_SCORE, best_move = 0, pruned = 0, i = 0;
  int a = alpha, child_beta = beta;
  int prev_move = worker.ply_info[ply - 1].current_move;
  info.stage = STAGE_START;
  // Step 14 prunes quiet moves while this holds.
  bool futile = margin > 0 && child_beta == a + 1 && a > margin + balance;
  ReductionFacts r;
  r.depth = depth;
  r.ply = ply;
  r.ext_marks =
      ply > 1 ? info.ext_flags | worker.ply_info[ply - 2].ext_flags : 0;
  int m;
  while ((m = NextMove(thread, ply)) != 0) {
    PlyInfo &child = worker.ply_info[ply + 1];
    int s;
    // 11. Make the move.
    i += 1;
    info.current_move = m;
    // A plain move that step 14 would prune is decided unmade: it keeps
    // the balance, and it neither checks nor draws.
    if (futile && Plain(m) && !GivesCheck(pos, m) &&
        PlainMoveNoDraw(pos, engine.game, m, ply)) {
      child.in_check = 0;
      pruned = 1;
      continue;
    }
    // The next child's entries load while this move is searched; quiet
    // ones only where step 14 would not prune them.
    if (const int next = PeekMove(thread, ply);
        next && Kind(next) == KIND_NORMAL && (!futile || Captured(next)))
      PrefetchChild(engine.tt, pos, eval_state, next, ply, depth > ONE_PLY);
    int draw = DoMoveCheckDraw(pos, engine.game, m, ply);
    if (draw) {
      // 12. A draw by rule ends the line.
      s = draw_score;
      worker.pv_length[ply + 1] = ply + 1;
    } else {
      PrefetchBucket(engine.tt, pos);
      PrefetchEvaluation(pos, eval_state);
      // 13. Check.
      int check = InCheck(pos);
      child.in_check = check;
      int mover_balance = Balance(pos, pos.stm ^ 8);

      // 14. Futility pruning of quiet null-window moves, by the margin of
      // step 8; the node then reports alpha as an upper bound.
      if (margin > 0 && !check && child_beta == a + 1 &&
          a > margin + mover_balance) {
        UndoMove(pos, m, ply);
        pruned = 1;
        continue;
      }

      // 15. Depth change P and the child's flags f.
      int P, f = 0;
      if (check) {
        // 15.1 Checks: the evasions tell mate and size the extension.
        child.end = GenEvasions(pos, info.end, ply + 1);
        int n = int(child.end - info.end);
        if (n == 0) {  // mate
          s = MATE_SCORE - ply;
          UndoMove(pos, m, ply);
          HashStore(engine.tt, pos, ply, depth, BOUND_EXACT, mate_threat, s, m);
          if (a < s && s < beta) {
            worker.pv_length[ply] = ply + 1;
            worker.pv[ply][0] = m;
          }
          return s;
        }
        P = CheckExtension(n, full_ext, Captured(prev_move) != 0);
      } else {
        // 15.2 Recaptures, mate threats and pawns to the seventh.
        P = -ONE_PLY;
        int captured = Captured(m);
        if (captured && PieceKind(captured) != PAWN &&
            !(info.ext_flags & EXT_RECAPTURE) && To(m) == To(prev_move) &&
            piece_value[Captured(prev_move)] == piece_value[captured]) {
          f = EXT_RECAPTURE;
          P = full_ext ? 0 : -ONE_PLY / 2;
        }
        if (mate_threat && Balance(pos, pos.stm) < 200) P += full_ext ? 8 : 4;
        int rank = Rank(To(m));
        if (PieceKind(Mover(m)) == PAWN && (rank == 6 || rank == 1)) {
          f |= EXT_PAWN7;
          P += full_ext ? 8 : 4;
        }
        P = std::min(P, 0);
      }

      // 16. Reductions. The late-move reduction is safe because the
      // picker hands out the likely best moves first, and a reduced move
      // that beats alpha is searched again at full depth (step 18). A quiet
      // move to a square where it stands en prise rarely holds, so it loses
      // a fraction of a ply.
      r.moves_tried = i;
      r.flags = f;
      r.alpha_raised = a != alpha;
      r.alpha_gap = alpha - mover_balance;
      r.foe_pieces = Pieces(pos, pos.stm);
      r.quiet = !Captured(m) && !check;
      // Looked up only where it counts: a quiescence child is one either
      // way, so there the threat waits until the child beats alpha and the
      // threat decides the search again.
      bool threat_unknown = r.quiet && i > 2 && !LateMoveReduced(r);
      r.threatened = 0;
      if (threat_unknown && depth + P > 0) {
        r.threatened = Threatened(pos, To(m));
        threat_unknown = false;
      }
      P = Reduction(P, r);

      // 17. Search the child.
      child.ext_flags = f;
      if (depth + P <= 0)
        s = -QuiesceChecks(thread, -child_beta, -a, ply + 1,
                           engine.settings.qcd);
      else
        s = -AlphaBeta(thread, -child_beta, -a, ply + 1, depth + P, 1);

      // 18. Search again with the full window.
      if (s > a && i > 1 && threat_unknown) {
        r.threatened = Threatened(pos, To(m));
        P = Reduction(P, r);
      }
      if (s > a && i > 1 && (P < -ONE_PLY || s < beta)) {
        if (worker.stop_search) {
          UndoMove(pos, m, ply);
          return 0;
        }
        // A quiescence child in check keeps only part of its evasions.
        if (check) child.end = GenEvasions(pos, info.end, ply + 1);
        int d = P < -ONE_PLY ? depth - ONE_PLY : depth + P;
        if (d <= 0)
          s = -QuiesceChecks(thread, -beta, -a, ply + 1, engine.settings.qcd);
        else
          s = -AlphaBeta(thread, -beta, -a, ply + 1, d, 1);
      }
    }

    // 19. Unmake.
    UndoMove(pos, m, ply);
    if (worker.stop_search) return 0;

    // 20. New best, new alpha or a cut-off.
    if (s > best) {
      if (s > a) {
        if (s >= beta) {
          HashStore(engine.tt, pos, ply, depth, BOUND_LOWER, mate_threat, s, m);
          UpdateHistory(thread, m, ply, depth);
          return s;
        }
        UpdatePV(worker, ply, m);
        best = s;
        best_move = m;
        a = s;
      } else {
        best = s;
      }
    }
    // 21. Null window for the moves that follow.
    child_beta = a + 1;
    futile = margin > 0 && a > margin + balance;
  }

  // 22. Node exit.
  if (best_move) {
    HashStore(engine.tt, pos, ply, depth, BOUND_EXACT, mate_threat, best,
              best_move);
    UpdateHistory(thread, best_move, ply, depth);
    return best;
  }
  if (i == 0) return draw_score;  // stalemate
  if (pruned) best = a;
  if (best < tb_floor) {
    HashStore(engine.tt, pos, ply, depth, BOUND_EXACT, mate_threat, tb_floor,
              0);
    return tb_floor;
  }
  HashStore(engine.tt, pos, ply, depth, BOUND_UPPER, mate_threat, best, 0);
  return best;
}
