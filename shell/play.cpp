// The play flow of the xboard protocol and the console: the engine's turn,
// thinking on the opponent's time, analysis, the user's move and the end of
// a game.
#include "shell/play.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"
#include "book/book.h"
#include "notation/notation.h"
#include "position/game.h"
#include "position/see.h"
#include "position/setup.h"
#include "search/clock.h"
#include "search/report.h"
#include "search/rules.h"
#include "search/search.h"
#include "search/tt.h"
#include "shell/reader.h"
#include "shell/texts.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"

PlayState play;

namespace {

// The ranked lines of an iteration, kept until the last one comes.
struct HeldLine {
  SearchReport report;
  int pv[66];
};
HeldLine held_lines[MAX_LINES];

// The protocol takes the last line of a depth for the principal one (and
// shows the lines ranked by score): the best line comes last.
bool HoldLine(const SearchReport &r) {
  if (!xboard_mode || r.rank < 1 || r.rank > MAX_LINES || r.line_count > MAX_LINES)
    return false;
  HeldLine &h = held_lines[r.rank - 1];
  h.report = r;
  std::copy(r.pv, r.pv + r.pv_length, h.pv);
  h.report.pv = h.pv;
  if (r.rank < r.line_count) return true;
  for (int k = r.line_count - 1; k >= 0; k--)
    PostThinking(held_lines[k].report, play.search.purpose == PURPOSE_PONDER
                                           ? play.search.ponder_san
                                           : nullptr);
  return true;
}

// The search's reports: thinking lines beyond the post level, and the
// result kept for the move that follows.
void ThinkingReport(const SearchReport &r) {
  // Thinking lines posted during the running search.
  static int posted = 0;
  if (r.kind == SearchReport::CURRENT_MOVE) return;
  if (r.kind == SearchReport::LINE && HoldLine(r)) {
    if (Posted(r)) posted++;
    return;
  }
  if (r.kind != SearchReport::RESULT) {
    if (Posted(r)) posted++;
    PostThinking(r, play.search.purpose == PURPOSE_PONDER
                        ? play.search.ponder_san
                        : nullptr);
    return;
  }
  // A mate the first pass found ends the search before any line: the
  // protocol still gets one.
  if (xboard_mode && post_level != 0 && posted == 0 &&
      MateDistance(r.settled) != 0) {
    SearchReport line = r;
    line.score = r.settled;
    line.bound = 0;
    line.pv = &r.move;
    line.pv_length = 1;
    PrintThinking(line);
  }
  posted = 0;
  play.result_score = r.settled;
  play.result_pv_length = r.pv_length;
  for (int i = 0; i < r.pv_length; i++) play.result_pv[i] = r.pv[i];
}

void EndOfGame(int r) {
  if (xboard_mode) {
    PrintMessage(r);
  } else {
    ShowBoard();
    PrintMessage(MSG_GAME_OVER);
    PrintMessage(r);
    WaitForEnter();
  }
  SetBoard(START_FEN);
}

void PrintNumberedMove(int move) {
  if (pos.stm == BLACK)
    PrintLine("%d . . . %s", game.move_number, MoveToSan(move, 1));
  else
    PrintLine("%d %s", game.move_number, MoveToSan(move, 1));
}

// The result of a game position without a legal move.
int NoMoveResult() {
  if (InCheck())
    return pos.stm == WHITE ? RESULT_WHITE_MATED : RESULT_BLACK_MATED;
  return RESULT_STALEMATE;
}

// The engine's move, found by the search or the book: printed, played,
// tested for resignation and the end of the game.
Next PlayEngineMove(int move) {
  if (xboard_mode)
    PrintLine("move %s", MoveToXboard(move));
  else
    PrintNumberedMove(move);
  int r = MakeMove(move);
  play.last_result = r;
  play.hint_move = play.result_pv[0] == move && play.result_pv_length > 1
                       ? play.result_pv[1]
                       : 0;
  play.hint_key = pos.hash_key;
  if (r == 0) {
    r = ResignationResult(play.result_score);
    if (r) play.last_result = r;
  }
  if (r) {
    EndOfGame(r);
    return NEXT_REDRAW;
  }
  if (!xboard_mode) {
    int distance = MateDistance(play.result_score);
    if (distance > 1)
      PrintLine("%s %d", MessageText(MSG_MATE_IN), distance - 1);
  }
  ClockStart(2);
  play.ponder_due = xboard_mode && play.ponder_enabled;
  return NEXT_REDRAW;
}

// The clock's limits, with the lines asked for.
SearchLimits PlayLimits() {
  SearchLimits limits = ClockLimits();
  limits.lines = settings.multipv;
  return limits;
}

// The exclusions hold for the position they were made in.
void ForgetOldExclusions() {
  if (play.excluded_key != pos.hash_key || play.excluded_ply != game.ply)
    play.excluded_count = 0;
  play.excluded_key = pos.hash_key;
  play.excluded_ply = game.ply;
}

bool IsExcluded(int move) {
  for (int i = 0; i < play.excluded_count; i++)
    if (play.excluded[i] == (move & MOVE_MASK)) return true;
  return false;
}

// A search for the engine's own move; 0 when a line stopped it without a
// move to play.
int SearchMove() {
  play.search.purpose = PURPOSE_MOVE;
  play.search.abandoned = false;
  play.search.arrivals = input_arrivals.load(std::memory_order_relaxed);
  int move = Think(PlayLimits());
  return play.search.abandoned ? 0 : move;
}

// The reply the last search expects: the second move of its principal
// variation, else the table's move for the position; 0 when none is legal.
int ExpectedReply(int played) {
  int reply = 0;
  if (play.result_pv_length >= 2 &&
      (play.result_pv[0] & MOVE_MASK) == (played & MOVE_MASK))
    reply = play.result_pv[1];
  else {
    int depth, bound, threat, score;
    if (!HashProbe(0, &depth, &bound, &threat, &score, &reply)) reply = 0;
  }
  for (int i = 0; reply && i < game.root_count; i++)
    if ((game.root_moves[i].move & MOVE_MASK) == (reply & MOVE_MASK))
      return game.root_moves[i].move;
  return 0;
}

// The reply to ponder on, given in the position before it.
void SetPonderMove(int move) {
  snprintf(play.search.ponder_coord, sizeof play.search.ponder_coord, "%s",
           MoveToCoord(move));
  snprintf(play.search.ponder_san, sizeof play.search.ponder_san, "%s",
           MoveToSan(move, 1));
  play.search.ponder_side = pos.stm ^ 8;
  if (log_file) PrintToFile(log_file, "[ponder] on %s", play.search.ponder_coord);
}

}  // namespace

void StartPlay() {
  play.force_mode = xboard_mode != 0;
  report_hook = ThinkingReport;
  ClockReset();
}

Next EngineTurn() {
  if (game.root_count == 0) {
    // Nothing to search: the game ended on a move entered in force mode.
    play.last_result = NoMoveResult();
    EndOfGame(play.last_result);
    return NEXT_REDRAW;
  }
  ClockStart(1);
  game.computer_side = pos.stm;
  int move = 0;
  if (settings.book_enabled) {
    move = BookProbe();
    if (move) PrintMessage(MSG_BOOK);
  }
  if (!move) {
    if (xboard_mode) {
      move = SearchMove();
    } else {
      int t0 = NowMs();
      PrintMessage(MSG_THINKING);
      move = SearchMove();
      unsigned secs = (unsigned(NowMs()) - unsigned(t0) + 500u) / 1000u;
      if (post_level == 0 && move) {
        printf("%u %s", secs, MessageText(MSG_SECONDS));
        fflush(stdout);
      }
    }
    if (!move) return NEXT_PROMPT;
  }
  return PlayEngineMove(move);
}

// Thinking on the opponent's time: the expected reply is played on the
// board and searched until the opponent moves. The same move turns the
// search into the engine's own; any other line takes the reply back and
// goes to the command loop.
Next Ponder() {
  if (game.ply < 1) return NEXT_PROMPT;
  int reply = ExpectedReply(game.hist[game.ply - 1].move);
  if (!reply) return NEXT_PROMPT;
  SetPonderMove(reply);
  if (MakeMove(reply) != 0 || game.root_count == 0) {
    TakeBackHalfMove();
    return NEXT_PROMPT;
  }
  play.search.purpose = PURPOSE_PONDER;
  play.search.abandoned = false;
  play.search.ponder_hit = false;
  SearchLimits limits = PlayLimits();
  limits.infinite = true;
  int move = Think(limits);
  play.search.purpose = PURPOSE_MOVE;
  if (!play.search.ponder_hit) {
    TakeBackHalfMove();
    return NEXT_PROMPT;
  }
  // The opponent's move was played; a line after it may still have
  // stopped the search.
  play.last_result = 0;
  if (play.search.abandoned) return NEXT_PROMPT;
  return PlayEngineMove(move);
}

// Without an input reader to hear the line that ends it, the clock does.
// Excluded moves are left out; with every move excluded nothing is
// searched.
void Analyze() {
  if (game.root_count == 0) return;
  SearchLimits limits = PlayLimits();
  ForgetOldExclusions();
  if (play.excluded_count > 0) {
    for (int i = 0; i < game.root_count; i++)
      if (!IsExcluded(game.root_moves[i].move))
        limits.only_moves[limits.only_count++] = game.root_moves[i].move;
    if (limits.only_count == 0) return;
  }
  int saved_post = post_level;
  post_level = 3;
  play.search.purpose = PURPOSE_ANALYSIS;
  play.search.abandoned = false;
  limits.infinite = InputReaderStarted();
  Think(limits);
  play.search.purpose = PURPOSE_MOVE;
  post_level = saved_post;
}

Next UserMove(const char *line) {
  int move = ParseMove(line, game.root_moves, game.root_moves + game.root_count);
  if (move == -2) {
    if (xboard_mode) PrintLine("Illegal move: %s", line);
    else PrintMessage(MSG_ILLEGAL);
    return NEXT_PROMPT;
  }
  if (move == -1) {
    if (xboard_mode) PrintLine("Error (unknown command): %s", line);
    else PrintMessage(MSG_INVALID);
    return NEXT_PROMPT;
  }
  if (move == -3) {
    if (xboard_mode) PrintLine("Error (ambiguous move): %s", line);
    else PrintMessage(MSG_AMBIGUOUS);
    return NEXT_PROMPT;
  }
  int r = MakeMove(move);
  play.last_result = r;
  if (play.force_mode) return NEXT_REDRAW;
  if (r == 0) {
    if (!xboard_mode) ShowBoard();
    return EngineTurn();
  }
  EndOfGame(r);
  return NEXT_REDRAW;
}

int ChangeExclusions(const char *arg, bool exclude) {
  ForgetOldExclusions();
  while (*arg == ' ' || *arg == '\t') arg++;
  if (strncmp(arg, "all", 3) == 0 && (arg[3] == 0 || arg[3] == ' ' || arg[3] == '\t')) {
    play.excluded_count = 0;
    if (exclude)
      for (int i = 0; i < game.root_count; i++)
        play.excluded[play.excluded_count++] = game.root_moves[i].move & MOVE_MASK;
    return 0;
  }
  int move = ParseMove(arg, game.root_moves, game.root_moves + game.root_count);
  if (move < 0) return move;
  const int key = move & MOVE_MASK;
  if (exclude && !IsExcluded(key)) play.excluded[play.excluded_count++] = key;
  for (int i = 0; !exclude && i < play.excluded_count; i++)
    if (play.excluded[i] == key) {
      play.excluded[i] = play.excluded[--play.excluded_count];
      break;
    }
  return 0;
}

int ResignationResult(int score) {
  if (score < -600 && Balance(pos.stm) > 500)
    return game.computer_side == BLACK ? RESULT_BLACK_RESIGNS
                                  : RESULT_WHITE_RESIGNS;
  return 0;
}
