// The command loop of both front ends: commands, the user's move, the
// engine's turn and the end of a game.
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "book/book.h"
#include "notation/notation.h"
#include "position/game.h"
#include "position/see.h"
#include "position/setup.h"
#include "search/rules.h"
#include "search/search.h"
#include "search/tt.h"
#include "shell/reader.h"
#include "shell/settings_table.h"
#include "shell/shell.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"
#include "tools/bench.h"

bool force_mode = false;
bool analyze_mode = false;
bool ponder_enabled = false;
int last_result = 0;

namespace {

// What follows an action.
enum Next { NEXT_PROMPT, NEXT_REDRAW, NEXT_LEAVE };

char command_buf[516];
// The engine played a move and may ponder on the reply.
bool ponder_due = false;
// The analysis of the game position is to be started.
bool analysis_due = false;

// The reply the engine's last search expected, for "hint": valid while the
// game stands where that move left it.
int hint_move = 0;
U64 hint_key = 0;

// The result of the last search: its score and principal variation.
int result_score = 0;
int result_pv[66];
int result_pv_length = 0;

// The search's reports: thinking lines beyond the post level, and the
// result kept for the move that follows.
void ThinkingReport(const SearchReport &r) {
  if (r.kind != SearchReport::RESULT) {
    PostThinking(r);
    return;
  }
  result_score = r.settled;
  result_pv_length = r.pv_length;
  for (int i = 0; i < r.pv_length; i++) result_pv[i] = r.pv[i];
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
    PrintLine("move %s", MoveToCoord(move));
  else
    PrintNumberedMove(move);
  int r = MakeMove(move);
  last_result = r;
  hint_move = result_pv[0] == move && result_pv_length > 1 ? result_pv[1] : 0;
  hint_key = pos.hash_key;
  if (r == 0) {
    r = ResignationResult(result_score);
    if (r) last_result = r;
  }
  if (r) {
    EndOfGame(r);
    return NEXT_REDRAW;
  }
  if (!xboard_mode) {
    int distance = MateDistance(result_score);
    if (distance > 1)
      PrintLine("%s %d", MessageText(MSG_MATE_IN), distance - 1);
  }
  ClockStart(2);
  ponder_due = xboard_mode && ponder_enabled;
  return NEXT_REDRAW;
}

// A search for the engine's own move; 0 when a line stopped it without a
// move to play.
int SearchMove() {
  search_purpose = PURPOSE_MOVE;
  search_abandoned = false;
  search_arrivals = input_arrivals.load(std::memory_order_relaxed);
  int move = Think(ClockLimits());
  return search_abandoned ? 0 : move;
}

Next EngineTurn() {
  if (game.root_count == 0) {
    // Nothing to search: the game ended on a move entered in force mode.
    last_result = NoMoveResult();
    EndOfGame(last_result);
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

// The reply the last search expects: the second move of its principal
// variation, else the table's move for the position; 0 when none is legal.
int ExpectedReply(int played) {
  int reply = 0;
  if (result_pv_length >= 2 && (result_pv[0] & MOVE_MASK) == (played & MOVE_MASK))
    reply = result_pv[1];
  else {
    int depth, bound, threat, score;
    if (!HashProbe(0, &depth, &bound, &threat, &score, &reply)) reply = 0;
  }
  for (int i = 0; reply && i < game.root_count; i++)
    if ((game.root_moves[i].move & MOVE_MASK) == (reply & MOVE_MASK))
      return game.root_moves[i].move;
  return 0;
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
  search_purpose = PURPOSE_PONDER;
  search_abandoned = false;
  ponder_hit = false;
  SearchLimits limits = ClockLimits();
  limits.infinite = true;
  int move = Think(limits);
  search_purpose = PURPOSE_MOVE;
  if (!ponder_hit) {
    TakeBackHalfMove();
    return NEXT_PROMPT;
  }
  // The opponent's move was played; a line after it may still have
  // stopped the search.
  last_result = 0;
  if (search_abandoned) return NEXT_PROMPT;
  return PlayEngineMove(move);
}

// Searches the game position until a line ends it (or, without an input
// reader to hear that line, until the clock does). No move is played.
void Analyze() {
  if (game.root_count == 0) return;
  int saved_post = post_level;
  post_level = 3;
  search_purpose = PURPOSE_ANALYSIS;
  search_abandoned = false;
  SearchLimits limits = ClockLimits();
  limits.infinite = InputReaderStarted();
  Think(limits);
  search_purpose = PURPOSE_MOVE;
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
  last_result = r;
  if (force_mode) return NEXT_REDRAW;
  if (r == 0) {
    if (!xboard_mode) ShowBoard();
    return EngineTurn();
  }
  EndOfGame(r);
  return NEXT_REDRAW;
}

// The commands; the argument is the rest of the line.

Next Leave(char *) { return NEXT_LEAVE; }

// Protocol words without an action.
Next Nothing(char *) { return NEXT_PROMPT; }

Next Help(char *) {
  ShowHelp();
  return NEXT_REDRAW;
}

Next New(char *) {
  SetBoard(START_FEN);
  ClockReset();
  force_mode = analyze_mode;  // an analysis goes on from the new position
  return NEXT_REDRAW;
}

Next GoNow(char *) {
  analyze_mode = false;
  force_mode = false;
  return EngineTurn();
}

Next Easy(char *) {
  ponder_enabled = false;
  return NEXT_PROMPT;
}

Next Hard(char *) {
  ponder_enabled = true;
  return NEXT_PROMPT;
}

Next Post(char *) {
  post_level = 3;
  return NEXT_PROMPT;
}

Next Nopost(char *) {
  post_level = 0;
  return NEXT_PROMPT;
}

Next Sec(char *arg) {
  ClockSec(ParseInt(arg));
  return NEXT_PROMPT;
}

Next St(char *arg) {
  ClockSt(ParseInt(arg));
  return NEXT_PROMPT;
}

Next Sd(char *arg) {
  ClockSd(ParseInt(arg));
  return NEXT_PROMPT;
}

Next Level(char *arg) {
  ClockLevel(arg);
  return NEXT_PROMPT;
}

Next Time(char *arg) {
  ClockTime(arg);
  return NEXT_PROMPT;
}

Next Otim(char *arg) {
  ClockOtim(arg);
  return NEXT_PROMPT;
}

Next Take(char *) {
  if (TakeBack()) return NEXT_REDRAW;
  PrintMessage(MSG_NO_HISTORY);
  return NEXT_PROMPT;
}

Next Force(char *) {
  force_mode = true;
  return NEXT_PROMPT;
}

Next Result(char *) {
  SetBoard(START_FEN);
  return NEXT_REDRAW;
}

Next Setboard(char *arg) {
  // A rejected position leaves the game as it was.
  if (!SetBoard(arg)) {
    PrintLine("Error (%s): setboard", fen_error);
    if (xboard_mode) PrintLine("tellusererror Illegal position");
    else WaitForEnter();
  }
  return NEXT_REDRAW;
}

Next StartAnalysis(char *) {
  analyze_mode = true;
  force_mode = true;
  settings.book_enabled = 0;
  return NEXT_REDRAW;
}

// Leaves analysis without a move: the protocol's engine stays in force
// mode, the console's answers the next move again. Outside analysis the
// protocol's "exit" does nothing; the console's makes the engine move.
Next Exit(char *) {
  if (analyze_mode) {
    analyze_mode = false;
    force_mode = xboard_mode != 0;
    return NEXT_PROMPT;
  }
  if (xboard_mode) return NEXT_PROMPT;
  force_mode = false;
  return EngineTurn();
}

Next Stat(char *) {
  if (analyze_mode) PrintStat01();
  return NEXT_PROMPT;
}

Next Ping(char *arg) {
  PrintLine("pong %s", arg);
  return NEXT_PROMPT;
}

Next Style(char *arg) {
  ApplyCommandSetting("style", arg);
  return NEXT_PROMPT;
}

Next RunBench(char *arg) {
  // "bench N [D]": the same positions with N search threads, D plies
  // deeper (0 to 8).
  int threads = ParseInt(arg);
  if (threads > 0) {
    const char *rest = arg;
    while (*rest == ' ' || *rest == '\t') rest++;
    while (*rest && *rest != ' ' && *rest != '\t') rest++;
    int extra = ParseInt(rest);
    BenchThreads(threads, extra >= 0 && extra <= 8 ? extra : 0);
  } else {
    Bench();
  }
  WaitForEnter();
  ClockSec(2);
  return NEXT_REDRAW;
}

Next Cores(char *arg) {
  SetCores(arg);
  return NEXT_PROMPT;
}

// Takes back count half-moves: "undo" one, "remove" two.
Next Retract(int count, const char *word) {
  if (TakeBackMoves(count)) return NEXT_REDRAW;
  if (xboard_mode) PrintLine("Error (no move to undo): %s", word);
  else PrintMessage(MSG_NO_HISTORY);
  return NEXT_PROMPT;
}

Next Undo(char *) { return Retract(1, "undo"); }

Next Remove(char *) { return Retract(2, "remove"); }

Next Usermove(char *arg) { return UserMove(arg); }

// The engine takes the side not to move and answers the next move.
Next Playother(char *) {
  force_mode = false;
  game.computer_side = pos.stm ^ 8;
  return NEXT_PROMPT;
}

// The table as large as N megabytes allow, as karvo.ini's "hash" sizes it.
Next Memory(char *arg) {
  ApplyCommandSetting("memory", arg);
  return NEXT_PROMPT;
}

Next Hint(char *) {
  if (!hint_move || hint_key != pos.hash_key) return NEXT_PROMPT;
  for (int i = 0; i < game.root_count; i++) {
    int m = game.root_moves[i].move;
    if (From(m) == From(hint_move) && To(m) == To(hint_move) &&
        Promo(m) == Promo(hint_move)) {
      PrintLine("Hint: %s", MoveToCoord(m));
      break;
    }
  }
  return NEXT_PROMPT;
}

// The book's moves for the position with their weights, then an empty line.
Next Bk(char *) {
  int moves[BOOK_MAX_MOVES], weights[BOOK_MAX_MOVES];
  int n = BookCandidates(moves, weights);
  for (int i = 0; i < n; i++)
    PrintLine(" %s %d", MoveToCoord(moves[i]), weights[i]);
  PrintLine("%s", "");
  return NEXT_PROMPT;
}

struct CommandEntry {
  const char *word;  // lower case; "variant nocastle" is two words
  Next (*action)(char *arg);
  const char *help;  // the argument, if any, and what the command does
};

// Every command of the loop. A line's code is its command's index here (the
// first entry gives 1 instead, so that 0 means a move): the order is part of
// LookupCommand's contract.
constexpr CommandEntry COMMANDS[] = {
    {"end", Leave, "leave the loop (the program ends with status 0)"},
    {"quit", Leave, "the same as end"},
    {"help", Help, "help text, then Press-Enter"},
    {"new", New, "start position, clock reset, force mode off"},
    {"go", GoNow, "force mode off; the engine moves now"},
    {"post", Post, "show the thinking lines"},
    {"nopost", Nopost, "hide the thinking lines"},
    {"sec", Sec, "N: about N seconds a move"},
    {"easy", Easy, "no thinking on the opponent's time (the default)"},
    {"hard", Hard, "protocol mode: think on the opponent's time"},
    {"var", Nothing, "protocol word, does nothing"},
    {"novar", Nothing, "protocol word, does nothing"},
    {"take", Take, "take back two half-moves (\"Insufficient history\")"},
    {"level", Level, "M B I: moves per control, base time, increment"},
    {"time", Time, "CS: the engine's clock in centiseconds"},
    {"otim", Otim, "CS: the opponent's clock in centiseconds"},
    {"random", Nothing, "protocol word, does nothing"},
    {"unmove", Nothing, "protocol word, does nothing"},
    {"force", Force, "the engine stops answering moves"},
    {"accepted", Nothing, "protocol word, does nothing"},
    {"result", Result, "...: start position; force mode and the clock stay"},
    {"white", Nothing, "protocol word, does nothing"},
    {"black", Nothing, "protocol word, does nothing"},
    {"computer", Nothing, "protocol word, does nothing"},
    {"setboard", Setboard, "FEN: set up a position (\"Error (%s): setboard\")"},
    {"analyze", StartAnalysis,
     "search the position until exit, without the book; moves, undo, new "
     "and setboard restart it"},
    {"exit", Exit,
     "leave analysis, no move (protocol: force mode); outside analysis the "
     "console's engine moves now"},
    {"ping", Ping, "N: answers \"pong N\""},
    {"style", Style, "A|C|N: aggressive, conservative or normal king safety"},
    {"st", St, "N: exactly N seconds a move"},
    {"sd", Sd, "N: at most N plies"},
    {"bench", RunBench, "the speed test; \"bench N [D]\": N threads, D plies deeper; then Press-Enter and sec 2"},
    {"xboard", Nothing, "protocol word, does nothing"},
    {"protover", Nothing, "N: protocol word, does nothing (read at start-up)"},
    {"variant nocastle", Nothing, "protocol words, do nothing"},
    {".", Stat, "in analysis: \"stat01: time nodes ply mvleft mvtot mvname\""},
    {"?", Nothing, "while the engine thinks on its move: play it now"},
    {"undo", Undo, "take back one half-move"},
    {"remove", Remove, "take back two half-moves"},
    {"usermove", Usermove, "MOVE: the opponent's move"},
    {"playother", Playother, "the engine takes the side not to move"},
    {"memory", Memory, "N: hash table of at most N megabytes"},
    {"hint", Hint, "\"Hint: MOVE\", the reply the engine expects"},
    {"bk", Bk, "the book's moves and weights for the position"},
    {"draw", Nothing, "draw offer, declined by playing on"},
    {"name", Nothing, "protocol word, does nothing"},
    {"rating", Nothing, "protocol word, does nothing"},
    {"ics", Nothing, "protocol word, does nothing"},
    {"rejected", Nothing, "protocol word, does nothing"},
    {"variant", Nothing, "protocol word, does nothing"},
    {"cores", Cores, "N: search with N threads from the next search on"},
};
constexpr int COMMAND_COUNT = int(std::size(COMMANDS));
// Code 1 stands for both of the first two entries.
static_assert(COMMANDS[0].action == COMMANDS[1].action);

// The words of COMMANDS in their order, ending with nullptr.
constexpr auto COMMAND_WORDS = [] {
  std::array<const char *, COMMAND_COUNT + 1> words{};
  for (int i = 0; i < COMMAND_COUNT; i++) words[i] = COMMANDS[i].word;
  return words;
}();

Next Execute(int code, char *arg) {
  if (code == 0) return UserMove(arg);
  return COMMANDS[code].action(arg);
}

}  // namespace

void SetCores(const char *arg) { ApplyCommandSetting("cores", arg); }

int LookupCommand(char *line) {
  int index = LookupKeyword(line, COMMAND_WORDS.data());
  if (index < 0) return 0;
  return index == 0 ? 1 : index;
}

namespace {

// The code LookupCommand gives word.
constexpr int CommandCode(const char *word) {
  for (int i = 1; i < COMMAND_COUNT; i++)
    if (std::string_view(COMMANDS[i].word) == word) return i;
  return 0;
}

// Lines that leave a running analysis as it is.
bool KeepsAnalysis(int code) {
  return code == CommandCode(".") || code == CommandCode("ping");
}

}  // namespace

int ResignationResult(int score) {
  if (score < -600 && Balance(pos.stm) > 500)
    return game.computer_side == BLACK ? RESULT_BLACK_RESIGNS
                                  : RESULT_WHITE_RESIGNS;
  return 0;
}

int CommandLoop() {
  force_mode = xboard_mode != 0;
  report_hook = ThinkingReport;
  ClockReset();
  if (xboard_mode) post_level = 3;
  else ShowBoard();
  for (;;) {
    if (ponder_due) {
      ponder_due = false;
      Ponder();
      continue;
    }
    if (!xboard_mode) {
      if (pos.stm == BLACK) PrintLine("%d . . . ", game.move_number);
      else PrintLine("%d ", game.move_number);
    }
    if (analysis_due && analyze_mode) Analyze();
    analysis_due = false;
    const char *line = ReadLine();
    if (!line) return END_OF_INPUT_STATUS;
    strcpy(command_buf, line);
    int code = LookupCommand(command_buf);
    Next next = Execute(code, command_buf);
    if (next == NEXT_LEAVE) return 0;
    if (analyze_mode && !KeepsAnalysis(code)) analysis_due = true;
    if (next == NEXT_REDRAW && !xboard_mode) ShowBoard();
  }
}
