// The modern search's move picker and history updates.
#include "search/modern/picker.h"

#include <algorithm>

#include "position/see.h"
#include "search/modern/modern.h"

namespace {

inline bool Tactical(int m) { return Captured(m) != 0 || Promo(m) != 0; }
inline bool SameMove(int a, int b) {
  return (a & MOVE_MASK) == (b & MOVE_MASK);
}

}  // namespace

ContinuationTable *ContinuationOf(ModernState &ms, int move) {
  if (move == 0) return &ms.blank;
  return &ms.tables->continuation[Mover(move)][To(move)];
}

MovePicker::MovePicker(Thread &thread, int ply, s_move *first, s_move *end,
                       int tt_move, int prev_move)
    : thread_(thread),
      ms_(thread.modern),
      ply_(ply),
      stm_(thread.pos.stm >> 3),
      cur_(first),
      end_(end),
      tt_move_(tt_move),
      prev_move_(prev_move) {
  const Worker &worker = thread.worker;
  killers_[0] = ms_.stack[ply].killers[0];
  killers_[1] = ms_.stack[ply].killers[1];
  counter_ = prev_move ? ms_.tables->counter[Mover(prev_move)][To(prev_move)]
                       : 0;
  cont1_ = ContinuationOf(ms_, prev_move);
  cont2_ = ply >= 2 ? ContinuationOf(ms_, worker.ply_info[ply - 2].current_move)
                    : &ms_.blank;
  Position &pos = thread.pos;
  const auto &tables = *ms_.tables;
  for (s_move *p = first; p < end; p++) {
    const int m = p->move;
    if (tt_move && SameMove(m, tt_move)) {
      p->score = PICK_TABLE;
      tt_listed_ = true;
      tt_move_ = m;
    } else if (Tactical(m)) {
      const int victim = piece_value[Captured(m)];
      const int gain = victim - piece_value[Mover(m)];
      const bool good =
          Promo(m) ? PieceKind(Promo(m)) == 7 || Captured(m) != 0
                   : gain >= 0 || SEE(pos, m) >= 0;
      const int order = 16 * victim + (Promo(m) ? piece_value[Promo(m)] : 0) +
                        tables.capture[Mover(m)][To(m)][PieceKind(Captured(m))] / 16;
      p->score = (good ? PICK_GOOD_TACTICAL : PICK_BAD_TACTICAL) + order;
    } else if (m == killers_[0]) {
      p->score = PICK_KILLER + 2;
    } else if (m == killers_[1]) {
      p->score = PICK_KILLER + 1;
    } else if (m == counter_) {
      p->score = PICK_KILLER;
    } else {
      p->score = QuietHistory(m);
    }
  }
}

int MovePicker::Next(bool skip_quiets) {
  for (;;) {
    if (cur_ >= end_) return 0;
    s_move *best = cur_;
    for (s_move *p = cur_ + 1; p < end_; p++)
      if (p->score > best->score) best = p;
    std::swap(*cur_, *best);
    const s_move picked = *cur_++;
    if (skip_quiets && !Tactical(picked.move) && picked.score < PICK_TABLE)
      continue;
    last_move_ = picked.move;
    last_score_ = picked.score;
    return picked.move;
  }
}

bool MovePicker::CaptureGood(int m) const {
  return m == last_move_ && Tactical(m) && last_score_ >= PICK_GOOD_TACTICAL;
}

bool MovePicker::CaptureLoses(int m) const {
  return m == last_move_ && Tactical(m) && last_score_ < 0;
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
    if (cont1_ != &ms_.blank)
      GravityUpdate((*cont1_)[Mover(m)][To(m)], b);
    if (cont2_ != &ms_.blank)
      GravityUpdate((*cont2_)[Mover(m)][To(m)], b);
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
