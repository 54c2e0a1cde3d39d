// The modern search's move picker, in stages: the table move, captures
// that win or trade by SEE, then the quiet moves (killers and the counter
// move first, the rest by their histories), then the captures that lose;
// in check every evasion, best first. Moves are generated as the stages
// need them. Also the history updates after a cut-off.
#pragma once

#include "position/types.h"
#include "search/core/thread.h"
#include "search/modern/state.h"

class MovePicker {
 public:
  enum Mode { MAIN, QUIESCE };
  // The picker of the legal moves at ply for thread, the list built from
  // the end of the parent's. prev_move is the move that led to ply (0: a
  // null move). QUIESCE hands out only the captures and promotions that do
  // not lose (every evasion in check).
  MovePicker(Thread &thread, int ply, int tt_move, int prev_move, Mode mode);
  // The next move; 0 when none is left. With skip_quiets the quiet moves
  // not handed out yet are left out.
  int Next(bool skip_quiets);
  // The table move is a legal move here (it is handed out first).
  bool TableMoveListed() const { return tt_move_ != 0; }
  // Whether the position has no legal move (checked at construction).
  bool NoMoves() const { return no_moves_; }
  // The move Next handed out last is a capture or promotion that wins or
  // trades by SEE, or one that loses.
  bool CaptureGood() const { return stage_ == GOOD_TACTICAL || last_good_; }
  bool CaptureLoses() const { return stage_ == BAD_TACTICAL; }
  bool IsKillerOrCounter(int m) const;
  // No man of the other side would attack the quiet move m's to-square:
  // its SEE is 0, no exchange needed.
  bool QuietLandsSafe(int m);
  // Squares the side not to move attacks with pawns, with pawns and minor
  // pieces, with those and rooks, and with every man.
  struct Threats {
    U64 pawn = 0, minor = 0, rook = 0, all = 0;
  };
  // The histories' credit of a quiet move.
  int QuietHistory(int m) const;
  // After a cut-off by best: credit to it, debit to the moves tried before
  // it (quiets and captures).
  void UpdateHistories(int best, int depth, const int *quiets, int quiet_count,
                       const int *captures, int capture_count);

 private:
  enum Stage {
    TABLE,
    GOOD_TACTICAL,
    QUIET_START,
    KILLER,
    QUIET,
    BAD_TACTICAL,
    EVASION,
    DONE
  };
  void ScoreTactical(s_move *from, s_move *to);
  void ScoreQuiets(s_move *from, s_move *to);
  void GenerateQuiets();
  // Generates the quiet moves with those handed out so far in front, in
  // the order the list's own stages would have left them; returns the
  // first not handed out.
  s_move *ListQuiets();
  // Moves whose presence in the quiet list NonCaptureListed can tell.
  static bool Testable(int m) {
    return Kind(m) == KIND_NORMAL || Kind(m) == KIND_PAWN2;
  }
  s_move *Best(s_move *from, s_move *to);
  // The threats of the position, found at the first call.
  const Threats &ThreatsNow();

  Thread &thread_;
  ModernState &ms_;
  PlyInfo &info_;
  int ply_;
  int stm_;
  Mode mode_;
  Stage stage_;
  s_move *cur_, *end_;         // the stage's moves not handed out yet
  s_move *quiet_first_ = nullptr, *quiet_end_ = nullptr;
  int tt_move_, prev_move_;
  int killers_[2];
  int counter_;
  ContinuationTable *cont1_, *cont2_;
  bool no_moves_ = false;
  bool last_good_ = false;
  int bad_[64];
  int bad_count_ = 0, bad_next_ = 0;
  int quiets_picked_ = 0;
  int refutation_ = 0;  // the killers and counter tried so far
  Threats threats_;
  bool threats_known_ = false;
  // The killers and counter handed out before the quiet list was made.
  int handed_[3];
  int handed_count_ = 0;
};

// The continuation table of move (a zero one for a null move).
ContinuationTable *ContinuationOf(ModernState &ms, int move);
