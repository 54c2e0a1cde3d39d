// The modern search's move picker: the table move, captures that win or
// trade, killers and the counter move, quiet moves by their histories,
// then the captures that lose; and the history updates after a cut-off.
#pragma once

#include "position/types.h"
#include "search/core/thread.h"
#include "search/modern/state.h"

class MovePicker {
 public:
  // Scores first..end (the legal moves at ply) for thread; prev_move is
  // the move that led to ply (0: a null move or none).
  MovePicker(Thread &thread, int ply, s_move *first, s_move *end, int tt_move,
             int prev_move);
  // The next move, best first; 0 when none is left. With skip_quiets the
  // quiet moves not handed out yet are left out.
  int Next(bool skip_quiets);
  bool TableMoveListed() const { return tt_listed_; }
  // Of the move Next handed out last: a capture or promotion that wins or
  // trades by SEE, one that loses.
  bool CaptureGood(int m) const;
  bool CaptureLoses(int m) const;
  bool IsKillerOrCounter(int m) const;
  // The histories' credit of a quiet move.
  int QuietHistory(int m) const;
  // After a cut-off by best: credit to it, debit to the moves tried before
  // it (quiets and captures).
  void UpdateHistories(int best, int depth, const int *quiets, int quiet_count,
                       const int *captures, int capture_count);

 private:
  Thread &thread_;
  ModernState &ms_;
  int ply_;
  int stm_;
  s_move *cur_, *end_;
  int tt_move_, prev_move_;
  int killers_[2];
  int counter_;
  ContinuationTable *cont1_, *cont2_;
  bool tt_listed_ = false;
  int last_move_ = 0, last_score_ = 0;
};

// Score bands of the picker.
constexpr int PICK_TABLE = 1 << 30;
constexpr int PICK_GOOD_TACTICAL = 1 << 27;
constexpr int PICK_KILLER = 1 << 26;
constexpr int PICK_BAD_TACTICAL = -(1 << 27);

// The continuation table of move (a zero one for a null move).
ContinuationTable *ContinuationOf(ModernState &ms, int move);
