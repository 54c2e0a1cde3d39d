// The command loop of both front ends: commands, the user's move, the
// engine's turn and the end of a game.
#include <cstring>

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

enum Command {
  CMD_MOVE = 0, CMD_END = 1, CMD_HELP, CMD_NEW, CMD_GO, CMD_POST, CMD_NOPOST,
  CMD_SEC, CMD_EASY, CMD_HARD, CMD_VAR, CMD_NOVAR, CMD_TAKE, CMD_LEVEL,
  CMD_TIME, CMD_OTIM, CMD_RANDOM, CMD_UNMOVE, CMD_FORCE, CMD_ACCEPTED,
  CMD_RESULT, CMD_WHITE, CMD_BLACK, CMD_COMPUTER, CMD_SETBOARD, CMD_ANALYZE,
  CMD_EXIT, CMD_PING, CMD_STYLE, CMD_ST, CMD_SD, CMD_BENCH
};

// What follows an action.
enum Next { NEXT_PROMPT, NEXT_REDRAW, NEXT_LEAVE };

char command_buf[516];

void EndOfGame(int r) {
  if (xboard_mode) {
    PrintMessage(r);
  } else {
    ShowBoard();
    PrintMessage(0);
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
    if (move) PrintMessage(15);
  }
  if (!move) {
    if (xboard_mode) {
      move = Think();
    } else {
      int t0 = NowMs();
      PrintMessage(13);
      move = Think();
      unsigned secs = (unsigned(NowMs()) - unsigned(t0) + 500u) / 1000u;
      if (post_level == 0) {
        printf("%u %s", secs, MessageText(14));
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
    if (distance > 1) PrintLine("%s %d", MessageText(17), distance - 1);
  }
  if (analyze_mode) return NEXT_LEAVE;
  ClockStart(2);
  return NEXT_REDRAW;
}

Next UserMove(const char *line) {
  int move = ParseMove(line, root_moves, root_moves + root_count);
  if (move == -2) {
    if (xboard_mode) PrintLine("Illegal move: %s", line);
    else PrintMessage(12);
    return NEXT_PROMPT;
  }
  if (move == -1) {
    if (xboard_mode) PrintLine("Error (unknown command): %s", line);
    else PrintMessage(10);
    return NEXT_PROMPT;
  }
  if (move == -3) {
    if (xboard_mode) PrintLine("Error (ambiguous move): %s", line);
    else PrintMessage(11);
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

Next Execute(int code, char *arg) {
  switch (code) {
    case CMD_MOVE:
      return UserMove(arg);
    case CMD_END:
      return NEXT_LEAVE;
    case CMD_HELP:
      ShowHelp();
      return NEXT_REDRAW;
    case CMD_NEW:
      SetBoard(START_FEN);
      ClockReset();
      force_mode = false;
      return NEXT_REDRAW;
    case CMD_GO:
      force_mode = false;
      return EngineTurn();
    case CMD_POST:
      post_level = 3;
      return NEXT_PROMPT;
    case CMD_NOPOST:
      post_level = 0;
      return NEXT_PROMPT;
    case CMD_SEC:
      ClockSec(ParseInt(arg));
      return NEXT_PROMPT;
    case CMD_ST:
      ClockSt(ParseInt(arg));
      return NEXT_PROMPT;
    case CMD_SD:
      ClockSd(ParseInt(arg));
      return NEXT_PROMPT;
    case CMD_LEVEL:
      ClockLevel(arg);
      return NEXT_PROMPT;
    case CMD_TIME:
      ClockTime(arg);
      return NEXT_PROMPT;
    case CMD_OTIM:
      ClockOtim(arg);
      return NEXT_PROMPT;
    case CMD_TAKE:
      if (TakeBack()) return NEXT_REDRAW;
      PrintMessage(16);
      return NEXT_PROMPT;
    case CMD_FORCE:
      force_mode = true;
      return NEXT_PROMPT;
    case CMD_RESULT:
      SetBoard(START_FEN);
      return NEXT_REDRAW;
    case CMD_SETBOARD:
      if (!SetBoard(arg)) {
        PrintLine("Error (%s): setboard", fen_error);
        if (!xboard_mode) WaitForEnter();
        SetBoard(START_FEN);
      }
      return NEXT_REDRAW;
    case CMD_ANALYZE:
      analyze_mode = true;
      force_mode = true;
      book_enabled = 0;
      return EngineTurn();
    case CMD_EXIT:
      analyze_mode = false;
      force_mode = false;
      return EngineTurn();
    case CMD_PING:
      PrintLine("pong %s", arg);
      return NEXT_PROMPT;
    case CMD_STYLE: {
      char c = arg[0];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      style_weight = c == 'a' ? 32 : c == 'c' ? 96 : 64;
      return NEXT_PROMPT;
    }
    case CMD_BENCH:
      Bench();
      WaitForEnter();
      ClockSec(2);
      return NEXT_REDRAW;
    default:  // protocol words without an action
      return NEXT_PROMPT;
  }
}

}  // namespace

int ResignationResult(int score) {
  if (score < -600 && Balance(stm) > 500)
    return computer_side == BLACK ? 3 : 4;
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
