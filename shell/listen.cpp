// What the engine does with input that arrives while it searches: the
// input hook the clock check calls, per kind of search.
#include <cstring>

#include "notation/notation.h"
#include "position/game.h"
#include "search/report.h"
#include "shell/reader.h"
#include "shell/shell.h"
#include "shell/timecontrol.h"

SearchPurpose search_purpose = PURPOSE_MOVE;
bool search_abandoned = false;
bool ponder_hit = false;
unsigned search_arrivals = 0;

namespace {

// The expected reply while pondering, as the interface may send it.
char ponder_coord[8];
char ponder_san[16];
int ponder_side = WHITE;

const char *const STOP_WORDS[] = {"end", "quit", "force", "new", nullptr};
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
void Answer(int role, const char *arg) {
  switch (role) {
    case ANSWER_PING:
      PrintLine("pong %s", arg);
      break;
    case ANSWER_STAT:
      if (search_purpose == PURPOSE_ANALYSIS) PrintStat01();
      break;
    case ANSWER_TIME:
      ClockTime(arg);
      break;
    case ANSWER_OTIM:
      ClockOtim(arg);
      break;
    case ANSWER_HARD:
      ponder_enabled = true;
      break;
    default:  // "?": not thinking on its move, nothing to play
      break;
  }
}

// The engine thinks on its move: "?" plays the best move so far; "end",
// "quit", "force", "new" and the end of input stop the search without a
// move, to be executed in turn. Every other line waits, and so does every
// line that was there before the search began (a script read from a file
// is executed in order, as written).
InputVerdict HearDuringMove() {
  if (InputIsFile()) return {};
  char line[INPUT_LINE_SIZE], arg[INPUT_LINE_SIZE];
  unsigned arrival;
  for (int i = 0; PeekInputLine(i, line, &arrival); i++) {
    if (int(arrival - search_arrivals) <= 0) continue;
    if (WordOf(line, STOP_WORDS, arg) >= 0) {
      search_abandoned = true;
      return {InputVerdict::STOP};
    }
    if (WordOf(line, MOVE_NOW_WORDS, arg) >= 0) {
      TakeInputLine(i, line);
      return {InputVerdict::MOVE_NOW};
    }
  }
  if (InputEnded(&arrival) && int(arrival - search_arrivals) > 0) {
    search_abandoned = true;
    return {InputVerdict::STOP};
  }
  return {};
}

// The opponent's move arrived while pondering on it: the search goes on as
// the engine's own, on the clock from now.
InputVerdict PonderHit() {
  if (log_file) PrintToFile(log_file, "[ponder] hit");
  ponder_hit = true;
  search_purpose = PURPOSE_MOVE;
  search_arrivals = input_arrivals.load(std::memory_order_relaxed);
  ClockStart(1);
  game.computer_side = ponder_side;
  return {InputVerdict::PONDER_HIT, ClockLimits()};
}

// Analysis and pondering: lines are looked at in order; the hook answers
// its own words and, while pondering, the expected move; any other line
// ends the search and waits for the command loop.
InputVerdict HearWhileWaiting() {
  char line[INPUT_LINE_SIZE], arg[INPUT_LINE_SIZE];
  InputVerdict answered;
  while (PeekInputLine(0, line)) {
    int role = WordOf(line, ANSWER_WORDS, arg);
    if (role >= 0) {
      TakeInputLine(0, line);
      Answer(role, arg);
      answered.kind = InputVerdict::ANSWERED;
      continue;
    }
    if (search_purpose == PURPOSE_PONDER) {
      const char *move = line;
      if (WordOf(line, USERMOVE_WORDS, arg) >= 0)
        move = arg;
      else if (LookupCommand(strcpy(arg, line)) != 0)
        move = nullptr;
      while (move && (*move == ' ' || *move == '\t')) move++;
      if (move && (strcmp(move, ponder_coord) == 0 ||
                   strcmp(move, ponder_san) == 0)) {
        TakeInputLine(0, line);
        // The search asks again at once: the lines after the move are
        // heard as during its own search.
        return PonderHit();
      }
      if (log_file) PrintToFile(log_file, "[ponder] miss");
    }
    search_abandoned = true;
    return {InputVerdict::STOP};
  }
  if (InputEnded()) {
    search_abandoned = true;
    return {InputVerdict::STOP};
  }
  return answered;
}

}  // namespace

void TakeInputLine(int i, const char *line) {
  DropInputLine(i);
  LogInputLine(line);
}

InputVerdict ListenHook() {
  if (search_purpose == PURPOSE_MOVE) return HearDuringMove();
  return HearWhileWaiting();
}

void SetPonderMove(int move) {
  snprintf(ponder_coord, sizeof ponder_coord, "%s", MoveToCoord(move));
  snprintf(ponder_san, sizeof ponder_san, "%s", MoveToSan(move, 1));
  ponder_side = pos.stm ^ 8;
  if (log_file) PrintToFile(log_file, "[ponder] on %s", ponder_coord);
}

void PrintStat01() {
  const SearchProgress p = CurrentProgress();
  PrintLine("stat01: %d %llu %d %d %d %s", p.elapsed_ms / 10,
            (unsigned long long)p.nodes, p.depth, p.move_count - p.move_index - 1,
            p.move_count, p.move ? MoveToCoord(p.move) : "");
}
