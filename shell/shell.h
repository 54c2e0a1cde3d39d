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
void RunFrontEnd();
void InitGame();
[[noreturn]] void ExitProgram(int status);
// Settings, hash size, clock, modes, language and the game as at start-up
// without karvo.ini; allocates the tables when needed (reset.cpp, for tests).
void ResetEngineState();

// ---- Input channel (input.cpp) ----
// Next input line without its "\n" (a "\r" stays); pieces of at most 513
// characters. End of input ends the program with status 2.
char *ReadLine();
// The next ReadLine returns text (at most 513 characters) instead of
// reading, logged like a line read.
void QueueInputLine(const char *text);

// ---- Keywords and small string routines (keywords.cpp) ----
// Keyword tables end with a nullptr entry.
extern const char *const config_keys[];
// Indexes of config_keys (keywords.cpp checks each against its word).
enum ConfigKey {
  KEY_PROTOVER, KEY_EASY, KEY_HARD, KEY_LOG, KEY_HASH, KEY_QCD, KEY_NAD,
  KEY_TSF, KEY_FUT1, KEY_FUT2, KEY_BOOK, KEY_LANG, KEY_ENG, KEY_ESP, KEY_DEU,
  KEY_COUNT
};

int LookupKeyword(char *line, const char *const *table);
int ParseInt(const char *text);
void TrimLeft(char *text);
void LowerString(char *text);

// ---- Command loop (loop.cpp) ----
extern bool force_mode;
extern bool analyze_mode;
extern int last_result;

void CommandLoop();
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
void WaitForEnter();
void ShowHelp();
void ShowBoard();
