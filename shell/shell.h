// The engine shell: start-up and karvo.ini, the output and input channels,
// the millisecond clock and the exit path; the command loop for the xboard
// protocol and the console; the console texts in three languages and the
// board diagram.
#pragma once

#include <cstdio>
#include <string>

// ---- Settings from karvo.ini (config.cpp) ----
extern FILE *log_file;    // karvo.log, or nullptr
extern int hash_mb;       // requested, then obtained, transposition table MB
extern int qcd;           // quiescence check budget, 0..64
extern int nad;           // null-move depth setting in twelfths of a ply
extern int tsf;           // time safety reserve in seconds, 0..60
extern int book_enabled;  // 1 when the opening book is used
extern int language;      // 0 English, 1 Spanish, 2 German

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
extern int xboard_mode;  // 1 once the first line was exactly "xboard"
extern const char version_string[];

void AllocateTables();
void RunFrontEnd();
void InitGame();
[[noreturn]] void ExitProgram(int status);

// ---- Output and input channels, clock, date (io.cpp) ----
// Protocol mode: text + "\n"; console mode: "\n" + text. Copied to the log.
[[gnu::format(printf, 1, 2)]] void PrintLine(const char *fmt, ...);
// The text exactly as formatted, on standard output and in the log.
[[gnu::format(printf, 1, 2)]] void PrintRaw(const char *fmt, ...);
// The text and "\n" to file, flushed.
[[gnu::format(printf, 2, 3)]] void PrintToFile(FILE *file, const char *fmt,
                                               ...);
// Next input line without its "\n" (a "\r" stays); pieces of at most 513
// characters. End of input ends the program with status 2.
char *ReadLine();
// The next ReadLine returns text (at most 513 characters) instead of
// reading, logged like a line read.
void QueueInputLine(const char *text);
int NowMs();
const char *DateText();

// ---- Terminal character set (encoding.cpp) ----
extern bool locale_utf8;   // the locale's character set is UTF-8
extern bool console_utf8;  // console mode under such a locale

// Sets locale_utf8 from the environment; leaves the "C" locale in force.
void DetectLocaleEncoding();
// fputs, with the accented letters of the console texts in UTF-8 when
// utf8 is set (well-formed UTF-8 in text is copied unchanged).
void WriteText(FILE *file, const char *text, bool utf8);
// In place: the UTF-8 forms of those letters become their single bytes.
void LettersFromUtf8(char *line);

// ---- Keywords and small string routines (keywords.cpp) ----
// Keyword tables end with a nullptr entry.
extern const char *const config_keys[];
extern const char *const command_table[];

int LookupKeyword(char *line, const char *const *table);
int LookupCommand(char *line);
int ParseInt(const char *text);
void TrimLeft(char *text);
void LowerString(char *text);

// ---- Command loop (loop.cpp) ----
extern bool force_mode;
extern bool analyze_mode;
extern int last_result;

void CommandLoop();
// After the engine's move: 3 or 4 when it resigns with score (its view
// before the move), else 0.
int ResignationResult(int score);

// ---- Console texts and board diagram (messages.cpp, prompts.cpp, board.cpp) ----
extern char piece_letters[9];
extern char piece_letters_lower[9];
extern const char language_menu[];

void SetLanguage(int n);
const char *HelpText();
const char *PressEnterText();
const char *MessageText(int n);
void PrintMessage(int n);
void WaitForEnter();
void ShowHelp();
void ShowBoard();
