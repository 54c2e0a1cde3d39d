// The console front end: the command loop with its move-number prompts and
// board diagrams, and the commands the console answers its own way.
#include "shell/console.h"
#include "shell/session.h"

#include <cstring>

#include "base/encoding.h"
#include "base/io.h"
#include "base/texts.h"
#include "position/game.h"
#include "position/setup.h"
#include "shell/input.h"
#include "shell/keywords.h"
#include "shell/lifecycle.h"
#include "shell/play.h"
#include "shell/settings_table.h"
#include "shell/texts.h"

namespace {

// A working copy of the input line. The lookup cuts the command word out of it in place, while
// ReadLine's own buffer keeps the full line, which UnreadLine may hand out again. It must stay at
// least as large as that buffer, 516 bytes, because ConsoleLoop copies with strcpy.
char command_buf[516];

Next ConsoleSetboard(Session &session, char *arg) {
  Engine &engine = session.engine;
  Game &game = session.engine.game;
  // A rejected position leaves the game as it was.
  if (!engine.SetPosition(arg)) {
    PrintLine("Error (%s): setboard", game.setup_error);
    // The redraw follows in either case, so the wait gives the user time to read the error first.
    WaitForEnter();
  }
  return NEXT_REDRAW;
}

// Leaves analysis without a move, and the engine answers the next move
// again; outside analysis the engine moves now.
Next ConsoleExit(Session &session, char *) {
  PlayState &play = session.play;
  if (play.analyze_mode) {
    // With analyze_mode off, the loop no longer marks an analysis as due after this command.
    play.analyze_mode = false;
    play.force_mode = false;
    return NEXT_PROMPT;
  }
  play.force_mode = false;
  return EngineTurn(session);
}

// Takes back count half-moves: "undo" one, "remove" two.
Next ConsoleRetract(Session &session, int count) {
  Game &game = session.engine.game;
  // TakeBackMoves reports failure when it cannot take back count half-moves; the message is then
  // shown without a redraw.
  if (TakeBackMoves(game, count)) return NEXT_REDRAW;
  PrintMessage(MSG_NO_HISTORY);
  return NEXT_PROMPT;
}

Next ConsoleUndo(Session &session, char *) {
  return ConsoleRetract(session, 1);
}

Next ConsoleRemove(Session &session, char *) {
  return ConsoleRetract(session, 2);
}

Next ConsoleMultiPv(Session &session, char *arg) {
  ApplyCommandSetting(session, "multipv", arg);
  return NEXT_PROMPT;
}

// A move the analysis leaves out or takes in again, or "all" of them.
Next ConsoleExclusion(Session &session, char *arg, bool exclude) {
  // The negative results tell the kinds of refusal apart; any other value is accepted without a
  // word. The loop restarts the analysis after the command, as for other entries without
  // keeps_analysis.
  int r = ChangeExclusions(session, arg, exclude);
  if (r == -1) PrintMessage(MSG_INVALID);
  if (r == -2) PrintMessage(MSG_ILLEGAL);
  if (r == -3) PrintMessage(MSG_AMBIGUOUS);
  return NEXT_PROMPT;
}

Next ConsoleExclude(Session &session, char *arg) {
  return ConsoleExclusion(session, arg, true);
}

Next ConsoleInclude(Session &session, char *arg) {
  return ConsoleExclusion(session, arg, false);
}

// The words of a setting's note in each language: text = command ": "
// reason "; " before result after.
struct SettingWords {
  // The before and after words exist in pairs because the verb's place depends on the language:
  // English and German put it after the value, Spanish before it. The unused one of a pair is
  // empty, and the blank belongs to the word itself.
  const char *not_number, *not_check, *not_choice, *or_word, *no_folder,
      *out_of_range, *to_word, *machine, *threads, *kept_before, *kept_after,
      *used_before, *used_after;
};

// One row for each value of texts.language: English, Spanish, German. Accented letters are written
// as single bytes of the DOS code page. Where a letter that is also a hex digit follows such an
// escape, the literal must be split, as in "\xE1" "en" below, or the escape would swallow the e.
const SettingWords SETTING_WORDS[3] = {
    {"not a number", "not 0 or 1", "not ", " or ", "no folder", "out of range",
     " to ", "this machine has ", " threads", "", " kept", "", " used"},
    {"no es un n\xA3mero", "no es 0 ni 1", "no es ", " o ", "ninguna carpeta",
     "fuera de rango", " a ", "esta m\xA0quina tiene ", " hilos",
     "se mantiene ", "", "se usa ", ""},
    {"keine Zahl", "weder 0 noch 1", "nicht ", " oder ", "kein Ordner",
     "nicht im Bereich", " bis ", "dieser Rechner hat ", " Threads", "",
     " bleibt", "", " verwendet"},
};

// Why a network file was refused, by NetworkError, in each language.
const char *const NETWORK_WORDS[3][9] = {
    {"", "no such file", "empty file", "truncated", "not a network file",
     "wrong version", "wrong layer sizes", "wrong size", "wrong hash"},
    {"", "no existe el archivo", "archivo vac\xA1o", "archivo truncado",
     "no es un archivo de red", "versi\xA2n equivocada",
     "tama\xA4os de capa equivocados", "tama\xA4o equivocado",
     "hash equivocado"},
    {"", "keine solche Datei", "leere Datei", "abgeschnitten",
     "keine Netzdatei", "falsche Version", "falsche Schichtgr\x94\xE1" "en",
     "falsche Gr\x94\xE1" "e", "falscher Hash"},
};

// Builds one line from the note: the kind selects the reason, and used selects whether the closing
// words say that n.result was kept or is now used.
void SayConsoleSetting(const SettingNote &n) {
  const SettingWords &w = SETTING_WORDS[texts.language];
  std::string reason;
  bool used = false;
  switch (n.kind) {
    case SettingNote::NOT_A_NUMBER:
      reason = w.not_number;
      break;
    case SettingNote::NOT_A_CHECK:
      reason = w.not_check;
      break;
    case SettingNote::NOT_A_CHOICE:
      reason = w.not_choice + NoteChoices(n, w.or_word);
      break;
    case SettingNote::NO_FOLDER:
      reason = w.no_folder;
      break;
    case SettingNote::BAD_NETWORK:
      reason = NETWORK_WORDS[texts.language][int(n.network_error)];
      break;
    case SettingNote::NOT_IN_RANGE:
    case SettingNote::OUT_OF_RANGE:
      // The first operand must be a std::string, since two plain C strings cannot be added.
      reason = std::string(w.out_of_range) + " (" +
               std::to_string(n.entry->min) + w.to_word +
               std::to_string(n.entry->max) + ")";
      // Both range kinds give the same reason and differ only in the ending. With limits 0 and 20
      // the English text ends "out of range (0 to 20); 5 kept" for NOT_IN_RANGE and "out of range
      // (0 to 20); 20 used" for OUT_OF_RANGE, when the results are 5 and 20.
      used = n.kind == SettingNote::OUT_OF_RANGE;
      break;
    case SettingNote::MACHINE_LIMIT:
      // The result serves twice here, as the machine's thread count and as the value used: "this
      // machine has 8 threads; 8 used".
      reason = w.machine + n.result + w.threads;
      used = true;
      break;
  }
  const std::string text = NoteCommand(n) + ": " + reason + "; " +
                           (used ? w.used_before : w.kept_before) + n.result +
                           (used ? w.used_after : w.kept_after);
  PrintLine("%s", text.c_str());
}

// Searched before the shared table. The same limits hold: lower-case words, first words of at most
// 11 letters and fewer than 64 entries.
constexpr CommandEntry CONSOLE_COMMANDS[] = {
    {"setboard", ConsoleSetboard,
     "FEN: set up a position (\"Error (%s): setboard\", Press-Enter)"},
    {"exit", ConsoleExit,
     "leave analysis, no move; outside analysis the engine moves now"},
    {"undo", ConsoleUndo, "take back one half-move"},
    {"remove", ConsoleRemove, "take back two half-moves"},
    {"exclude", ConsoleExclude,
     "MOVE | all: the analysis leaves the move (every move) out"},
    {"include", ConsoleInclude,
     "MOVE | all: the analysis searches the move (every move) again"},
    {"multipv", ConsoleMultiPv, "N: analysis and thinking show the best N lines (1 to 64)"},
};

}  // namespace

std::span<const CommandEntry> ConsoleCommands() { return CONSOLE_COMMANDS; }

const CommandEntry *ConsoleCommand(char *line) {
  return FindCommand(line, CONSOLE_COMMANDS);
}

// Each round prompts, runs an analysis that is due, reads a line and acts on it. The handler's
// result decides whether to leave, redraw the board or only prompt again.
int ConsoleLoop(Session &session) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  StartPlay(session);
  session.say_setting = SayConsoleSetting;
  ShowBoard(session);
  for (;;) {
    if (pos.stm == BLACK) PrintLine("%d . . . ", game.move_number);
    else PrintLine("%d ", game.move_number);
    if (play.analysis_due && play.analyze_mode) Analyze(session);
    // Cleared once the analysis has returned, so that it is not repeated until a later line asks
    // for it again.
    play.analysis_due = false;
    const char *line = ReadLine();
    if (!line) return END_OF_INPUT_STATUS;
    strcpy(command_buf, line);
    const CommandEntry *command = ConsoleCommand(command_buf);
    // A line that matches no command is taken as a move.
    Next next = command ? command->action(session, command_buf)
                        : UserMove(session, command_buf);
    if (next == NEXT_LEAVE) return 0;
    // A move has no table entry, so it restarts the analysis like an ordinary command. After "."
    // or "ping" the flag stays off, and an analysis that has already ended is not started anew.
    if (play.analyze_mode && !(command && command->keeps_analysis))
      play.analysis_due = true;
    if (next == NEXT_REDRAW) ShowBoard(session);
  }
}

int ConsoleFrontEnd(Session &session, const char *first_line) {
  // Set before the loop reads its first line, because ReadLine converts UTF-8 letters only when
  // this is on.
  io.console_utf8 = io.locale_utf8;
  // ParseInt gives 0 for a line that holds no number. The language is chosen before the help text
  // and the pending notes are printed.
  SetLanguage(ParseInt(first_line));
  InitGame(session);
  ShowHelp();
  TellPendingNotes();
  return ConsoleLoop(session);
}
