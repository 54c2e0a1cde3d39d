// The xboard front end: the protover handshake, the protocol's command loop
// and the commands it answers its own way.
#include "shell/xboard.h"
#include "shell/session.h"

#include <cstdio>
#include <cstring>

#include "base/io.h"
#include "position/game.h"
#include "position/setup.h"
#include "shell/input.h"
#include "shell/keywords.h"
#include "shell/lifecycle.h"
#include "shell/play.h"
#include "shell/reader.h"
#include "shell/settings_table.h"
#include "shell/thinking.h"

namespace {

const char *const FEATURES[] = {
    "done=0",
    // A string value must be quoted, or the interface rejects the feature.
    "ping=1 setboard=1 time=1 variants=\"normal,nocastle,fischerandom\"",
    "sigint=0 sigterm=0 colors=0",
    "analyze=1 reuse=0",
    "usermove=1 playother=1 memory=1",
    "smp=1 exclude=1",
#ifdef KARVO_SYZYGY
    "egt=\"syzygy\"",
#endif
};

char command_buf[516];

Next XboardSetboard(Session &session, char *arg) {
  Engine &engine = session.engine;
  Game &game = session.engine.game;
  // A rejected position leaves the game as it was. The user's message names
  // it: pychess stops analysis with an empty board and hides the message
  // that shows that board.
  if (!engine.SetPosition(arg)) {
    PrintLine("Error (%s): setboard", game.setup_error);
    PrintLine("tellusererror Illegal position: %s", arg);
  }
  return NEXT_REDRAW;
}

// Leaves analysis without a move, in force mode; outside analysis it does
// nothing.
Next XboardExit(Session &session, char *) {
  PlayState &play = session.play;
  if (play.analyze_mode) {
    play.analyze_mode = false;
    play.force_mode = true;
  }
  return NEXT_PROMPT;
}

// Takes back count half-moves: "undo" one, "remove" two.
Next XboardRetract(Session &session, int count, const char *word) {
  Game &game = session.engine.game;
  if (TakeBackMoves(game, count)) return NEXT_REDRAW;
  PrintLine("Error (no move to undo): %s", word);
  return NEXT_PROMPT;
}

Next XboardUndo(Session &session, char *) {
  return XboardRetract(session, 1, "undo");
}

Next XboardRemove(Session &session, char *) {
  return XboardRetract(session, 2, "remove");
}

// A move the analysis leaves out or takes in again, or "all" of them.
Next XboardExclusion(Session &session, char *arg, bool exclude) {
  const char *word = exclude ? "exclude" : "include";
  int r = ChangeExclusions(session, arg, exclude);
  if (r == -1) PrintLine("Error (unknown move): %s %s", word, arg);
  if (r == -2) PrintLine("Error (illegal move): %s %s", word, arg);
  if (r == -3) PrintLine("Error (ambiguous move): %s %s", word, arg);
  return NEXT_PROMPT;
}

Next XboardExclude(Session &session, char *arg) {
  return XboardExclusion(session, arg, true);
}

Next XboardInclude(Session &session, char *arg) {
  return XboardExclusion(session, arg, false);
}

Next XboardMultiPv(Session &session, char *arg) {
  ApplyCommandSetting(session, "multipv", arg);
  return NEXT_PROMPT;
}

// A value refused is an error of its command; a value changed, a comment.
void SayXboardSetting(const SettingNote &n) {
  const std::string command = NoteCommand(n);
  const char *what = command.c_str(), *result = n.result.c_str();
  switch (n.kind) {
    case SettingNote::NOT_A_NUMBER:
      PrintLine("Error (not a number): %s", what);
      break;
    case SettingNote::NOT_A_CHECK:
      PrintLine("Error (not 0 or 1): %s", what);
      break;
    case SettingNote::NOT_A_CHOICE:
      PrintLine("Error (not %s): %s", NoteChoices(n, " or ").c_str(), what);
      break;
    case SettingNote::NO_FOLDER:
      PrintLine("Error (no folder): %s", what);
      break;
    case SettingNote::BAD_NETWORK:
      PrintLine("Error (network file: %s; %s kept): %s",
                NetworkErrorText(n.network_error), result, what);
      break;
    case SettingNote::NOT_IN_RANGE:
      PrintLine("Error (out of range %d to %d): %s", n.entry->min, n.entry->max,
                what);
      break;
    case SettingNote::OUT_OF_RANGE:
      PrintLine("# %s %s is out of range; %s used", n.name.c_str(),
                n.value.c_str(), result);
      break;
    case SettingNote::MACHINE_LIMIT:
      PrintLine("# %s %s is more than the %s threads of this machine; %s used",
                n.name.c_str(), n.value.c_str(), result, result);
      break;
  }
}

constexpr CommandEntry XBOARD_COMMANDS[] = {
    {"setboard", XboardSetboard,
     "FEN: set up a position (\"Error (%s): setboard\", tellusererror)"},
    {"exit", XboardExit, "leave analysis, no move, in force mode"},
    {"undo", XboardUndo, "take back one half-move"},
    {"remove", XboardRemove, "take back two half-moves"},
    {"exclude", XboardExclude,
     "MOVE | all: the analysis leaves the move (every move) out"},
    {"include", XboardInclude,
     "MOVE | all: the analysis searches the move (every move) again"},
    {"multipv", XboardMultiPv, "N: the best N lines (1 to 64), as option MultiPV=N"},
};

}  // namespace

std::span<const CommandEntry> XboardCommands() { return XBOARD_COMMANDS; }

const CommandEntry *XboardCommand(char *line) {
  return FindCommand(line, XBOARD_COMMANDS);
}

int XboardLoop(Session &session) {
  PlayState &play = session.play;
  int &post_level = session.post_level;
  StartPlay(session);
  session.say_setting = SayXboardSetting;
  post_level = 3;
  for (;;) {
    if (play.ponder_due) {
      play.ponder_due = false;
      Ponder(session);
      continue;
    }
    if (play.analysis_due && play.analyze_mode) Analyze(session);
    play.analysis_due = false;
    const char *line = ReadLine();
    if (!line) return END_OF_INPUT_STATUS;
    strcpy(command_buf, line);
    const CommandEntry *command = XboardCommand(command_buf);
    Next next = command ? command->action(session, command_buf)
                        : UserMove(session, command_buf);
    if (next == NEXT_LEAVE) return 0;
    if (play.analyze_mode && !(command && command->keeps_analysis))
      play.analysis_due = true;
  }
}

int XboardFrontEnd(Session &session, bool after_menu) {
  io.xboard_mode = 1;
  // The menu's prompt has no line end: the protocol starts on a line of
  // its own.
  if (after_menu) PrintRaw("\n");
  char *line = ReadLine();
  // The interface's own "xboard" after --xboard (or a repeated one) says
  // nothing new: protover is the line after it.
  while (line && strcmp(line, "xboard") == 0) line = ReadLine();
  if (!line) return END_OF_INPUT_STATUS;
  static const char *const protover[] = {"protover", nullptr};
  char word[INPUT_LINE_SIZE];
  snprintf(word, sizeof word, "%s", line);
  if (LookupKeyword(word, protover) == 0 && ParseInt(word) >= 2) {
    for (const char *feature : FEATURES) PrintLine("feature %s", feature);
    for (const SettingEntry &e : SettingsTable())
      if (e.xboard_option)
        PrintLine("feature %s", XboardOptionFeature(session, e).c_str());
    InitGame(session);
    PrintLine("feature myname=\"%s\"", version_string);
    PrintLine("feature done=1");
  } else {
    // An interface that sends no protover (gnome-chess): its line is the
    // first command.
    InitGame(session);
    UnreadLine();
  }
  TellPendingNotes();
  return XboardLoop(session);
}
