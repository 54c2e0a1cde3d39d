// The commands the xboard protocol and the console answer alike, and the
// lookup over a front end's tables.
#include "shell/commands.h"
#include "shell/session.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>

#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"
#include "book/book.h"
#include "notation/notation.h"
#include "position/game.h"
#include "position/setup.h"
#include "search/bench.h"
#include "shell/keywords.h"
#include "shell/settings_table.h"
#include "shell/texts.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"

namespace {

// The commands; the argument is the rest of the line.

Next Leave(Session &, char *) { return NEXT_LEAVE; }

// Protocol words without an action.
Next Nothing(Session &, char *) { return NEXT_PROMPT; }

Next Help(Session &, char *) {
  ShowHelp();
  return NEXT_REDRAW;
}

Next New(Session &session, char *) {
  Engine &engine = session.engine;
  PlayState &play = session.play;
  Settings &settings = session.engine.settings;
  settings.chess960 = false;
  engine.SetPosition(START_FEN);
  ClockReset(session);
  play.force_mode = play.analyze_mode;  // an analysis goes on from the new position
  return NEXT_REDRAW;
}

Next GoNow(Session &session, char *) {
  PlayState &play = session.play;
  play.analyze_mode = false;
  play.force_mode = false;
  return EngineTurn(session);
}

Next Easy(Session &session, char *) {
  PlayState &play = session.play;
  play.ponder_enabled = false;
  return NEXT_PROMPT;
}

Next Hard(Session &session, char *) {
  PlayState &play = session.play;
  play.ponder_enabled = true;
  return NEXT_PROMPT;
}

Next Post(Session &session, char *) {
  int &post_level = session.post_level;
  post_level = 3;
  return NEXT_PROMPT;
}

Next Nopost(Session &session, char *) {
  int &post_level = session.post_level;
  post_level = 0;
  return NEXT_PROMPT;
}

Next Sec(Session &session, char *arg) {
  ClockSec(session, ParseInt(arg));
  return NEXT_PROMPT;
}

Next St(Session &session, char *arg) {
  ClockSt(session, ParseInt(arg));
  return NEXT_PROMPT;
}

Next Sd(Session &session, char *arg) {
  ClockSd(session, ParseInt(arg));
  return NEXT_PROMPT;
}

Next Level(Session &session, char *arg) {
  ClockLevel(session, arg);
  return NEXT_PROMPT;
}

Next Time(Session &session, char *arg) {
  ClockTime(session, arg);
  return NEXT_PROMPT;
}

Next Otim(Session &session, char *arg) {
  ClockOtim(session, arg);
  return NEXT_PROMPT;
}

Next Take(Session &session, char *) {
  Game &game = session.engine.game;
  if (TakeBack(game)) return NEXT_REDRAW;
  PrintMessage(MSG_NO_HISTORY);
  return NEXT_PROMPT;
}

Next Force(Session &session, char *) {
  PlayState &play = session.play;
  play.force_mode = true;
  return NEXT_PROMPT;
}

Next Result(Session &session, char *) {
  Engine &engine = session.engine;
  engine.SetPosition(START_FEN);
  return NEXT_REDRAW;
}

Next StartAnalysis(Session &session, char *) {
  PlayState &play = session.play;
  Settings &settings = session.engine.settings;
  play.analyze_mode = true;
  play.force_mode = true;
  settings.book_enabled = 0;
  return NEXT_REDRAW;
}

Next Stat(Session &session, char *) {
  PlayState &play = session.play;
  if (play.analyze_mode) PrintStat01(session);
  return NEXT_PROMPT;
}

Next Ping(Session &, char *arg) {
  PrintLine("pong %s", arg);
  return NEXT_PROMPT;
}

Next Style(Session &session, char *arg) {
  ApplyCommandSetting(session, "style", arg);
  return NEXT_PROMPT;
}

Next Search(Session &session, char *arg) {
  ApplyCommandSetting(session, "search", arg);
  return NEXT_PROMPT;
}

Next Eval(Session &session, char *arg) {
  ApplyCommandSetting(session, "eval", arg);
  return NEXT_PROMPT;
}

Next EvalFile(Session &session, char *arg) {
  ApplyCommandSetting(session, "evalfile", arg);
  return NEXT_PROMPT;
}

Next Elo(Session &session, char *arg) {
  ApplyCommandSetting(session, "elo", arg);
  return NEXT_PROMPT;
}

Next Skill(Session &session, char *arg) {
  ApplyCommandSetting(session, "skill", arg);
  return NEXT_PROMPT;
}

Next RunBench(Session &session, char *arg) {
  Engine &engine = session.engine;
  // "bench N [D]": the same positions with N search threads, D plies
  // deeper (0 to 8); "bench modern": with the modern search.
  int threads = ParseInt(arg);
  while (*arg == ' ' || *arg == '\t') arg++;
  if (strncmp(arg, "modern", 6) == 0) {
    const int saved = engine.settings.search;
    engine.settings.search = 1;
    Bench(engine);
    engine.settings.search = saved;
  } else if (threads > 0) {
    const char *rest = arg;
    while (*rest == ' ' || *rest == '\t') rest++;
    while (*rest && *rest != ' ' && *rest != '\t') rest++;
    int extra = ParseInt(rest);
    BenchThreads(engine, threads, extra >= 0 && extra <= 8 ? extra : 0);
  } else {
    Bench(engine);
  }
  WaitForEnter();
  ClockSec(session, 2);
  return NEXT_REDRAW;
}

Next Cores(Session &session, char *arg) {
  SetCores(session, arg);
  return NEXT_PROMPT;
}

Next OpponentMove(Session &session, char *arg) {
  return UserMove(session, arg);
}

// The engine takes the side not to move and answers the next move.
Next Playother(Session &session, char *) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  play.force_mode = false;
  game.computer_side = pos.stm ^ 8;
  return NEXT_PROMPT;
}

// The table as large as N megabytes allow, as karvo.ini's "hash" sizes it.
Next Memory(Session &session, char *arg) {
  ApplyCommandSetting(session, "memory", arg);
  return NEXT_PROMPT;
}

Next Hint(Session &session, char *) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  if (!play.hint_move || play.hint_key != pos.hash_key) return NEXT_PROMPT;
  for (int i = 0; i < game.root_count; i++) {
    int m = game.root_moves[i].move;
    if (From(m) == From(play.hint_move) && To(m) == To(play.hint_move) &&
        Promo(m) == Promo(play.hint_move)) {
      PrintLine("Hint: %s", MoveToXboard(pos, m));
      break;
    }
  }
  return NEXT_PROMPT;
}

// The book's moves for the position with their weights, then an empty line.
Next Bk(Session &session, char *) {
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  OpeningBook &opening_book = session.book;
  int moves[BOOK_MAX_MOVES], weights[BOOK_MAX_MOVES];
  int n = BookCandidates(opening_book, game, moves, weights);
  for (int i = 0; i < n; i++)
    PrintLine(" %s %d", MoveToCoord(pos, moves[i]), weights[i]);
  PrintLine("%s", "");
  return NEXT_PROMPT;
}

// Chess960 until the next "new"; the interface sends the start position
// with setboard.
Next Fischerandom(Session &session, char *) {
  Settings &settings = session.engine.settings;
  settings.chess960 = true;
  return NEXT_PROMPT;
}

// "chess960 [N]": Chess960 from start position N (0..959), a random one
// without N.
Next Chess960(Session &session, char *arg) {
  Engine &engine = session.engine;
  PlayState &play = session.play;
  Settings &settings = session.engine.settings;
  while (*arg == ' ' || *arg == '\t') arg++;
  int n = -1;
  if (*arg == '\0') {
    n = int(std::random_device{}() % 960);
  } else {
    char *end = nullptr;
    long v = std::strtol(arg, &end, 10);
    while (*end == ' ' || *end == '\t') end++;
    if (end != arg && *end == '\0' && v >= 0 && v <= 959) n = int(v);
  }
  if (n < 0) {
    PrintLine("Error (start positions are 0 to 959): chess960 %s", arg);
    return NEXT_PROMPT;
  }
  settings.chess960 = true;
  engine.SetPosition(Chess960Fen(n).c_str());
  ClockReset(session);
  play.force_mode = play.analyze_mode;
  if (!io.xboard_mode) PrintLine("Chess960 start position %d", n);
  return NEXT_REDRAW;
}

// "option NAME=VALUE": an engine option of xboard's feature block.
Next SetEngineOption(Session &session, char *arg) {
  if (!ApplyXboardOption(session, arg))
    PrintLine("Error (no such option): %s", arg);
  return NEXT_PROMPT;
}

// "egtpath syzygy DIR": the tablebase folders.
Next Egtpath(Session &session, char *arg) {
  ApplyCommandSetting(session, "egtpath", arg);
  return NEXT_PROMPT;
}

constexpr CommandEntry SHARED_COMMANDS[] = {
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
    {"analyze", StartAnalysis,
     "search the position until exit, without the book; moves, undo, new "
     "and setboard restart it"},
    {"ping", Ping, "N: answers \"pong N\"", true},
    {"style", Style, "A|C|N|T: aggressive, conservative, normal or tuned evaluation"},
    {"search", Search, "M|C: the modern or the classic search"},
    {"eval", Eval, "N|C: the network or the classic evaluation"},
    {"evalfile", EvalFile, "FILE: the network of FILE (<embedded>: the one built in)"},
    {"elo", Elo, "N: play at about N Elo (500 to 2500; 2500: full strength)"},
    {"skill", Skill, "N: skill level N (0 to 20; 20: full strength)"},
    {"st", St, "N: exactly N seconds a move"},
    {"sd", Sd, "N: at most N plies"},
    {"bench", RunBench, "the speed test; \"bench N [D]\": N threads, D plies deeper; then Press-Enter and sec 2"},
    {"xboard", Nothing, "protocol word, does nothing"},
    {"protover", Nothing, "N: protocol word, does nothing (read at start-up)"},
    // "variant nocastle" and "variant fischerandom" come before "variant",
    // which takes every other variant line.
    {"variant nocastle", Nothing, "protocol words, do nothing"},
    {"variant fischerandom", Fischerandom,
     "Chess960 until new: the position comes with setboard; castling O-O, no book"},
    {".", Stat, "in analysis: \"stat01: time nodes ply mvleft mvtot mvname\"",
     true},
    {"?", Nothing, "while the engine thinks on its move: play it now"},
    {"usermove", OpponentMove, "MOVE: the opponent's move"},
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
    {"egtpath", Egtpath,
     "syzygy DIR: the folders of the Syzygy tables, separated by ':'"},
    {"chess960", Chess960,
     "[N]: Chess960 from start position N (0..959), a random one without N"},
    {"option", SetEngineOption,
     "NAME=VALUE: an engine option (Style, OwnBook, Clear Hash, MultiPV, "
     "the Syzygy probe options)"},
};

// The entry of the line's command word in table, or nullptr.
const CommandEntry *FindIn(char *line, std::span<const CommandEntry> table) {
  const char *words[64];
  assert(table.size() < std::size(words));
  for (size_t i = 0; i < table.size(); i++) words[i] = table[i].word;
  words[table.size()] = nullptr;
  int index = LookupKeyword(line, words);
  return index < 0 ? nullptr : &table[size_t(index)];
}

}  // namespace

std::span<const CommandEntry> SharedCommands() { return SHARED_COMMANDS; }

const CommandEntry *FindCommand(char *line, std::span<const CommandEntry> own) {
  if (const CommandEntry *entry = FindIn(line, own)) return entry;
  return FindIn(line, SHARED_COMMANDS);
}

void SetCores(Session &session, const char *arg) {
  ApplyCommandSetting(session, "cores", arg);
}
