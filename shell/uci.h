// The UCI front end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Session;

// The fields of "go"; -1: not given.
struct GoFields {
  int wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0;
  int depth = 0, mate = 0, movetime = 0;
  uint64_t nodes = 0;
  bool infinite = false, ponder = false;
  // A clock or a move time was given (any value).
  bool clock = false, has_movetime = false;
  // A depth, nodes or mate limit of zero or less was given.
  bool move_now = false;
  // "perft N": the move counts of N plies instead of a search.
  bool perft = false;
  std::string perft_depth;
  // searchmoves: the legal ones given, as root moves.
  std::vector<int> searchmoves;
};

// What the UCI front end keeps between commands.
struct UciState {
  bool debug_on = false;
  // The line of the last info line printed, for the ponder move, and the
  // number of info lines of the running search.
  int line[66] = {};
  int line_length = 0;
  int info_count = 0;
  // The last position accepted: "startpos" or a FEN, and the moves after it.
  std::string position_base = "startpos";
  std::vector<std::string> position_moves;
  // The running go: its fields, kept for "ponderhit"; whether it waits for
  // "stop" before its bestmove and whether it still ponders.
  GoFields go_fields;
  bool until_stop = false;
  bool pondering = false;
  bool thinking = false;    // Think runs (else the search ended by itself)
  bool stop_heard = false;  // the input hook stopped the running search
};

// Runs the UCI dialogue after the first line "uci" (answered first);
// returns at "quit" (0) or the end of input (END_OF_INPUT_STATUS).
int UciLoop(Session &session);
