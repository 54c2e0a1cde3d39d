// The modern search's move picker and history updates.
#include "search/modern/picker.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "position/attacks.h"
#include "position/movegen.h"
#include "position/see.h"
#include "search/core/order.h"
#include "search/modern/modern.h"

namespace {

inline bool SameMove(int a, int b) {
  return (a & MOVE_MASK) == (b & MOVE_MASK);
}
// Finds move in first..end, moves it to the front; false when absent.
bool ToFront(s_move *first, s_move *end, int &move) {
  for (s_move *p = first; p < end; p++)
    if (SameMove(p->move, move)) {
      move = p->move;
      std::swap(*p, *first);
      return true;
    }
  return false;
}

// Squares the side not to move attacks: with pawns, with pawns and minor
// pieces, with those and rooks, and with every man.
MovePicker::Threats ThreatsTo(const Position &pos) {
  const int foe = pos.stm ^ 8;
  MovePicker::Threats t;
  const U64 pawns = pos.bbd[WP | foe];
  constexpr U64 NOT_A = ~0x0101010101010101ULL, NOT_H = ~0x8080808080808080ULL;
  t.pawn = foe == WHITE ? ((pawns << 7) & NOT_H) | ((pawns << 9) & NOT_A)
                        : ((pawns >> 9) & NOT_H) | ((pawns >> 7) & NOT_A);
  t.minor = t.pawn;
  for (U64 b = pos.bbd[WN | foe]; b; b &= b - 1)
    t.minor |= knight_att[std::countr_zero(b)];
  for (U64 b = pos.bbd[WB | foe]; b; b &= b - 1)
    t.minor |= BishopAttacks(pos, std::countr_zero(b));
  t.rook = t.minor;
  for (U64 b = pos.bbd[WR | foe]; b; b &= b - 1)
    t.rook |= RookAttacks(pos, std::countr_zero(b));
  t.all = t.rook | king_att[pos.king_sq[foe >> 3]];
  for (U64 b = pos.bbd[WQ | foe]; b; b &= b - 1)
    t.all |= QueenAttacks(pos, std::countr_zero(b));
  return t;
}
// A quiet move of a piece onto a square a lesser man attacks goes behind
// the others; one that leaves such a square for a safe one goes ahead.
constexpr int THREAT_MALUS = 1 << 16;
constexpr int ESCAPE_BONUS = 1 << 14;

// Quiet moves picked by selection before the rest is sorted.
constexpr int SELECTED_QUIETS = 3;
// The next ones taken out of the rest in order (what sorting the rest
// would hand out) before it is sorted: most nodes need few of them.
constexpr int ORDERED_QUIETS = 6;

// Score bands of the picker's sorted stages.
constexpr int PICK_CAPTURE = 1 << 27;
constexpr int PICK_TABLE = 1 << 30;

}  // namespace

ContinuationTable *ContinuationOf(ModernState &ms, int move) {
  if (move == 0) return &ms.blank;
  return &ms.tables->continuation[Mover(move)][To(move)];
}

MovePicker::MovePicker(Thread &thread, int ply, int tt_move, int prev_move,
                       Mode mode)
    : thread_(thread),
      ms_(thread.modern),
      info_(thread.worker.ply_info[ply]),
      ply_(ply),
      stm_(thread.pos.stm >> 3),
      mode_(mode),
      tt_move_(tt_move),
      prev_move_(prev_move) {
  const Worker &worker = thread.worker;
  Position &pos = thread.pos;
  killers_[0] = ms_.stack[ply].killers[0];
  killers_[1] = ms_.stack[ply].killers[1];
  counter_ = prev_move ? ms_.tables->counter[Mover(prev_move)][To(prev_move)]
                       : 0;
  cont1_ = ContinuationOf(ms_, prev_move);
  cont2_ = ply >= 2 ? ContinuationOf(ms_, worker.ply_info[ply - 2].current_move)
                    : &ms_.blank;
  s_move *first = worker.ply_info[ply - 1].end;
  if (info_.in_check) {
    // Every evasion, scored and sorted at once.
    end_ = GenEvasions(pos, first, ply);
    info_.end = end_;
    no_moves_ = first == end_;
    bool listed = false;
    for (s_move *p = first; p < end_; p++) {
      const int m = p->move;
      if (tt_move && SameMove(m, tt_move)) {
        p->score = PICK_TABLE;
        tt_move_ = m;
        listed = true;
      } else if (Tactical(m)) {
        p->score = PICK_CAPTURE + 16 * piece_value[Captured(m)] -
                   piece_value[Mover(m)] / 100;
      } else {
        p->score = QuietHistory(m);
      }
    }
    if (!listed) tt_move_ = 0;
    SortMoves(first, end_, 0);
    cur_ = first;
    stage_ = EVASION;
    return;
  }
  // The captures and promotions now, the quiet moves when they are due.
  end_ = GenCaptures(pos, first, ply);
  quiet_first_ = end_;
  info_.end = end_;
  cur_ = first;
  bool listed = false;
  if (tt_move) {
    if (Tactical(tt_move)) {
      listed = ToFront(first, end_, tt_move_);
      if (listed) cur_ = first + 1;
    } else if (mode_ == MAIN) {
      if (Testable(tt_move)) {
        // Tested in place: the list waits until a quiet move is due.
        tt_move_ = tt_move & MOVE_MASK;
        listed = NonCaptureListed(pos, tt_move_);
      } else {
        GenerateQuiets();
        listed = ToFront(quiet_first_, quiet_end_, tt_move_);
      }
    }
  }
  if (!listed) tt_move_ = 0;
  if (mode_ == MAIN && !listed && cur_ == end_) {
    // Neither a capture nor the table move: the quiet moves tell whether
    // there is a move at all.
    if (quiet_end_ == nullptr) GenerateQuiets();
    no_moves_ = quiet_first_ == quiet_end_;
  }
  ScoreTactical(cur_, end_);
  stage_ = tt_move_ ? TABLE : GOOD_TACTICAL;
}

void MovePicker::ScoreTactical(s_move *from, s_move *to) {
  const auto &capture = ms_.tables->capture;
  for (s_move *p = from; p < to; p++) {
    const int m = p->move;
    p->score = 16 * piece_value[Captured(m)] +
               (Promo(m) ? piece_value[Promo(m)] : 0) +
               capture[Mover(m)][To(m)][PieceKind(Captured(m))] / 16;
  }
}

void MovePicker::ScoreQuiets(s_move *from, s_move *to) {
  // Locals, so that the stores into the list do not reload them.
  const int16_t *butterfly = ms_.tables->butterfly[stm_];
  const ContinuationTable &c1 = *cont1_, &c2 = *cont2_;
  const Threats &t = ThreatsNow();
  // The squares a man of each kind is threatened on.
  const U64 danger[8] = {0, 0, 0, t.pawn, 0, t.pawn, t.minor, t.rook};
  for (s_move *q = from; q < to; q++) {
    const int m = q->move, piece = Mover(m), sq = To(m);
    const U64 d = danger[PieceKind(piece)];
    // In arithmetic, not branches: which way it goes is hard to predict.
    const int onto = int((d >> sq) & 1), away = int((d >> From(m)) & 1);
    const int threat = -THREAT_MALUS * onto + ESCAPE_BONUS * (away & ~onto);
    q->score = butterfly[m & 4095] + c1[piece][sq] + c2[piece][sq] + threat;
  }
}

void MovePicker::GenerateQuiets() {
  quiet_end_ = GenNonCaptures(thread_.pos, quiet_first_, ply_);
  info_.end = quiet_end_;
}

s_move *MovePicker::ListQuiets() {
  GenerateQuiets();
  // The moves handed out before the list was made go to its front, each
  // by the swap the list's own search for it makes.
  s_move *cur = quiet_first_;
  if (tt_move_ && !Tactical(tt_move_)) {
    int m = tt_move_;
    const bool listed = ToFront(cur, quiet_end_, m);
    assert(listed);
    (void)listed;
    cur++;
  }
  for (int i = 0; i < handed_count_; i++, cur++) {
    s_move *q = cur;
    while (q < quiet_end_ && q->move != handed_[i]) q++;
    assert(q < quiet_end_);
    std::swap(*cur, *q);
  }
  return cur;
}

const MovePicker::Threats &MovePicker::ThreatsNow() {
  if (!threats_known_) {
    threats_ = ThreatsTo(thread_.pos);
    threats_known_ = true;
  }
  return threats_;
}

bool MovePicker::QuietLandsSafe(int m) {
  // No man of the other side attacks the to-square, nor does a slider
  // behind the from-square once the mover has left it.
  const int from = From(m), to = To(m);
  const Position &pos = thread_.pos;
  return !(ThreatsNow().all & bit_mask[to]) &&
         !(XrayAttacker(pos, from, dir_step[from][to]) & pos.bbd[pos.stm ^ 8]);
}

s_move *MovePicker::Best(s_move *from, s_move *to) {
  // The first of the highest scores, by selects rather than branches: the
  // comparison goes either way too often to predict.
  s_move *best = from;
  int top = from->score;
  for (s_move *p = from + 1; p < to; p++) {
    const bool higher = p->score > top;
    top = higher ? p->score : top;
    best = higher ? p : best;
  }
  return best;
}

int MovePicker::Next(bool skip_quiets) {
  Position &pos = thread_.pos;
  last_good_ = false;
  for (;;) {
    switch (stage_) {
      case TABLE:
        stage_ = GOOD_TACTICAL;
        if (Tactical(tt_move_)) last_good_ = true;
        return tt_move_;

      case GOOD_TACTICAL:
        while (cur_ < end_) {
          std::swap(*cur_, *Best(cur_, end_));
          const int m = (cur_++)->move;
          // A capture of a lesser man may lose it: SEE decides.
          if (piece_value[Captured(m)] < piece_value[Mover(m)] && !Promo(m) &&
              !SeeAtLeast(pos, m, 0)) {
            if (mode_ == MAIN && bad_count_ < 64) bad_[bad_count_++] = m;
            continue;
          }
          return m;
        }
        if (mode_ == QUIESCE) {
          stage_ = DONE;
          return 0;
        }
        stage_ = QUIET_START;
        [[fallthrough]];

      case QUIET_START:
        if (skip_quiets) {
          stage_ = BAD_TACTICAL;
          continue;
        }
        if (quiet_end_ != nullptr) {
          cur_ = quiet_first_;
          // The quiet table move was handed out: it leads the list.
          if (tt_move_ && !Tactical(tt_move_)) cur_++;
          end_ = quiet_end_;
        }
        stage_ = KILLER;
        [[fallthrough]];

      case KILLER:
        // The killers and the counter move go first, before any other
        // quiet move is scored: most nodes need no more.
        while (!skip_quiets && refutation_ < 3) {
          const int r = refutation_++;
          const int k = r < 2 ? killers_[r] : counter_;
          if (k == 0 || (r == 1 && k == killers_[0]) ||
              (r == 2 && (k == killers_[0] || k == killers_[1])))
            continue;
          if (quiet_end_ == nullptr) {
            // Tested in place while no list is needed.
            if (Testable(k)) {
              if (k == tt_move_ || !NonCaptureListed(pos, k)) continue;
              handed_[handed_count_++] = k;
              quiets_picked_++;
              return k;
            }
            cur_ = ListQuiets();
            end_ = quiet_end_;
          }
          for (s_move *q = cur_; q < end_; q++)
            if (q->move == k) {
              std::swap(*cur_, *q);
              quiets_picked_++;
              return (cur_++)->move;
            }
        }
        if (skip_quiets) {
          stage_ = BAD_TACTICAL;
          continue;
        }
        if (quiet_end_ == nullptr) {
          cur_ = ListQuiets();
          end_ = quiet_end_;
        }
        ScoreQuiets(cur_, end_);
        stage_ = QUIET;
        [[fallthrough]];

      case QUIET:
        // The best of the rest for the first few, as most nodes take only
        // a few; then the rest sorted at once.
        if (!skip_quiets && cur_ < end_) {
          if (++quiets_picked_ <= SELECTED_QUIETS) {
            std::swap(*cur_, *Best(cur_, end_));
          } else if (quiets_picked_ <= SELECTED_QUIETS + ORDERED_QUIETS) {
            // The first best to the front, the others shifted up behind
            // it in their order: as a stable sort puts them.
            s_move *best = Best(cur_, end_);
            const s_move item = *best;
            for (; best > cur_; best--) *best = best[-1];
            *cur_ = item;
          } else if (quiets_picked_ == SELECTED_QUIETS + ORDERED_QUIETS + 1) {
            SortMoves(cur_, end_, 0);
          }
          return (cur_++)->move;
        }
        stage_ = BAD_TACTICAL;
        [[fallthrough]];

      case BAD_TACTICAL:
        if (bad_next_ < bad_count_) return bad_[bad_next_++];
        stage_ = DONE;
        return 0;

      case EVASION:
        if (cur_ < end_) return (cur_++)->move;
        stage_ = DONE;
        return 0;

      case DONE:
        return 0;
    }
  }
}

bool MovePicker::IsKillerOrCounter(int m) const {
  return m == killers_[0] || m == killers_[1] || m == counter_;
}

int MovePicker::QuietHistory(int m) const {
  return ms_.tables->butterfly[stm_][m & 4095] + (*cont1_)[Mover(m)][To(m)] +
         (*cont2_)[Mover(m)][To(m)];
}

void MovePicker::UpdateHistories(int best, int depth, const int *quiets,
                                 int quiet_count, const int *captures,
                                 int capture_count) {
  auto &tables = *ms_.tables;
  const int bonus = HistoryBonus(depth);
  auto quiet_update = [&](int m, int b) {
    GravityUpdate(tables.butterfly[stm_][m & 4095], b);
    if (cont1_ != &ms_.blank) GravityUpdate((*cont1_)[Mover(m)][To(m)], b);
    if (cont2_ != &ms_.blank) GravityUpdate((*cont2_)[Mover(m)][To(m)], b);
  };
  auto capture_update = [&](int m, int b) {
    GravityUpdate(tables.capture[Mover(m)][To(m)][PieceKind(Captured(m))], b);
  };
  if (!Tactical(best)) {
    quiet_update(best, bonus);
    for (int i = 0; i < quiet_count; i++) quiet_update(quiets[i], -bonus);
    ModernPly &here = ms_.stack[ply_];
    if (here.killers[0] != best) {
      here.killers[1] = here.killers[0];
      here.killers[0] = best;
    }
    if (prev_move_) tables.counter[Mover(prev_move_)][To(prev_move_)] = best;
  } else {
    capture_update(best, bonus);
  }
  for (int i = 0; i < capture_count; i++) capture_update(captures[i], -bonus);
}
