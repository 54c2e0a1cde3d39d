// What the engine does with input that arrives while it searches: the
// input hook the clock check calls, per kind of search.
#include "shell/listen.h"
#include "shell/session.h"

#include <cstring>

#include "base/io.h"
#include "position/game.h"
#include "shell/input.h"
#include "shell/keywords.h"
#include "shell/play.h"
#include "shell/reader.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"
#include "shell/xboard.h"

namespace {

const char *const STOP_WORDS[] = {"end", "quit", "force", "new", "result",
                                   nullptr};
const char *const MOVE_NOW_WORDS[] = {"?", nullptr};
// Lines the hook answers itself while the engine is not thinking on its
// move; their index is their role below.
const char *const ANSWER_WORDS[] = {"ping", ".", "?", "time", "otim", "hard",
                                    nullptr};
enum { ANSWER_PING, ANSWER_STAT, ANSWER_MOVE_NOW, ANSWER_TIME, ANSWER_OTIM,
       ANSWER_HARD };
const char *const USERMOVE_WORDS[] = {"usermove", nullptr};

// Index of line's first word in table, -1 for none; arg gets the rest.
int WordOf(const char *line, const char *const *table, char *arg) {
  strcpy(arg, line);
  return LookupKeyword(arg, table);
}

// Answers a line of ANSWER_WORDS; the argument follows in arg.
void Answer(Session &session, int role, const char *arg) {
  PlayState &play = session.play;
  switch (role) {
    case ANSWER_PING:
      PrintLine("pong %s", arg);
      break;
    case ANSWER_STAT:
      if (play.search.purpose == PURPOSE_ANALYSIS) PrintStat01(session);
      break;
    case ANSWER_TIME:
      ClockTime(session, arg);
      break;
    case ANSWER_OTIM:
      ClockOtim(session, arg);
      break;
    case ANSWER_HARD:
      play.ponder_enabled = true;
      break;
    default:  // "?": not thinking on its move, nothing to play
      break;
  }
}

// The engine thinks on its move: "?" plays the best move so far; "end",
// "quit", "force", "new", "result" and the end of input stop the search without
// a move, to be executed in turn. Every other line waits. Lines that were
// already waiting when the search began count as well (an interface may
// send "go" and "force" in one write); a script read from a file is
// executed in order, as written.
InputVerdict HearDuringMove(Session &session) {
  PlayState &play = session.play;
  if (InputIsFile()) return {};
  char line[INPUT_LINE_SIZE], arg[INPUT_LINE_SIZE];
  for (int i = 0; PeekInputLine(i, line); i++) {
    if (WordOf(line, STOP_WORDS, arg) >= 0) {
      play.search.abandoned = true;
      return {InputVerdict::STOP};
    }
    if (WordOf(line, MOVE_NOW_WORDS, arg) >= 0) {
      TakeInputLine(i, line);
      return {InputVerdict::MOVE_NOW};
    }
  }
  if (InputEnded()) {
    play.search.abandoned = true;
    return {InputVerdict::STOP};
  }
  return {};
}

// The opponent's move arrived while pondering on it: the search goes on as
// the engine's own, on the clock from now.
InputVerdict PonderHit(Session &session) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  if (io.log_file) PrintToFile(io.log_file, "[ponder] hit");
  play.search.ponder_hit = true;
  play.search.purpose = PURPOSE_MOVE;
  ClockStart(session, 1);
  game.computer_side = play.search.ponder_side;
  return {InputVerdict::PONDER_HIT, ClockLimits(session)};
}

// Analysis and pondering: lines are looked at in order; the hook answers
// its own words and, while pondering, the expected move; any other line
// ends the search and waits for the command loop.
InputVerdict HearWhileWaiting(Session &session) {
  PlayState &play = session.play;
  char line[INPUT_LINE_SIZE], arg[INPUT_LINE_SIZE];
  InputVerdict answered;
  while (PeekInputLine(0, line)) {
    int role = WordOf(line, ANSWER_WORDS, arg);
    if (role >= 0) {
      TakeInputLine(0, line);
      Answer(session, role, arg);
      answered.kind = InputVerdict::ANSWERED;
      continue;
    }
    if (play.search.purpose == PURPOSE_PONDER) {
      const char *move = line;
      if (WordOf(line, USERMOVE_WORDS, arg) >= 0)
        move = arg;
      // A command line is not the move (only the protocol ponders).
      else if (XboardCommand(strcpy(arg, line)))
        move = nullptr;
      while (move && (*move == ' ' || *move == '\t')) move++;
      if (move && (strcmp(move, play.search.ponder_coord) == 0 ||
                   strcmp(move, play.search.ponder_san) == 0)) {
        TakeInputLine(0, line);
        // The search asks again at once: the lines after the move are
        // heard as during its own search.
        return PonderHit(session);
      }
      if (io.log_file) PrintToFile(io.log_file, "[ponder] miss");
    }
    play.search.abandoned = true;
    return {InputVerdict::STOP};
  }
  if (InputEnded()) {
    play.search.abandoned = true;
    return {InputVerdict::STOP};
  }
  return answered;
}

}  // namespace

InputVerdict ListenHook(Session &session) {
  PlayState &play = session.play;
  if (play.search.purpose == PURPOSE_MOVE) return HearDuringMove(session);
  return HearWhileWaiting(session);
}
