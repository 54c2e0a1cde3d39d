// The UCI front end: the handshake, the options, positions, "go" with its
// limits on the clock, and the bestmove line.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "notation/notation.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

constexpr const char *AUTHOR = "the Karvo developers";
constexpr int THREADS_MAX = 64;

bool debug_on = false;
bool ponder_option = false;
int thread_count = 1;  // kept; the search runs on one thread

// The last position accepted: "startpos" or a FEN, and the moves after it.
std::string position_base = "startpos";
std::vector<std::string> position_moves;

// The fields of "go"; -1: not given.
struct GoFields {
  int wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0;
  int depth = 0, mate = 0, movetime = 0;
  uint64_t nodes = 0;
  bool infinite = false, ponder = false;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
         c == '\v';
}

std::vector<std::string> Words(const std::string &text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) i++;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) i++;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string Join(const std::vector<std::string> &words, size_t from,
                 size_t to) {
  std::string text;
  for (size_t i = from; i < to && i < words.size(); i++) {
    if (!text.empty()) text += ' ';
    text += words[i];
  }
  return text;
}

// A whole input line: the pieces of a line longer than ReadLine's limit are
// joined again (a long game's "position ... moves" line).
std::string ReadWholeLine() {
  std::string line = ReadLine();
  while (line_cut) line += ReadLine();
  return line;
}

// "0" when a text is no number; large values saturate.
long long NumberOf(const std::string &text) {
  long long v = 0;
  size_t i = 0;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) i++;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
    if (v < 1000000000000LL) v = v * 10 + (text[i] - '0');
  return negative ? -v : v;
}

int IntOf(const std::string &text) {
  long long v = NumberOf(text);
  if (v > 2147483647LL) return 2147483647;
  if (v < -2147483647LL) return -2147483647;
  return int(v);
}

// ---- Options ----

const char *StyleName() {
  return style_weight == 32 ? "Aggressive"
         : style_weight == 96 ? "Conservative"
                              : "Normal";
}

void PrintOptions() {
  PrintLine("option name Hash type spin default %d min 0 max %d", hash_mb,
            HASH_MB_LIMIT);
  PrintLine("option name OwnBook type check default %s",
            book_enabled ? "true" : "false");
  PrintLine("option name Ponder type check default %s",
            ponder_option ? "true" : "false");
  PrintLine("option name Style type combo default %s var Normal var Aggressive "
            "var Conservative",
            StyleName());
  PrintLine("option name Clear Hash type button");
  PrintLine("option name Threads type spin default %d min 1 max %d",
            thread_count, THREADS_MAX);
}

bool IsTrue(const std::string &value) {
  return strcasecmp(value.c_str(), "true") == 0;
}

void SetOption(const std::string &name, const std::string &value) {
  const char *n = name.c_str();
  if (strcasecmp(n, "Hash") == 0) {
    int mb = IntOf(value);
    hash_mb = mb < 0 ? 0 : mb > HASH_MB_LIMIT ? HASH_MB_LIMIT : mb;
    if (InitHashTables() != 0) PrintLine("info string out of memory");
    if (debug_on) PrintLine("info string hash %d mb", hash_mb);
  } else if (strcasecmp(n, "OwnBook") == 0) {
    book_enabled = IsTrue(value) ? 1 : 0;
  } else if (strcasecmp(n, "Ponder") == 0) {
    ponder_option = IsTrue(value);
  } else if (strcasecmp(n, "Style") == 0) {
    char c = value.empty() ? 0 : value[0];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    style_weight = c == 'a' ? 32 : c == 'c' ? 96 : 64;
  } else if (strcasecmp(n, "Clear Hash") == 0) {
    ForgetSearch();
  } else if (strcasecmp(n, "Threads") == 0) {
    int t = IntOf(value);
    thread_count = t < 1 ? 1 : t > THREADS_MAX ? THREADS_MAX : t;
  } else {
    PrintLine("info string no such option: %s", name.c_str());
  }
}

// ---- Positions ----

// Plays the root move written in coordinates as text; false when there is
// none.
bool PlayCoordinates(const std::string &text) {
  for (int i = 0; i < root_count; i++) {
    int m = root_moves[i].move;
    if (text == MoveToCoord(m)) {
      MakeMove(m);
      return true;
    }
  }
  return false;
}

bool SetUp(const std::string &base) {
  return SetBoard(base == "startpos" ? START_FEN : base.c_str(), true) != 0;
}

// Back to the last position accepted (its moves are known to be legal).
void RestorePosition() {
  SetUp(position_base);
  for (const std::string &m : position_moves) PlayCoordinates(m);
}

void Position(const std::vector<std::string> &w) {
  size_t at = 1;
  std::string base;
  if (at < w.size() && w[at] == "startpos") {
    base = "startpos";
    at++;
  } else if (at < w.size() && w[at] == "fen") {
    size_t end = at + 1;
    while (end < w.size() && w[end] != "moves") end++;
    base = Join(w, at + 1, end);
    at = end;
  } else {
    PrintLine("info string position needs startpos or fen");
    return;
  }
  std::vector<std::string> moves;
  if (at < w.size() && w[at] == "moves")
    moves.assign(w.begin() + long(at) + 1, w.end());

  // The same game a few moves on: play only the new moves, so the table
  // keeps what it learnt.
  bool extend =
      base == position_base && moves.size() >= position_moves.size() &&
      std::equal(position_moves.begin(), position_moves.end(), moves.begin());
  size_t from = extend ? position_moves.size() : 0;
  if (!extend && !SetUp(base)) {
    PrintLine("info string rejected FEN \"%s\": %s", base.c_str(), fen_error);
    RestorePosition();
    return;
  }
  for (size_t i = from; i < moves.size(); i++) {
    if (!PlayCoordinates(moves[i])) {
      PrintLine("info string illegal move %s (move %zu)", moves[i].c_str(),
                i + 1);
      RestorePosition();
      return;
    }
  }
  position_base = base;
  position_moves = std::move(moves);
}

// ---- go ----

GoFields ParseGo(const std::vector<std::string> &w) {
  GoFields g;
  for (size_t i = 1; i < w.size(); i++) {
    const std::string &k = w[i];
    bool has = i + 1 < w.size();
    const std::string v = has ? w[i + 1] : "";
    if (k == "infinite") g.infinite = true;
    else if (k == "ponder") g.ponder = true;
    else if (!has) break;
    else if (k == "wtime") g.wtime = IntOf(v), i++;
    else if (k == "btime") g.btime = IntOf(v), i++;
    else if (k == "winc") g.winc = IntOf(v), i++;
    else if (k == "binc") g.binc = IntOf(v), i++;
    else if (k == "movestogo") g.movestogo = IntOf(v), i++;
    else if (k == "depth") g.depth = IntOf(v), i++;
    else if (k == "mate") g.mate = IntOf(v), i++;
    else if (k == "movetime") g.movetime = IntOf(v), i++;
    else if (k == "nodes") {
      long long n = NumberOf(v);
      g.nodes = n <= 0 ? 0 : uint64_t(n);
      i++;
    }
  }
  if (g.depth < 0) g.depth = 0;
  if (g.mate < 0) g.mate = 0;
  return g;
}

// The engine's time on the clock, -1 when go gave none.
int OwnTime(const GoFields &g) { return stm == WHITE ? g.wtime : g.btime; }

bool Timed(const GoFields &g) { return g.movetime > 0 || OwnTime(g) >= 0; }

// The clock for a search that ends by itself.
void SetClock(const GoFields &g) {
  ClockNodeLimit(g.nodes);
  ClockMateLimit(g.mate);
  int depth = g.depth ? g.depth : g.mate ? 2 * g.mate + 1 : 0;
  if (g.movetime > 0) {
    ClockMoveTime(g.movetime);
  } else if (OwnTime(g) >= 0) {
    ClockGo(OwnTime(g), stm == WHITE ? g.winc : g.binc, g.movestogo);
  } else {
    // Depth, nodes or mate alone: no clock at all.
    ClockBenchDepth(depth ? depth : 64);
  }
  ClockSd(depth);
}

// Lines read while a search that does not end by itself has ended: wait for
// "stop" or "ponderhit".
void WaitForStop() {
  for (;;) {
    std::vector<std::string> w = Words(ReadWholeLine());
    if (w.empty()) continue;
    if (w[0] == "stop" || w[0] == "ponderhit") return;
    if (w[0] == "quit") ExitProgram(0);
    if (w[0] == "isready") PrintLine("readyok");
    else if (debug_on)
      PrintLine("info string ignored during a search: %s", w[0].c_str());
  }
}

// reply is a legal answer to move.
bool LegalReply(int move, int reply) {
  DoMove(move, 0);
  ply_key[1] = hash_key;
  s_move list[256];
  s_move *end = InCheck() ? GenEvasions(list, 1)
                          : GenNonCaptures(GenCaptures(list, 1), 1);
  bool found = false;
  for (s_move *p = list; p < end; p++)
    if ((p->move & MOVE_MASK) == (reply & MOVE_MASK)) found = true;
  UndoMove(move, 0);
  return found;
}

void PrintBestMove(int move) {
  char best[8];
  snprintf(best, sizeof best, "%s", MoveToCoord(move));
  if (uci_line_length >= 2 &&
      (uci_line[0] & MOVE_MASK) == (move & MOVE_MASK) &&
      LegalReply(move, uci_line[1]))
    PrintLine("bestmove %s ponder %s", best, MoveToCoord(uci_line[1]));
  else
    PrintLine("bestmove %s", best);
}

void Go(const std::vector<std::string> &w) {
  GoFields g = ParseGo(w);
  bool until_stop = g.infinite || g.ponder || (!Timed(g) && !g.depth &&
                                               !g.nodes && !g.mate);
  if (root_count == 0) {
    PrintLine(InCheck() ? "info depth 0 score mate 0"
                        : "info depth 0 score cp 0");
    if (until_stop) WaitForStop();
    PrintLine("bestmove 0000");
    return;
  }
  computer_side = stm;
  if (book_enabled && !until_stop && !g.depth && !g.nodes && !g.mate) {
    int move = BookProbe();
    if (move) {
      uci_line_length = 0;
      PrintBestMove(move);
      return;
    }
  }
  if (until_stop) {
    ClockNodeLimit(g.nodes);
    ClockMateLimit(0);
    ClockBenchDepth(64);
    ClockSd(g.depth);
  } else {
    SetClock(g);
  }
  uci_info_count = 0;
  uci_line_length = 0;
  int move = Think();
  if (uci_info_count == 0) ShowUciInfo(1, search_score, 0, &move, 1);
  if (until_stop) WaitForStop();
  PrintBestMove(move);
}

// ---- Commands ----

// Each returns false to leave the dialogue.
bool Uci(const std::vector<std::string> &) {
  PrintLine("id name %s", version_string);
  PrintLine("id author %s", AUTHOR);
  PrintOptions();
  PrintLine("uciok");
  return true;
}

bool IsReady(const std::vector<std::string> &) {
  PrintLine("readyok");
  return true;
}

bool SetOptionCommand(const std::vector<std::string> &w) {
  size_t name = 1;
  if (name >= w.size() || w[name] != "name") return true;
  size_t value = name + 1;
  while (value < w.size() && w[value] != "value") value++;
  SetOption(Join(w, name + 1, value), Join(w, value + 1, w.size()));
  return true;
}

bool UciNewGame(const std::vector<std::string> &) {
  SetBoard(START_FEN);  // forgets the table and the history too
  position_base = "startpos";
  position_moves.clear();
  return true;
}

bool PositionCommand(const std::vector<std::string> &w) {
  Position(w);
  return true;
}

bool GoCommand(const std::vector<std::string> &w) {
  Go(w);
  return true;
}

// "stop" and "ponderhit" with no search running.
bool NoSearch(const std::vector<std::string> &) { return true; }

bool Quit(const std::vector<std::string> &) { return false; }

bool Debug(const std::vector<std::string> &w) {
  if (w.size() > 1) debug_on = w[1] == "on";
  return true;
}

struct UciCommand {
  const char *word;
  bool (*action)(const std::vector<std::string> &words);
  const char *help;
};

constexpr UciCommand UCI_COMMANDS[] = {
    {"uci", Uci, "the engine's name, author and options, then uciok"},
    {"isready", IsReady, "answers readyok, at once also during a search"},
    {"setoption", SetOptionCommand,
     "name N [value V]: Hash (MB), OwnBook, Ponder, Style, Clear Hash, "
     "Threads (kept; one thread searches)"},
    {"ucinewgame", UciNewGame, "start position, empty table and game record"},
    {"position", PositionCommand,
     "startpos | fen FEN, then [moves M1 M2 ...]; a bad one keeps the last"},
    {"go", GoCommand,
     "wtime btime winc binc movestogo (ms) | movetime MS | depth D | "
     "nodes N | mate N | infinite | ponder: search, then bestmove"},
    {"stop", NoSearch, "end the search; bestmove follows"},
    {"ponderhit", NoSearch, "the ponder move was played: search on the clock"},
    {"quit", Quit, "leave the program"},
    {"debug", Debug, "on | off: info strings about ignored input"},
};

}  // namespace

void UciLoop() {
  post_level = 1;
  Uci({});
  for (;;) {
    std::vector<std::string> w = Words(ReadWholeLine());
    if (w.empty()) continue;
    const UciCommand *command = nullptr;
    for (const UciCommand &c : UCI_COMMANDS)
      if (w[0] == c.word) command = &c;
    if (!command) {
      if (debug_on) PrintLine("info string unknown command: %s", w[0].c_str());
      continue;
    }
    if (!command->action(w)) return;
  }
}
