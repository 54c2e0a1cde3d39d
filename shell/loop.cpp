// The command loop of both front ends: commands, the user's move, the
// engine's turn and the end of a game.
#include <array>
#include <cstring>
#include <iterator>

#include "book/book.h"
#include "notation/notation.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/shell.h"
#include "tools/bench.h"

bool force_mode = false;
bool analyze_mode = false;
int last_result = 0;

namespace {

// What follows an action.
enum Next { NEXT_PROMPT, NEXT_REDRAW, NEXT_LEAVE };

char command_buf[516];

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
  if (stm == BLACK)
    PrintLine("%d . . . %s", move_number, MoveToSan(move, 1));
  else
    PrintLine("%d %s", move_number, MoveToSan(move, 1));
}

// The result of a game position without a legal move.
int NoMoveResult() {
  if (InCheck())
    return stm == WHITE ? RESULT_WHITE_MATED : RESULT_BLACK_MATED;
  return RESULT_STALEMATE;
}

Next EngineTurn() {
  if (root_count == 0) {
    // Nothing to search: the game ended on a move entered in force mode.
    last_result = NoMoveResult();
    EndOfGame(last_result);
    return analyze_mode ? NEXT_LEAVE : NEXT_REDRAW;
  }
  ClockStart(1);
  computer_side = stm;
  int move = 0;
  if (book_enabled) {
    move = BookProbe();
    if (move) PrintMessage(MSG_BOOK);
  }
  if (!move) {
    if (xboard_mode) {
      move = Think();
    } else {
      int t0 = NowMs();
      PrintMessage(MSG_THINKING);
      move = Think();
      unsigned secs = (unsigned(NowMs()) - unsigned(t0) + 500u) / 1000u;
      if (post_level == 0) {
        printf("%u %s", secs, MessageText(MSG_SECONDS));
        fflush(stdout);
      }
    }
  }
  if (analyze_mode) {
    if (MateDistance(search_score) > 0) {
      printf("%d %d %ld %ld %s", iteration_depth, search_score,
             long((ElapsedMs() + 500) / 1000), long(nodes),
             "--> Shortest mate found!... ");
      fflush(stdout);
    }
    PrintNumberedMove(move);
  } else if (xboard_mode) {
    PrintLine("move %s", MoveToCoord(move));
  } else {
    PrintNumberedMove(move);
  }
  int r = MakeMove(move);
  last_result = r;
  if (!analyze_mode) {
    if (r == 0) {
      r = ResignationResult(search_score);
      if (r) last_result = r;
    }
    if (r) {
      EndOfGame(r);
      return NEXT_REDRAW;
    }
  }
  if (!xboard_mode) {
    int distance = MateDistance(search_score);
    if (distance > 1)
      PrintLine("%s %d", MessageText(MSG_MATE_IN), distance - 1);
  }
  if (analyze_mode) return NEXT_LEAVE;
  ClockStart(2);
  return NEXT_REDRAW;
}

Next UserMove(const char *line) {
  int move = ParseMove(line, root_moves, root_moves + root_count);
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
  force_mode = false;
  return NEXT_REDRAW;
}

Next Go(char *) {
  force_mode = false;
  return EngineTurn();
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
  if (!SetBoard(arg)) {
    PrintLine("Error (%s): setboard", fen_error);
    if (!xboard_mode) WaitForEnter();
    SetBoard(START_FEN);
  }
  return NEXT_REDRAW;
}

Next Analyze(char *) {
  analyze_mode = true;
  force_mode = true;
  book_enabled = 0;
  return EngineTurn();
}

Next Exit(char *) {
  analyze_mode = false;
  force_mode = false;
  return EngineTurn();
}

Next Ping(char *arg) {
  PrintLine("pong %s", arg);
  return NEXT_PROMPT;
}

Next Style(char *arg) {
  char c = arg[0];
  if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  style_weight = c == 'a' ? 32 : c == 'c' ? 96 : 64;
  return NEXT_PROMPT;
}

Next RunBench(char *) {
  Bench();
  WaitForEnter();
  ClockSec(2);
  return NEXT_REDRAW;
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
    {"go", Go, "force mode off; the engine moves now"},
    {"post", Post, "show the thinking lines"},
    {"nopost", Nopost, "hide the thinking lines"},
    {"sec", Sec, "N: about N seconds a move"},
    {"easy", Nothing, "protocol word, does nothing"},
    {"hard", Nothing, "protocol word, does nothing"},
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
    {"analyze", Analyze, "one search without the book, then the program ends"},
    {"exit", Exit, "leave analysis; the engine moves now"},
    {"ping", Ping, "N: answers \"pong N\""},
    {"style", Style, "A|C|N: aggressive, conservative or normal king safety"},
    {"st", St, "N: exactly N seconds a move"},
    {"sd", Sd, "N: at most N plies"},
    {"bench", RunBench, "the speed test, then Press-Enter and sec 2"},
    {"xboard", Nothing, "protocol word, does nothing"},
    {"protover", Nothing, "N: protocol word, does nothing (read at start-up)"},
    {"variant nocastle", Nothing, "protocol words, do nothing"},
    {".", Nothing, "protocol word, does nothing"},
    {"?", Nothing, "protocol word, does nothing"},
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

int LookupCommand(char *line) {
  int index = LookupKeyword(line, COMMAND_WORDS.data());
  if (index < 0) return 0;
  return index == 0 ? 1 : index;
}

int ResignationResult(int score) {
  if (score < -600 && Balance(stm) > 500)
    return computer_side == BLACK ? RESULT_BLACK_RESIGNS
                                  : RESULT_WHITE_RESIGNS;
  return 0;
}

void CommandLoop() {
  force_mode = xboard_mode != 0;
  ClockReset();
  if (xboard_mode) post_level = 3;
  else ShowBoard();
  for (;;) {
    if (!xboard_mode) {
      if (stm == BLACK) PrintLine("%d . . . ", move_number);
      else PrintLine("%d ", move_number);
    }
    strcpy(command_buf, ReadLine());
    int code = LookupCommand(command_buf);
    Next next = Execute(code, command_buf);
    if (next == NEXT_LEAVE) return;
    if (next == NEXT_REDRAW && !xboard_mode) ShowBoard();
  }
}
