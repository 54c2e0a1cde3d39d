// Quiescence: stand pat or capture until the position is quiet, with
// checks and mate detection near the horizon.
#include <algorithm>

#include "position/movegen.h"
#include "position/see.h"
#include "search/core/engine.h"
#include "search/core/order.h"
#include "search/classic/classic.h"
#include "search/core/node.h"
#include "search/core/tt.h"

namespace {

constexpr int CAPTURE_OR_PROMO = 0xF7000;  // bits 12-14 and 16-19
constexpr int CHECK_MARK_A = 1 << 29;      // GenCheck's first group
constexpr int CHECK_MARKS = (1 << 28) | (1 << 29);

// Drops the captures that cannot gain need (by material, failing that by
// SEE) and puts the best material gain first. Returns the new end.
s_move *FilterCaptures(Thread &thread, s_move *start, s_move *end, int need) {
  Position &pos = thread.pos;
  int best = -INFINITE_SCORE;
  s_move *p = start;
  while (p < end) {
    int m = p->move;
    int g = piece_value[Captured(m)] - piece_value[Mover(m)];
    if (g < need) {
      if (SeeCeiling(m) < need || (g = SEE(pos, m)) < need) {
        *p = *--end;
        continue;
      }
    }
    if (g > best) {
      MoveToFront(start, p);
      best = g;
    }
    p++;
  }
  return end;
}

// Node entry and stand pat: returns true with *result when the node is
// done (the deepest ply stops the search). Inline in both quiescence
// searches, where the call and its reference arguments cost more than it.
[[gnu::always_inline]] inline bool StandPat(Thread &thread, int &alpha,
                                            int beta, int ply, int &need,
                                            int &result) {
  Position &pos = thread.pos;
  EvalState &eval_state = thread.eval;
  // The node entry of AlphaBeta, on its count: quiescence can take most
  // of the nodes.
  if (EnterNode(thread, ply)) {
    result = 0;
    return true;
  }
  int stand = Evaluate(pos, eval_state, alpha, beta, ply);
  if (stand > alpha) {
    if (stand >= beta) {
      result = stand;
      return true;
    }
    alpha = stand;
    need = 0;
  } else {
    need = std::max(alpha - stand - 200, 0);
  }
  return false;
}

}  // namespace

int Quiesce(Thread &thread, int alpha, int beta, int ply) {
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  EvalState &eval_state = thread.eval;
  int need, result;
  if (StandPat(thread, alpha, beta, ply, need, result)) return result;

  PlyInfo &info = worker.ply_info[ply];
  info.hash_move = 0;
  s_move *start = worker.ply_info[ply - 1].end;
  s_move *end =
      FilterCaptures(thread, start, GenCapturesPseudo(pos, start, ply), need);
  info.end = end;
  if (start == end) return alpha;

  for (s_move *p = start; p < end; p++) {
    int m = p->move;
    // The next child's entries load while this capture is searched.
    if (p + 1 < end && Kind(p[1].move) == KIND_NORMAL)
      PrefetchChild(engine.tt, pos, eval_state, p[1].move, ply, false);
    info.current_move = m;
    DoMove(pos, m, ply);
    if (MoverInCheck(pos)) {  // pins were ignored
      UndoMove(pos, m, ply);
      continue;
    }
    PrefetchEvaluation(pos, eval_state);
    int score = -Quiesce(thread, -beta, -alpha, ply + 1);
    UndoMove(pos, m, ply);
    if (worker.stop_search) return 0;
    if (score > alpha) {
      if (score >= beta) return score;
      UpdatePV(worker, ply, m);
      alpha = score;
    }
  }
  return alpha;
}

int QuiesceChecks(Thread &thread, int alpha, int beta, int ply, int checks) {
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  EvalState &eval_state = thread.eval;
  int need, result;
  if (StandPat(thread, alpha, beta, ply, need, result)) return result;

  PlyInfo &info = worker.ply_info[ply];
  info.hash_move = 0;
  s_move *start = worker.ply_info[ply - 1].end;
  s_move *end;
  if (info.in_check) {
    // The parent left every evasion here; keep captures and promotions.
    end = info.end;
    for (s_move *p = start; p < end;) {
      if (p->move & CAPTURE_OR_PROMO)
        p++;
      else
        *p = *--end;
    }
  } else {
    end = FilterCaptures(thread, start, GenCaptures(pos, start, ply), need);
  }

  bool checks_phase = false;
  for (;;) {
    info.end = end;
    for (s_move *p = start; p < end; p++) {
      // The check marks of GenCheck are no root flags; keep them out of
      // the principal variation.
      int m = p->move & ~CHECK_MARKS;
      if (p + 1 < end && Kind(p[1].move) == KIND_NORMAL)
        PrefetchChild(engine.tt, pos, eval_state, p[1].move, ply, false);
      info.current_move = m;
      DoMove(pos, m, ply);
      PrefetchEvaluation(pos, eval_state);
      bool child_check = checks_phase || InCheck(pos);
      PlyInfo &child = worker.ply_info[ply + 1];
      if (child_check) {
        child.in_check = 1;
        child.end = GenEvasions(pos, end, ply + 1);
        if (child.end == end) {
          UndoMove(pos, m, ply);
          int score = MATE_SCORE - ply;
          if (alpha < score && score < beta) {
            worker.pv_length[ply] = ply + 1;
            worker.pv[ply][0] = m;
          }
          return score;
        }
      } else {
        child.in_check = 0;
      }
      int score =
          checks > 0 || child_check
              ? -QuiesceChecks(thread, -beta, -alpha, ply + 1, checks - 1)
              : -Quiesce(thread, -beta, -alpha, ply + 1);
      UndoMove(pos, m, ply);
      if (worker.stop_search) return 0;
      if (score > alpha) {
        if (score >= beta) return score;
        UpdatePV(worker, ply, m);
        alpha = score;
      }
    }
    if (checks < 1 || checks_phase || info.in_check) break;

    // Quiet checks: the marked group always, the others when safe.
    end = GenCheck(pos, start, ply);
    for (s_move *p = start; p < end;) {
      if ((p->move & CHECK_MARK_A) || !MoveLandsThreatened(pos, p->move))
        p++;
      else
        *p = *--end;
    }
    checks_phase = true;
    if (start == end) break;
  }
  return alpha;
}
