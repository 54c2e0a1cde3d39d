// The engine's settings: karvo.ini, UCI options and the protocol commands
// write them, the engine reads them. Main thread only, between searches.
#pragma once

#include <string>

struct Settings {
  int hash_mb = 16;       // requested, then obtained, transposition table MB
  int qcd = 0;            // quiescence check budget, 0..64
  int nad = 72;           // null-move depth setting in twelfths of a ply
  int tsf = 0;            // time safety reserve in seconds, 0..60
  int book_enabled = 0;   // 1 when the opening book is used
  int style = 0;          // the evaluation's parameter set: 0 Normal, 1 Aggressive,
                          // 2 Conservative, 3 Tuned
  int search = 0;         // the node search: 0 Classic, 1 Modern
  int evaluation = 0;     // the evaluation: 0 Classic, 1 Network
  // The network file in use (EvalFile); empty: the network built in.
  std::string eval_file;
  // UCI: milliseconds taken off every allotment on a clock, for the time
  // the move takes to reach the interface.
  int move_overhead_ms = 10;
  // Chess960: castling written as the king taking its rook (UCI) or O-O
  // (xboard), FEN rights in the form given, no book.
  bool chess960 = false;
  // Endgame tablebases: the folders of the Syzygy tables (separated by
  // ':'), the depth in plies from which the search probes, whether the
  // 50-move rule counts, and the most men probed.
  std::string syzygy_path;
  int syzygy_probe_depth = 1;
  bool syzygy_50_move_rule = true;
  int syzygy_probe_limit = 7;
  // Lines a search ranks and shows, 1 .. 64 (MultiPV).
  int multipv = 1;
  // UCI_AnalyseMode: the interface analyses rather than plays.
  bool analyse_mode = false;
  // UCI's Ponder: the interface may send "go ponder".
  bool ponder = false;
  // Playing strength: UCI_LimitStrength with UCI_Elo, and the Skill Level
  // (20: full strength); the stricter of the two counts.
  bool limit_strength = false;
  int uci_elo = 1500;
  int skill_level = 20;
};
