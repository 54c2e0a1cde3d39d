// The engine shell: start-up and the karvo.ini reader, the input channel
// and the exit path; the command loop for the xboard protocol and the
// console; the console texts in three languages and the board diagram.
#pragma once

#include <cstdio>
#include <string>

#include "base/encoding.h"
#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"
#include "search/clock.h"

// ---- karvo.ini (config.cpp) ----
// Reads the karvo.ini at path, or, when path is null, the one that
// FindConfigFile names; writes the log header. A missing file keeps the
// defaults.
void ReadConfig(const char *path = nullptr);
// karvo.ini in the current directory when there is one, else
// $XDG_CONFIG_HOME/karvo/karvo.ini (~/.config/karvo/karvo.ini when the
// variable is unset); "" without a home folder.
std::string FindConfigFile();

// ---- Command line (args.cpp) ----
enum Action { ACTION_RUN, ACTION_HELP, ACTION_VERSION, ACTION_BENCH, ACTION_BAD };
struct Arguments {
  Action action = ACTION_RUN;
  const char *ini = nullptr;         // --ini FILE
  const char *first_line = nullptr;  // "xboard" or "uci" from --xboard, --uci
  const char *bad = nullptr;         // the argument refused (ACTION_BAD)
};
extern const char usage_text[];

Arguments ParseArguments(int argc, char **argv);

// ---- Start-up and shutdown (startup.cpp) ----
extern const char version_string[];

void AllocateTables();
// Returns the exit status: 0 after "quit", END_OF_INPUT_STATUS at the end
// of input.
int RunFrontEnd();
void InitGame();
[[noreturn]] void ExitProgram(int status);
// Settings, hash size, clock, modes, language and the game as at start-up
// without karvo.ini; allocates the tables when needed (reset.cpp, for tests).
void ResetEngineState();

// ---- Input channel (input.cpp) ----
// Next input line without its "\n" (a "\r" stays); pieces of at most 513
// characters: taken from the input reader once it runs, else read from
// stdin. nullptr at the end of input or a read error, which the caller
// answers by ending the program with END_OF_INPUT_STATUS.
char *ReadLine();
constexpr int END_OF_INPUT_STATUS = 2;
// The log's copy of a line taken from the input: "[input]" and the line.
void LogInputLine(const char *line);
// The next ReadLine returns text (at most 513 characters) instead of
// reading, logged like a line read.
void QueueInputLine(const char *text);
// The last ReadLine returned a 513-character piece of a longer line.
extern bool line_cut;

// ---- UCI front end (uci.cpp) ----
// Runs the UCI dialogue after the first line "uci" (answered first);
// returns at "quit" (0) or the end of input (END_OF_INPUT_STATUS).
int UciLoop();

// ---- Keywords and small string routines (keywords.cpp) ----
// Keyword tables end with a nullptr entry; the index of the line's first
// word (or two words), which is removed with the blanks after it, or -1.
int LookupKeyword(char *line, const char *const *table);
int ParseInt(const char *text);
// White space: blank, tab, line feed, vertical tab, form feed, return.
bool IsBlank(char c);
void TrimLeft(char *text);
void LowerString(char *text);

// ---- Listening during a search (listen.cpp) ----
// What the running search is for; the input hook acts on lines by it.
enum SearchPurpose { PURPOSE_MOVE, PURPOSE_ANALYSIS, PURPOSE_PONDER };
extern SearchPurpose search_purpose;
// Set by the hook when it stopped the search for a line the command loop
// must execute instead of a move being played.
extern bool search_abandoned;
// Set by the hook when the opponent played the move pondered on.
extern bool ponder_hit;
// input_arrivals when the search for the engine's move began: only lines
// that arrive later can stop it.
extern unsigned search_arrivals;

// The input hook of the search (input_hook, search/clock.h).
InputVerdict ListenHook();
// Takes the i-th waiting input line, logged as if read.
void TakeInputLine(int i, const char *line);
// The reply to ponder on, given in the position before it.
void SetPonderMove(int move);
// "stat01: time nodes ply mvleft mvtot mvname" of the running or last
// analysis.
void PrintStat01();

// ---- Command loop (loop.cpp) ----
extern bool force_mode;
extern bool analyze_mode;
// "hard": think on the opponent's time (protocol mode only).
extern bool ponder_enabled;
extern int last_result;

// Returns 0 at "end" or "quit", END_OF_INPUT_STATUS at the end of input.
int CommandLoop();
// "cores N": N search threads from the next search on (clamped); 0, a
// negative number or no number keeps the count.
void SetCores(const char *arg);
// LookupKeyword over the command table (loop.cpp), but 0 when there is no
// command word and 1 for the first entry; "end" and "quit" both give 1.
int LookupCommand(char *line);
// After the engine's move: 3 or 4 when it resigns with score (its view
// before the move), else 0.
int ResignationResult(int score);

// ---- Console texts and board diagram (messages.cpp, prompts.cpp, board.cpp) ----
extern const char language_menu[];

const char *HelpText();
const char *PressEnterText();
void PrintMessage(int n);
// Reads a line; the end of input ends the program.
void WaitForEnter();
void ShowHelp();
void ShowBoard();
