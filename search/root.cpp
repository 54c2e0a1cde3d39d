// The root search: the shallow first pass, iterative deepening with an
// aspiration window (or several ranked lines), the stopping rules and the
// PV written back to the table.
#include <algorithm>
#include <cassert>

#include "base/io.h"
#include "notation/notation.h"
#include "position/game.h"
#include "position/movegen.h"
#include "position/see.h"
#include "search/core/clock.h"
#include "search/core/engine.h"
#include "search/core/order.h"
#include "search/core/report.h"
#include "search/core/strength.h"
#include "search/search.h"
#include "search/core/tablebase.h"
#include "search/core/threads.h"
#include "search/core/tt.h"

namespace {

// Weight in percent of each piece kind, for the side to move and the other.
const int piece_weight_to_move[8] = {100, 100, 100, 100, 100, 100, 100, 100};
const int piece_weight_other[8] = {100, 100, 100, 100, 100, 100, 100, 100};

// First-pass lead over the second move that makes the best move easy.
constexpr int EASY_MOVE_MARGIN = 200;

void SetPieceValues(Thread &thread) {
  Position &pos = thread.pos;
  const int *w = pos.stm == WHITE ? piece_weight_to_move : piece_weight_other;
  const int *b = pos.stm == WHITE ? piece_weight_other : piece_weight_to_move;
  for (int k = 0; k < 8; k++) {
    pos.piece_value_signed[k] = piece_value[k] * w[k] / 100;
    pos.piece_value_signed[8 + k] = -(piece_value[8 + k] * b[k] / 100);
  }
  pos.material = 0;
  for (int sq = 0; sq < 64; sq++) pos.material += pos.piece_value_signed[pos.board[sq]];
}

// The move fits the position: its man stands on the from-square and its
// victim on the to-square (or behind it for en passant).
bool MoveFits(Thread &thread, int m) {
  Position &pos = thread.pos;
  int from = From(m), to = To(m), mover = Mover(m), captured = Captured(m);
  if (pos.board[from] != mover) return false;
  // Castling: in Chess960 the king's target may hold its rook.
  if (Kind(m) == KIND_OO || Kind(m) == KIND_OOO) return true;
  if (pos.board[to] == captured) return true;
  if (PieceKind(mover) != PAWN || captured == 0 || pos.board[to] != 0) return false;
  return mover == WP ? pos.board[to - 8] == BP : pos.board[to + 8] == WP;
}

// The root list of the game position: every legal move, or those of
// limits.only_moves. Returns its length.
int FillRootList(Engine &engine, s_move *first, const SearchLimits &limits) {
  int n = 0;
  for (int i = 0; i < engine.game.root_count; i++) {
    const int m = engine.game.root_moves[i].move;
    bool wanted = limits.only_count == 0;
    for (int k = 0; k < limits.only_count && !wanted; k++)
      wanted = (limits.only_moves[k] & MOVE_MASK) == (m & MOVE_MASK);
    if (wanted) first[n++] = {m, 0};
  }
  return n;
}

void ReportLine(Thread &thread, const RootLine &line, int rank, int count) {
  Engine &engine = *thread.engine;
  Worker &worker = thread.worker;
  if (worker.helper || !engine.report_hook) return;
  const SearchReport report = {
      SearchReport::LINE,
      line.depth,
      engine.root_tb.ShownFor(line.move, line.score),
      0,
      engine.root_tb.ShownFor(worker.lines[0].move, worker.lines[0].score),
      line.pv,
      line.pv_length,
      worker.sel_depth,
      engine.pool.Nodes(),
      ElapsedMs(engine),
      0,
      rank,
      count};
  engine.report_hook(report);
}

void ReportCurrentMove(Thread &thread, int move, int number) {
  Engine &engine = *thread.engine;
  Worker &worker = thread.worker;
  if (worker.helper || !engine.report_hook) return;
  const SearchReport report = {SearchReport::CURRENT_MOVE,
                               worker.iteration_depth,
                               0,
                               0,
                               worker.search_score,
                               nullptr,
                               0,
                               worker.sel_depth,
                               engine.pool.Nodes(),
                               ElapsedMs(engine),
                               move,
                               0,
                               0,
                               number};
  engine.report_hook(report);
}

// The table's entries along a line, from the root.
void LineToHash(Thread &thread, const int *pv, int n, int score, int depth) {
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  for (int i = 0; i < n; i++) {
    int m = pv[i];
    assert(MoveFits(thread, m));
    HashStore(engine.tt, pos, i, depth, BOUND_EXACT, 0, score, m);
    DoMove(pos, m, i);
    depth -= ONE_PLY;
    score = -score;
  }
  for (int i = n - 1; i >= 0; i--) UndoMove(pos, pv[i], i);
}

// Several lines: for each rank in turn, the best move of the list from that
// rank on, searched in a window of its own around the line's last score.
// The lines completed lead the list, ranked by score, and are reported;
// stopped before the first one, the list stands as AlphaBetaRoot left it.
// A root in the tables chooses each line among the moves of the best table
// result left, and ranks the lines by that result first.
int RankLines(Thread &thread, s_move *first, s_move *end, int depth) {
  Engine &engine = *thread.engine;
  Worker &worker = thread.worker;
  const RootTablebase &tb = engine.root_tb;
  const int n = std::min(worker.line_count, int(end - first));
  RootLine *lines = worker.lines;
  RootState state = worker.root_state;
  int easy_move = worker.easy_move;
  int done = 0;
  for (int k = 0; k < n; k++) {
    RootLine &line = lines[k];
    worker.root_alpha = line.depth ? std::max(line.score - aspiration_delta, -INFINITE_SCORE)
                                   : -INFINITE_SCORE;
    worker.root_beta = line.depth ? std::min(line.score + aspiration_delta, INFINITE_SCORE)
                                  : INFINITE_SCORE;
    worker.pv_length[0] = 0;
    if (k > 0) worker.search_score = lines[0].score;
    int s =
        AlphaBetaRoot(thread, first + k, tb.GroupEnd(first + k, end), depth);
    // Only the best line tells how settled the search is.
    if (k == 0) {
      state = worker.root_state;
      easy_move = worker.easy_move;
    } else {
      worker.root_state = state;
      worker.easy_move = easy_move;
    }
    if (worker.stop_search) break;
    line.depth = worker.iteration_depth;
    line.move = first[k].move;
    line.score = s;
    line.pv_length = std::max(worker.pv_length[0], 1);
    std::copy(worker.pv[0], worker.pv[0] + worker.pv_length[0], line.pv);
    line.pv[0] = line.move;
    done = k + 1;
  }
  if (done == 0) return worker.search_score;

  // A later line may have scored above an earlier one: rank them again.
  // (By insertion: stable, and nothing is allocated.)
  for (int k = 1; k < done; k++) {
    const RootLine item = lines[k];
    int j = k;
    const int rank = tb.Rank(item.move);
    for (; j > 0 && (tb.Rank(lines[j - 1].move) < rank ||
                     (tb.Rank(lines[j - 1].move) == rank &&
                      lines[j - 1].score < item.score));
         j--)
      lines[j] = lines[j - 1];
    lines[j] = item;
  }
  s_move ranked[MAX_LINES];
  for (int k = 0; k < done; k++)
    for (s_move *p = first; p < first + done; p++)
      if (p->move == lines[k].move) ranked[k] = *p;
  std::copy(ranked, ranked + done, first);
  worker.search_score = lines[0].score;
  worker.pv_length[0] = lines[0].pv_length;
  std::copy(lines[0].pv, lines[0].pv + lines[0].pv_length, worker.pv[0]);
  for (int k = 0; k < done; k++) ReportLine(thread, lines[k], k + 1, done);
  return worker.search_score;
}

}  // namespace

void Report(Thread &thread, SearchReport::Kind kind, int score, int bound,
            int move) {
  Engine &engine = *thread.engine;
  Worker &worker = thread.worker;
  if (worker.helper || !engine.report_hook) return;
  // Several lines are reported once ranked.
  if (worker.line_count > 1 && kind != SearchReport::RESULT) return;
  if (engine.root_tb.Shown(score) != score) bound = 0;
  const SearchReport report = {kind,
                               worker.iteration_depth,
                               engine.root_tb.Shown(score),
                               bound,
                               engine.root_tb.Shown(worker.search_score),
                               worker.pv[0],
                               worker.pv_length[0],
                               worker.sel_depth,
                               engine.pool.Nodes(),
                               ElapsedMs(engine),
                               move};
  engine.report_hook(report);
}

SearchProgress CurrentProgress(Thread &thread) {
  Engine &engine = *thread.engine;
  Worker &worker = thread.worker;
  const int count = engine.root_list_count;
  int current = worker.ply_info[0].current_move;
  int index = 0;
  while (index < count && worker.move_stack[index].move != current) index++;
  if (index == count) {
    index = 0;
    current = count > 0 ? worker.move_stack[0].move : 0;
  }
  return {ElapsedMs(engine),
          engine.pool.Nodes(),
          worker.iteration_depth,
          current,
          index,
          count};
}

int FailHighBeta(int score, int *failed_high) {
  if (*failed_high) return INFINITE_SCORE;
  *failed_high = 1;
  return score + 100;
}

int FailLowAlpha(int alpha, int *failed_low) {
  if (*failed_low || alpha - 100 < -INFINITE_SCORE) return -INFINITE_SCORE;
  *failed_low = 1;
  return alpha - 100;
}

void PV2Hash(Thread &thread, int depth) {
  Worker &worker = thread.worker;
  if (worker.pv_length[0] < 1) return;
  LineToHash(thread, worker.pv[0], worker.pv_length[0], worker.search_score,
             depth);
}

int SearchIteration(Thread &thread, s_move *first, s_move *end, int depth) {
  Worker &worker = thread.worker;
  if (worker.line_count == 1) return AlphaBetaRoot(thread, first, end, depth);
  return RankLines(thread, first, end, depth);
}

void OrderAfterIteration(Thread &thread, s_move *first, s_move *end, int depth,
                         bool changed) {
  Worker &worker = thread.worker;
  if (worker.line_count == 1) {
    SortMoves(first + (changed ? 2 : 1), end, 0);
    PV2Hash(thread, depth);
    return;
  }
  const int n = std::min(worker.line_count, int(end - first));
  SortMoves(first + n, end, 0);
  thread.engine->root_tb.Group(first, end);
  // Every line goes to the table, the best one last.
  for (int k = n - 1; k >= 0; k--) {
    const RootLine &line = worker.lines[k];
    LineToHash(thread, line.pv, line.pv_length, line.score, depth);
  }
}

int AlphaBetaRoot(Thread &thread, s_move *first, s_move *end, int depth) {
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  int alpha = worker.root_alpha;
  int b = worker.root_beta;  // beta for the next move
  int best_score = -INFINITE_SCORE;
  s_move *best = first;
  int failed_high = 0, failed_low = 0;

  for (;;) {
    int is_first = 1;
    s_move *p = first;
    while (p < end) {
      int m = p->move;
      worker.ply_info[0].current_move = m;
      ReportCurrentMove(thread, m, int(p - worker.move_stack) + 1);
      uint64_t start_nodes = worker.nodes;
      int s;
      int draw = DoMoveCheckDraw(pos, engine.game, m, 0);
      if (draw || (m & root_mv_draw)) {
        s = draw_score;
        worker.pv_length[1] = 1;
      } else if (m & root_mv_mate) {
        // Only ranking several lines goes on past a mate of the first pass.
        s = MATE_SCORE;
        worker.pv_length[1] = 1;
      } else {
        worker.ply_info[1].ext_flags = 0;
        int check = InCheck(pos);
        worker.ply_info[1].in_check = check;
        int P = -ONE_PLY;
        if (check) {
          worker.ply_info[1].end = GenEvasions(pos, worker.ply_info[0].end, 1);
          // Mating root moves are settled by the first pass.
          if (worker.ply_info[1].end == worker.ply_info[0].end) assert(0);
          P = 0;
        }
        s = -SearchNode(thread, -b, -alpha, 1, depth + P, 1);
        if (s > alpha && !is_first && s < worker.root_beta) {
          if (worker.stop_search) {
            UndoMove(pos, m, 0);
            break;
          }
          worker.root_state.Research();
          worker.easy_move = 0;
          start_nodes = worker.nodes;
          s = -SearchNode(thread, -worker.root_beta, -alpha, 1, depth + P, 1);
          worker.root_state.DropMark();
        }
      }
      UndoMove(pos, m, 0);
      if (worker.stop_search) break;
      p->score = int(worker.nodes - start_nodes);

      if (s > alpha) {
        if (m != worker.pv[0][0]) worker.root_state.NewBest();
        UpdatePV(worker, 0, m);
        Report(thread, SearchReport::NEW_BEST, s,
               s >= worker.root_beta ? 1 : 0);
        if (s >= worker.root_beta) {
          // Fail high: widen and search this move again.
          worker.root_state.NewBest();
          worker.root_beta = FailHighBeta(s, &failed_high);
          best = p;
          UpdateHistory(thread, m, 0, depth);
          b = worker.root_beta;
          is_first = 1;
          continue;
        }
        best_score = s;
        worker.root_beta = s + aspiration_delta;
        worker.root_alpha = s - aspiration_delta;
        alpha = s;
        best = p;
      } else if (is_first) {
        alpha = s;
        worker.root_alpha = s;
        worker.root_state.FailedLow();
        worker.easy_move = 0;
      }
      b = alpha + 1;
      is_first = 0;
      p++;
    }
    if (worker.stop_search) break;

    Report(thread, SearchReport::PASS_END, alpha,
           best_score > worker.root_alpha ? 0 : -1);
    if (best_score > worker.root_alpha) break;
    // Nothing landed inside the window: search again below it.
    worker.easy_move = 0;
    worker.root_state.FailedLow();
    worker.root_beta = worker.root_alpha + 1;
    worker.root_alpha = FailLowAlpha(worker.root_alpha, &failed_low);
    alpha = worker.root_alpha;
    b = worker.root_beta;
  }

  MoveToFront(first, best);
  // Stopped inside the iteration, alpha may be a window edge: keep the
  // score of a move resolved in this pass, else the last iteration's.
  if (!worker.stop_search)
    worker.search_score = alpha;
  else if (best_score > -INFINITE_SCORE)
    worker.search_score = best_score;
  return worker.search_score;
}

namespace {

// At a level below full strength: the move to play, drawn by the level's
// weights among the lines ranked, or when fewer than two were (the node
// budget ran out first) among the moves of the first pass by its scores;
// put first with its line and score.
void ChooseLevelMove(Thread &thread, s_move *first, s_move *end, int elo,
                     const s_move *first_pass, int first_pass_count) {
  Engine &engine = *thread.engine;
  Worker &worker = thread.worker;
  int ranked = 0;
  const int n = std::min(worker.line_count, int(end - first));
  while (ranked < n && worker.lines[ranked].depth > 0 &&
         worker.lines[ranked].move == first[ranked].move)
    ranked++;
  const bool by_lines = ranked >= 2 || first_pass_count < 2;
  const int count = by_lines ? ranked : first_pass_count;
  int scores[MAX_LINES];
  for (int k = 0; k < count; k++)
    scores[k] = by_lines ? worker.lines[k].score : first_pass[k].score;
  const int k = ChooseLine(
      scores, count, elo,
      MoveSeed(engine.strength_seed, thread.pos.hash_key, engine.game.ply));
  if (k == 0) return;
  if (by_lines) {
    const RootLine &line = worker.lines[k];
    MoveToFront(first, first + k);
    worker.search_score = line.score;
    worker.pv_length[0] = line.pv_length;
    std::copy(line.pv, line.pv + line.pv_length, worker.pv[0]);
    return;
  }
  for (s_move *p = first; p < end; p++)
    if (p->move == first_pass[k].move) {
      MoveToFront(first, p);
      worker.search_score = first_pass[k].score;
      worker.pv_length[0] = 1;
      worker.pv[0][0] = p->move;
      return;
    }
}

}  // namespace

int Think(Thread &thread, const SearchLimits &given) {
  // A level below full strength searches less (search/core/strength.h).
  const SearchLimits limits = LimitsAtStrength(given);
  const bool at_level = limits.elo > 0 && limits.elo < ELO_FULL;
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  s_move *first = worker.move_stack;
  int count = FillRootList(engine, first, limits);
  engine.root_list_count = count;
  if (count == 0) return 0;
  worker.line_count = std::clamp(limits.lines, 1, MAX_LINES);
  for (RootLine &line : worker.lines) line.depth = 0;

  // 1. Time for this move.
  AllocateTime(thread, limits);

  // 2. Table upkeep: after a repetition or a long run without captures or
  // pawn moves the stored scores may miss draws by the path, so the table
  // is emptied; otherwise its entries are aged.
  if (Repetition(pos, engine.game, 0, 1) || pos.fifty[0] > 90)
    engine.ClearHashTables();
  else {
    engine.tt.Age();
    AgeHistory(worker);
  }
  if (thread.search_kind == SearchKind::MODERN) thread.modern.Age();

  // 3. Piece values.
  SetPieceValues(thread);

  // 4. The root list: the legal moves, or the ones asked for (filled above).
  s_move *end = first + count;
  // 4.1 A root in the tables orders the moves by their result and, with a
  // single line, keeps only those that keep its best result; the search
  // chooses among them.
  PrepareTablebaseUse(engine);
  if (!StrengthAt(limits.elo).tablebases) engine.tb_use.men = 0;
  if (s_move *kept = RankRootMoves(thread, first, end, &engine.root_tb);
      kept > first && worker.line_count == 1)
    end = kept;
  count = int(end - first);
  engine.root_list_count = count;
  worker.ply_info[0].cur = first;
  worker.ply_info[0].end = end;
  pos.ply_key[0] = pos.hash_key;
  worker.ply_info[0].in_check = InCheck(pos);
  worker.ply_info[0].ext_flags = 0;

  // 5. The clock is read from the first node on.
  worker.time_check_count = 0;
  worker.nodes = 0;
  // The root's probes count as one hit a move.
  worker.tb_hits =
      engine.root_tb.in_tables ? uint64_t(engine.root_tb.count) : 0;
  worker.sel_depth = 0;
  worker.iteration_depth = 1;

  // 6. First pass: every root move searched one ply. Stopped on the way,
  // only the moves scored before count.
  s_move *scored = first;
  for (s_move *p = first; p < end; p++) {
    int m = p->move;
    worker.ply_info[0].current_move = m;
    DoMove(pos, m, 0);
    pos.ply_key[1] = pos.hash_key;
    worker.ply_info[1].ext_flags = 0;
    int check = InCheck(pos);
    worker.ply_info[1].in_check = check;
    int P = -ONE_PLY;
    if (check) {
      assert(m & root_mv_check);
      worker.ply_info[1].end = GenEvasions(pos, end, 1);
      if (worker.ply_info[1].end == end) {
        assert(m & root_mv_mate);
        p->score = MATE_SCORE;
        UndoMove(pos, m, 0);
        break;
      }
      P = 0;
    }
    if (m & root_mv_draw)
      p->score = draw_score;
    else
      p->score = -SearchNode(thread, -INFINITE_SCORE, INFINITE_SCORE, 1,
                             ONE_PLY + P, 0);
    UndoMove(pos, m, 0);
    if (worker.stop_search) break;
    scored = p + 1;
  }
  bool cut_short = worker.stop_search != 0;
  if (!cut_short) scored = end;

  // 7. Best first (of the moves scored; the first move when none was), by
  // the table result first.
  SortMoves(first, scored, 0);
  engine.root_tb.Group(first, end);
  worker.search_score = scored > first ? first->score : 0;
  int first_pass_score = worker.search_score;
  // A level may choose among the moves of the first pass.
  s_move first_pass[MAX_LINES];
  const int first_pass_count =
      at_level ? std::min(worker.line_count, int(scored - first)) : 0;
  std::copy(first, first + first_pass_count, first_pass);
  int completed = 1;  // the last iteration the main thread finished

  // 8. A mate seen already, or a single move: no iterations (several
  // lines still rank the other moves, and a move asked for alone is
  // searched).
  const bool iterate =
      (MateDistance(worker.search_score) == 0 || worker.line_count > 1) &&
      (count != 1 || limits.only_count > 0);
  if (!cut_short && iterate) {
    // 9. Prepare the iterations; the best move is easy when it stood out.
    worker.time_check_count = 0;
    worker.easy_move = count > 1 && first[0].score > first[1].score + EASY_MOVE_MARGIN;
    worker.root_state.Settle();
    worker.root_alpha = -INFINITE_SCORE;
    worker.root_beta = INFINITE_SCORE;
    int mate_iterations = 0;
    // The modern time rule: iterations the best move has stayed, and the
    // last iteration's score.
    int stable_iterations = 0, last_score = worker.search_score;
    // A level searches alone: its nodes are the main thread's.
    if (!at_level) engine.pool.StartHelpers(DeepestIteration(engine));

    // 10. Iterate.
    for (;;) {
      // 10.1 One ply deeper, unless the clock's depth limit is reached.
      worker.iteration_depth += 1;
      if (IterationLimitReached(thread)) break;
      engine.pool.MainIteration(worker.iteration_depth);
      int depth = ONE_PLY * worker.iteration_depth;
      worker.pv_length[0] = 0;
      int prev_best = first->move;

      // 10.2 Search the root moves (for each line).
      worker.search_score = SearchIteration(thread, first, end, depth);
      if (worker.stop_search) break;

      // 10.3 A new best move unsettles the search.
      bool changed = first->move != prev_best;
      if (changed) worker.easy_move = 0;
      worker.root_state.DropMark();

      // 10.4 Order by node counts behind the best move (and the previous
      // best, when it changed) or the lines, and write the PV into the
      // table.
      OrderAfterIteration(thread, first, end, depth, changed);
      completed = worker.iteration_depth;

      // 10.5 Stopping rules: a mate found, then the share of time used.
      if (worker.search_score >= MATE_THRESHOLD) {
        // The modern search prunes enough to find a longer mate first: it
        // goes on until the depth would prove the distance twice over.
        if (++mate_iterations > 2 &&
            (thread.search_kind != SearchKind::MODERN ||
             worker.iteration_depth >= 4 * MateDistance(worker.search_score)))
          break;
        continue;
      }
      if (thread.search_kind == SearchKind::MODERN) {
        stable_iterations = changed ? 0 : stable_iterations + 1;
        if (ModernTimeUp(TimeUsedPercent(engine), stable_iterations,
                         last_score - worker.search_score))
          break;
        last_score = worker.search_score;
        continue;
      }
      if (changed) continue;
      int u = TimeUsedPercent(engine);
      if (u <= 25) continue;
      if (worker.easy_move) break;
      if (u <= 50) continue;
      if (worker.root_state.Settled() && worker.search_score > first_pass_score) break;
      if (u <= 75) continue;
      if (worker.root_state.Settled()) break;
      if (u <= 200) continue;
      break;
    }
  }

  engine.pool.StopHelpers();
  // A helper that completed a deeper iteration than the main thread has
  // the better move.
  int helper_depth, helper_move, helper_score;
  if (!at_level &&
      engine.pool.HelperResult(&helper_depth, &helper_move, &helper_score) &&
      helper_depth > completed) {
    for (s_move *p = first; p < end; p++)
      if (p->move == helper_move) {
        MoveToFront(first, p);
        worker.search_score = helper_score;
        // The modern search shows that helper's line as its last: the
        // depth reached, its score and its principal variation.
        const RootLine *line = engine.pool.HelperLine();
        if (thread.search_kind == SearchKind::MODERN &&
            worker.line_count == 1 && line && line->move == helper_move &&
            line->pv_length > 0) {
          worker.iteration_depth = line->depth;
          worker.pv_length[0] = line->pv_length;
          std::copy(line->pv, line->pv + line->pv_length, worker.pv[0]);
          Report(thread, SearchReport::PASS_END, helper_score, 0);
        }
        break;
      }
  }

  // 11. A level plays one of its best moves, drawn.
  if (at_level)
    ChooseLevelMove(thread, first, end, limits.elo, first_pass,
                    first_pass_count);

  // 12. A root in the tables scores its result, unless a mate was found.
  worker.search_score = engine.root_tb.Shown(worker.search_score);
  engine.root_tb.in_tables = false;

  // 13. Log.
  if (io.log_file)
    PrintToFile(io.log_file, "\n[think] et=%d  nodes=%llu  move=%s  score=%d",
                ElapsedMs(engine) / 10, (unsigned long long)engine.pool.Nodes(),
                MoveToLong(first->move), worker.search_score);
  // 14. The best move, with its root flags.
  Report(thread, SearchReport::RESULT, worker.search_score, 0, first->move);
  return first->move;
}
