// The console's texts in three languages, its prompts and the board
// diagram.
#pragma once

#include <string>

struct Session;

extern const char language_menu[];

const char *HelpText();
// The lines on the other commands, for the help after its own lines: the
// running front end's, in the current language.
std::string MoreHelpText();
const char *PressEnterText();
// The message n (base/texts.h) on a line of its own.
void PrintMessage(int n);
// The Press-Enter prompt, then a line read; the end of input ends the
// program with END_OF_INPUT_STATUS.
void WaitForEnter();
// The help text with MoreHelpText after its own lines (before its closing
// blank line), then Press-Enter.
void ShowHelp();
void ShowBoard(Session &session);
