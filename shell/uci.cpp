// The UCI front end: the handshake, the options, positions, "go" with its
// limits on the clock, and the bestmove line.
#include "shell/uci.h"
#include "shell/session.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/io.h"
#include "base/settings.h"
#include "book/book.h"
#include "notation/notation.h"
#include "position/game.h"
#include "position/movegen.h"
#include "position/see.h"
#include "position/setup.h"
#include "search/core/clock.h"
#include "search/core/strength.h"
#include "search/search.h"
#include "shell/reader.h"
#include "shell/settings_table.h"
#include "shell/input.h"
#include "shell/keywords.h"
#include "shell/lifecycle.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"

namespace {

constexpr const char *AUTHOR = "the Karvo developers";

// The words that end the moves of searchmoves.
bool GoWord(const std::string &w) {
  static const char *const words[] = {
      "searchmoves", "ponder", "wtime", "btime", "winc", "binc", "movestogo",
      "depth", "nodes", "mate", "movetime", "infinite"};
  for (const char *k : words)
    if (w == k) return true;
  return false;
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
// joined again (a long game's "position ... moves" line). False at the end
// of input.
bool ReadWholeLine(std::string &line) {
  const char *piece = ReadLine();
  if (!piece) return false;
  line = piece;
  while (LineCut()) {
    if (!(piece = ReadLine())) return false;
    line += piece;
  }
  return true;
}

// ---- Options ----

// The options of the settings table, in its order.
void PrintOptions(Session &session) {
  for (const SettingEntry &e : SettingsTable())
    if (e.uci_name) PrintLine("%s", OptionLine(session, e).c_str());
}

void SetOption(Session &session, const std::string &name,
               const std::string &value) {
  UciState &uci = session.uci;
  const SettingEntry *entry = FindUciOption(name.c_str());
  if (!entry) {
    PrintLine("info string no such option: %s", name.c_str());
    return;
  }
  ApplyUciOption(session, *entry, value.c_str(),
                 uci.debug_on ? ROUTE_UCI_DEBUG : ROUTE_UCI);
}

// A setting's value refused (the value in force kept) or changed.
void SayUciSetting(const SettingNote &n) {
  const std::string given = n.name + " " + (n.value.empty() ? "\"\"" : n.value);
  const char *what = given.c_str(), *result = n.result.c_str();
  switch (n.kind) {
    case SettingNote::NOT_A_NUMBER:
      PrintLine("info string %s is not a number; %s kept", what, result);
      break;
    case SettingNote::NOT_A_CHECK:
      PrintLine("info string %s is not true or false; %s kept", what, result);
      break;
    case SettingNote::NOT_A_CHOICE:
      PrintLine("info string %s is not %s; %s kept", what,
                NoteChoices(n, " or ").c_str(), result);
      break;
    case SettingNote::NO_FOLDER:
      PrintLine("info string %s names no folder; %s kept", what, result);
      break;
    case SettingNote::BAD_NETWORK:
      PrintLine("info string %s is no usable network (%s); %s kept", what,
                NetworkErrorText(n.network_error), result);
      break;
    case SettingNote::NOT_IN_RANGE:  // commands only
    case SettingNote::OUT_OF_RANGE:
      PrintLine("info string %s is out of range; %s used", what, result);
      break;
    case SettingNote::MACHINE_LIMIT:
      PrintLine(
          "info string %s is more than the %s threads of this machine; "
          "%s used",
          what, result, result);
      break;
  }
}

// ---- Positions ----

// The root move written in coordinates as text; 0 when there is none. The
// one reader of the moves of "position" and of "go searchmoves".
int RootMoveOf(Session &session, const std::string &text) {
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  for (int i = 0; i < game.root_count; i++) {
    int m = game.root_moves[i].move;
    if (text == MoveToCoord(pos, m)) return m;
  }
  return 0;
}

// Plays the root move written in coordinates as text; false when there is
// none.
bool PlayCoordinates(Session &session, const std::string &text) {
  Game &game = session.engine.game;
  int m = RootMoveOf(session, text);
  if (m) MakeMove(game, m);
  return m != 0;
}

bool SetUp(Session &session, const std::string &base) {
  Engine &engine = session.engine;
  return engine.SetPosition(base == "startpos" ? START_FEN : base.c_str(),
                            true) != 0;
}

// Back to the last position accepted (its moves are known to be legal).
void RestorePosition(Session &session) {
  UciState &uci = session.uci;
  SetUp(session, uci.position_base);
  for (const std::string &m : uci.position_moves) PlayCoordinates(session, m);
}

void SetUpPosition(Session &session, const std::vector<std::string> &w) {
  UciState &uci = session.uci;
  Game &game = session.engine.game;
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
  else if (at < w.size()) {
    // The moves would be lost: the last position is kept.
    PrintLine("info string position: %s in place of moves", w[at].c_str());
    return;
  }

  // The same game a few moves on: play only the new moves, so the table
  // keeps what it learnt.
  bool extend = base == uci.position_base &&
                moves.size() >= uci.position_moves.size() &&
                std::equal(uci.position_moves.begin(), uci.position_moves.end(),
                           moves.begin());
  size_t from = extend ? uci.position_moves.size() : 0;
  if (!extend && !SetUp(session, base)) {
    PrintLine("info string rejected FEN \"%s\": %s", base.c_str(),
              game.setup_error);
    RestorePosition(session);
    return;
  }
  for (size_t i = from; i < moves.size(); i++) {
    if (!PlayCoordinates(session, moves[i])) {
      PrintLine("info string illegal move %s (move %zu)", moves[i].c_str(),
                i + 1);
      RestorePosition(session);
      return;
    }
  }
  uci.position_base = base;
  uci.position_moves = std::move(moves);
}

// ---- go ----

// The number after a go word, saturated at the int range; false, with a
// line naming it, when the word is none.
bool GoNumber(const std::string &key, const std::string &text,
              long long *value) {
  if (WholeNumber(text.c_str(), value)) return true;
  PrintLine("info string %s %s is not a number; left out", key.c_str(),
            text.c_str());
  return false;
}

// A limit that is not a number is named and left out; a depth, nodes or
// mate limit of zero or less means "move now", as a move time does.
GoFields ParseGo(Session &session, const std::vector<std::string> &w) {
  GoFields g;
  for (size_t i = 1; i < w.size(); i++) {
    const std::string &k = w[i];
    if (k == "infinite") g.infinite = true;
    else if (k == "ponder") g.ponder = true;
    else if (k == "searchmoves") {
      // An illegal move is named and left out.
      for (; i + 1 < w.size() && !GoWord(w[i + 1]); i++) {
        int m = RootMoveOf(session, w[i + 1]);
        if (m) g.searchmoves.push_back(m);
        else PrintLine("info string illegal move %s in searchmoves", w[i + 1].c_str());
      }
    } else if (k == "perft") {
      g.perft = true;
      if (i + 1 < w.size()) g.perft_depth = w[++i];
    } else if (i + 1 == w.size())
      break;
    else if (GoWord(k)) {
      long long n = 0;
      // A go word in place of the number is read as one.
      if (!GoNumber(k, w[i + 1], &n)) {
        if (!GoWord(w[i + 1])) i++;
        continue;
      }
      i++;
      const int v = int(std::clamp<long long>(n, -2147483647, 2147483647));
      if (k == "wtime")
        g.wtime = v, g.clock = true;
      else if (k == "btime")
        g.btime = v, g.clock = true;
      else if (k == "winc")
        g.winc = v;
      else if (k == "binc")
        g.binc = v;
      else if (k == "movestogo")
        g.movestogo = v;
      else if (k == "movetime")
        g.movetime = v, g.has_movetime = true;
      else if (v <= 0)
        g.move_now = true;
      else if (k == "depth")
        g.depth = v;
      else if (k == "mate")
        g.mate = v;
      else if (k == "nodes")
        g.nodes = uint64_t(n);
    }
  }
  return g;
}

// The engine's time on the clock, -1 when go gave none. The engine's side is
// computer_side: on a "ponderhit" inside the search, stm is a node's.
int OwnTime(Session &session, const GoFields &g) {
  Game &game = session.engine.game;
  return game.computer_side == WHITE ? g.wtime : g.btime;
}

// A clock or a move time: the search ends by itself. A clock with no time
// of the engine's own, or none left, or a move time of zero or less, means
// "move now".
bool Timed(const GoFields &g) { return g.has_movetime || g.clock; }
bool MoveNow(Session &session, const GoFields &g) {
  if (g.move_now) return true;
  if (g.has_movetime) return g.movetime <= 0;
  return g.clock && OwnTime(session, g) <= 0;
}

// A search that only "stop" (or "ponderhit") ends: "go infinite", "go
// ponder" and a go without limits.
bool UntilStop(const GoFields &g) {
  return g.infinite || g.ponder ||
         (!Timed(g) && !g.depth && !g.nodes && !g.mate && !g.move_now);
}

// The limits of go; without a clock the search ends at its limits or when
// stopped.
SearchLimits LimitsOf(Session &session, const GoFields &g) {
  Game &game = session.engine.game;
  Settings &settings = session.engine.settings;
  SearchLimits limits;
  if (MoveNow(session, g)) {
    // The least search that gives a legal move: the first pass over the
    // root moves.
    limits.depth = 1;
    return limits;
  }
  if (g.has_movetime) {
    limits.mode = TM_MOVETIME;
    limits.move_ms = g.movetime;
  } else if (g.clock) {
    limits =
        GoLimits(OwnTime(session, g),
                 game.computer_side == WHITE ? g.winc : g.binc, g.movestogo);
    limits.overhead_ms = settings.move_overhead_ms;
  }
  limits.nodes = g.nodes;
  limits.mate = g.mate;
  // A mate in n moves needs 2n - 1 plies; beyond the deepest iteration the
  // depth is no limit (and the sum must not overflow).
  int64_t depth = g.depth ? g.depth : g.mate ? 2 * int64_t(g.mate) + 1 : 0;
  limits.depth = depth <= 0 || depth > 999 ? 999 : int(depth);
  limits.infinite = UntilStop(g);
  return limits;
}

// The ponder move was played: the search goes on as a normal one, on the
// clock of the go fields from now.
InputVerdict UciPonderHit(Session &session) {
  UciState &uci = session.uci;
  uci.pondering = false;
  GoFields g = uci.go_fields;
  g.ponder = false;
  uci.until_stop = UntilStop(g);
  return {InputVerdict::PONDER_HIT, LimitsOf(session, g)};
}

// The input hook of a UCI search, and of the wait after a search that ended
// by itself: "isready" is answered at once, "ponderhit" turns pondering into
// the search for the move; "stop", "quit" (left waiting, for the loop to
// end the program) and the end of input end it. Every other line waits, in
// order, for the search to end. The lines waiting all came after the "go"
// line (it was the front one), so each of them counts; a next "go" ends
// the search, and the lines behind it belong to its own. A script read
// from a file is executed in order: it is looked at only while the search
// waits for "stop".
InputVerdict UciListen(Session &session) {
  UciState &uci = session.uci;
  if (InputIsFile() && !uci.until_stop) return {};
  char line[INPUT_LINE_SIZE];
  InputVerdict answered;
  const InputVerdict stop = {InputVerdict::STOP};
  for (int i = 0; PeekInputLine(i, line);) {
    std::vector<std::string> w = Words(line);
    const std::string word = w.empty() ? "" : w[0];
    if (word == "go") {
      // A new go ends the running search (its bestmove is sent first) or
      // the wait for stop.
      uci.stop_heard = uci.thinking;
      return stop;
    }
    if (word == "isready") {
      TakeInputLine(i, line);
      PrintLine("readyok");
      answered.kind = InputVerdict::ANSWERED;
    } else if (word == "stop") {
      TakeInputLine(i, line);
      uci.stop_heard = uci.thinking;
      return stop;
    } else if (word == "ponderhit" && uci.pondering) {
      TakeInputLine(i, line);
      if (!uci.thinking) return stop;
      // The search asks again at once for the lines behind it.
      return UciPonderHit(session);
    } else if (word == "quit") {
      uci.stop_heard = uci.thinking;
      return stop;
    } else {
      i++;
    }
  }
  if (InputEnded()) {
    uci.stop_heard = uci.thinking;
    return stop;
  }
  return answered;
}

// After a search that ended by itself while the go waits for "stop" or
// "ponderhit": lines are heard as during the search.
void WaitForStop(Session &session) {
  if (!InputReaderStarted()) return;
  for (;;) {
    unsigned seen = input_arrivals.load(std::memory_order_relaxed);
    InputVerdict verdict = UciListen(session);
    if (verdict.kind != InputVerdict::GO_ON &&
        verdict.kind != InputVerdict::ANSWERED)
      return;
    WaitForArrival(seen);
  }
}

// reply is a legal answer to move.
bool LegalReply(Session &session, int move, int reply) {
  Position &pos = session.engine.game.pos;
  DoMove(pos, move, 0);
  pos.ply_key[1] = pos.hash_key;
  s_move list[256];
  s_move *end = GenLegalMoves(pos, list, 1);
  bool found = false;
  for (s_move *p = list; p < end; p++)
    if ((p->move & MOVE_MASK) == (reply & MOVE_MASK)) found = true;
  UndoMove(pos, move, 0);
  return found;
}

void PrintBestMove(Session &session, int move) {
  UciState &uci = session.uci;
  Position &pos = session.engine.game.pos;
  char best[8];
  snprintf(best, sizeof best, "%s", MoveToCoord(pos, move));
  if (uci.line_length >= 2 && (uci.line[0] & MOVE_MASK) == (move & MOVE_MASK) &&
      LegalReply(session, move, uci.line[1]))
    PrintLine("bestmove %s ponder %s", best, MoveToCoord(pos, uci.line[1]));
  else
    PrintLine("bestmove %s", best);
}

// The search's reports: an info line for each beyond the post level, and
// for a search that printed none, one at its end with the move chosen.
void UciReport(Session &session, const SearchReport &r) {
  UciState &uci = session.uci;
  Position &pos = session.engine.game.pos;
  const int *line = r.pv;
  int length = r.pv_length;
  if (r.kind == SearchReport::CURRENT_MOVE) {
    if (r.elapsed_ms > 1000)
      PrintLine("info depth %d currmove %s currmovenumber %d", r.depth,
                MoveToCoord(pos, r.move), r.move_number);
    return;
  }
  if (RepeatsNewBest(session.shown_line, r)) return;
  if (r.kind == SearchReport::RESULT) {
    if (uci.info_count > 0) return;
    PrintUciInfo(session, r, 1, r.settled, 0, &r.move, 1);
    line = &r.move;
    length = 1;
  } else {
    if (!Posted(session, r)) return;
    PrintUciInfo(session, r, r.depth, r.score, r.bound, line, length);
    // The ponder move comes from the best line.
    if (r.rank > 1) {
      uci.info_count++;
      return;
    }
  }
  uci.line_length = length;
  for (int i = 0; i < length; i++) uci.line[i] = line[i];
  uci.info_count++;
}

// The search of go and its bestmove line, exactly one.
int Search(Session &session, const SearchLimits &limits) {
  UciState &uci = session.uci;
  Engine &engine = session.engine;
  uci.info_count = 0;
  uci.line_length = 0;
  uci.thinking = true;
  uci.stop_heard = false;
  int move = engine.Search(limits);
  uci.thinking = false;
  // A stop heard during the search ended it and is answered.
  if (uci.until_stop && !uci.stop_heard) WaitForStop(session);
  return move;
}

// "go perft N": each legal move with the leaf count of N plies below the
// position, then the total, in the lines other engines print for scripts.
// No search and no bestmove.
void Perft(Session &session, const std::string &text) {
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  constexpr int MAX_DEPTH = MAX_PLY - 2;
  long long depth = 0;
  if (text.empty()) {
    PrintLine("info string perft needs a depth");
    return;
  }
  if (!WholeNumber(text.c_str(), &depth)) {
    PrintLine("info string perft %s is not a number", text.c_str());
    return;
  }
  if (depth < 1 || depth > MAX_DEPTH) {
    PrintLine("info string perft %s is out of range (1 to %d)", text.c_str(),
              MAX_DEPTH);
    return;
  }
  uint64_t total = 0;
  for (int i = 0; i < game.root_count; i++) {
    const int m = game.root_moves[i].move;
    uint64_t n = 1;
    if (depth > 1) {
      DoMove(pos, m, 0);
      n = Perft(pos, int(depth) - 1, 1);
      UndoMove(pos, m, 0);
    }
    total += n;
    PrintLine("%s: %llu", MoveToCoord(pos, m), (unsigned long long)n);
  }
  PrintLine("%s", "");
  PrintLine("Nodes searched: %llu", (unsigned long long)total);
  PrintLine("%s", "");
}

void Go(Session &session, const std::vector<std::string> &w) {
  UciState &uci = session.uci;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  Settings &settings = session.engine.settings;
  OpeningBook &opening_book = session.book;
  game.computer_side = pos.stm;
  uci.go_fields = ParseGo(session, w);
  const GoFields &g = uci.go_fields;
  if (g.perft) return Perft(session, g.perft_depth);
  uci.until_stop = UntilStop(g);
  uci.pondering = g.ponder;
  if (game.root_count == 0) {
    PrintLine(InCheck(pos) ? "info depth 0 score mate 0"
                           : "info depth 0 score cp 0");
    if (uci.until_stop) WaitForStop(session);
    uci.until_stop = uci.pondering = false;
    PrintLine("bestmove 0000");
    return;
  }
  // A level below full strength plays the engine's moves and ponders;
  // analysis (UCI_AnalyseMode, go infinite) is at full strength.
  const int elo = settings.analyse_mode || (g.infinite && !g.ponder)
                      ? 0
                      : PlayingElo(settings);
  if (settings.book_enabled && !uci.until_stop && !g.depth && !g.nodes &&
      !g.mate && !g.move_now && g.searchmoves.empty() &&
      game.ply < StrengthAt(elo).book_plies) {
    int move = BookProbe(opening_book, game);
    if (move) {
      uci.line_length = 0;
      PrintBestMove(session, move);
      return;
    }
  }
  SearchLimits limits = LimitsOf(session, g);
  if (g.ponder) {
    // The limits apply once the ponder move is played.
    limits = SearchLimits();
    limits.infinite = true;
  }
  limits.lines = settings.multipv;
  limits.elo = elo;
  for (int m : g.searchmoves)
    if (limits.only_count < MAX_ONLY_MOVES) limits.only_moves[limits.only_count++] = m;
  int move = Search(session, limits);
  uci.until_stop = uci.pondering = false;
  PrintBestMove(session, move);
}

// ---- Commands ----

// Each returns false to leave the dialogue.
bool Uci(Session &session, const std::vector<std::string> &) {
  PrintLine("id name %s", version_string);
  PrintLine("id author %s", AUTHOR);
  PrintOptions(session);
  PrintLine("uciok");
  return true;
}

bool IsReady(Session &, const std::vector<std::string> &) {
  PrintLine("readyok");
  return true;
}

bool SetOptionCommand(Session &session, const std::vector<std::string> &w) {
  size_t name = 1;
  if (name >= w.size() || w[name] != "name") return true;
  size_t value = name + 1;
  while (value < w.size() && w[value] != "value") value++;
  SetOption(session, Join(w, name + 1, value), Join(w, value + 1, w.size()));
  return true;
}

bool UciNewGame(Session &session, const std::vector<std::string> &) {
  UciState &uci = session.uci;
  Engine &engine = session.engine;
  engine.SetPosition(START_FEN);  // forgets the table and the history too
  uci.position_base = "startpos";
  uci.position_moves.clear();
  return true;
}

bool PositionCommand(Session &session, const std::vector<std::string> &w) {
  SetUpPosition(session, w);
  return true;
}

bool GoCommand(Session &session, const std::vector<std::string> &w) {
  Go(session, w);
  return true;
}

// "stop" and "ponderhit" with no search running.
bool NoSearch(Session &, const std::vector<std::string> &) { return true; }

bool Quit(Session &, const std::vector<std::string> &) { return false; }

bool Debug(Session &session, const std::vector<std::string> &w) {
  UciState &uci = session.uci;
  if (w.size() > 1) uci.debug_on = w[1] == "on";
  return true;
}

struct UciCommand {
  const char *word;
  bool (*action)(Session &session, const std::vector<std::string> &words);
  const char *help;
};

constexpr UciCommand UCI_COMMANDS[] = {
    {"uci", Uci, "the engine's name, author and options, then uciok"},
    {"isready", IsReady, "answers readyok, at once also during a search"},
    {"setoption", SetOptionCommand,
     "name N [value V]: Hash (MB), OwnBook, Ponder, Style, Clear Hash, "
     "Threads (search threads, at most the hardware threads), Move Overhead, "
     "MultiPV (lines shown), UCI_AnalyseMode, SyzygyPath (tablebase folders), "
     "SyzygyProbeDepth, Syzygy50MoveRule, SyzygyProbeLimit"},
    {"ucinewgame", UciNewGame, "start position, empty table and game record"},
    {"position", PositionCommand,
     "startpos | fen FEN, then [moves M1 M2 ...]; a bad one keeps the last"},
    {"go", GoCommand,
     "wtime btime winc binc movestogo (ms) | movetime MS | depth D | "
     "nodes N | mate N: search, then bestmove; infinite | ponder | no "
     "limit: search until stop or ponderhit; searchmoves M1 M2 ...: only "
     "those moves"},
    {"stop", NoSearch, "end the search at once; its bestmove follows"},
    {"ponderhit", NoSearch,
     "the ponder move was played: the search goes on, on the clock of its "
     "go from now"},
    {"quit", Quit, "leave the program, also during a search"},
    {"debug", Debug, "on | off: info strings about ignored input"},
};

}  // namespace

int UciLoop(Session &session) {
  UciState &uci = session.uci;
  Engine &engine = session.engine;
  int &post_level = session.post_level;
  post_level = 1;
  session.say_setting = SayUciSetting;
  engine.input_hook = [&session] { return UciListen(session); };
  engine.report_hook = [&session](const SearchReport &r) {
    UciReport(session, r);
  };
  Uci(session, {});
  TellPendingNotes();
  for (;;) {
    std::string line;
    if (!ReadWholeLine(line)) return END_OF_INPUT_STATUS;
    std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    const UciCommand *command = nullptr;
    for (const UciCommand &c : UCI_COMMANDS)
      if (w[0] == c.word) command = &c;
    if (!command) {
      if (uci.debug_on)
        PrintLine("info string unknown command: %s", w[0].c_str());
      continue;
    }
    if (!command->action(session, w)) return 0;
  }
}
