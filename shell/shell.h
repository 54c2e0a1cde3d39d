// The engine shell: start-up and the karvo.ini reader, the input channel
// and the exit path; the command loop for the xboard protocol and the
// console; the console texts in three languages and the board diagram.
#pragma once

#include <cstdio>

#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"

// ---- karvo.ini (config.cpp) ----
// Reads karvo.ini in the current directory; writes the log header.
void ReadConfig();

// ---- Start-up and shutdown (startup.cpp) ----
extern const char version_string[];

void AllocateTables();
void RunFrontEnd();
void InitGame();
[[noreturn]] void ExitProgram(int status);

// ---- Input channel (input.cpp) ----
// Next input line without its "\n" (a "\r" stays); pieces of at most 513
// characters. End of input ends the program with status 2.
char *ReadLine();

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
extern const char language_menu[];

const char *HelpText();
const char *PressEnterText();
void PrintMessage(int n);
void WaitForEnter();
void ShowHelp();
void ShowBoard();
