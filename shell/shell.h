// The engine shell: start-up and karvo.ini, the output and input channels,
// the millisecond clock and the exit path; the command loop for the xboard
// protocol and the console; the console texts in three languages and the
// board diagram.
#pragma once

#include <cstdio>

// ---- Settings from karvo.ini (config.cpp) ----
extern FILE *log_file;    // karvo.log, or nullptr
extern int hash_mb;       // requested, then obtained, transposition table MB
extern int qcd;           // quiescence check budget, 0..64
extern int nad;           // null-move depth setting in twelfths of a ply
extern int tsf;           // time safety reserve in seconds, 0..60
extern int book_enabled;  // 1 when the opening book is used
extern int language;      // 0 English, 1 Spanish, 2 German

// Reads karvo.ini in the current directory; writes the log header.
void ReadConfig();

// ---- Start-up and shutdown (startup.cpp) ----
extern int xboard_mode;  // 1 once the first line was exactly "xboard"
extern const char version_string[];

void AllocateTables();
void RunFrontEnd();
void InitGame();
[[noreturn]] void ExitProgram(int status);
// Settings, hash size, clock, modes, language and the game as at start-up
// without karvo.ini; allocates the tables when needed (reset.cpp, for tests).
void ResetEngineState();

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
int NowMs();
const char *DateText();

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
