// The console's texts in three languages, its prompts and the board
// diagram.
#pragma once

#include <string>

struct Session;

extern const char language_menu[];

const char *HelpText();
const char *PressEnterText();
// The message n (base/texts.h) on a line of its own.
void PrintMessage(int n);
// The Press-Enter prompt, then a line read; the end of input ends the
// program with END_OF_INPUT_STATUS.
void WaitForEnter();
// The help text, then the Press-Enter prompt.
// The help text with more lines after its own (before its closing blank
// line), then Press-Enter.
void ShowHelp(const std::string &more = "");
void ShowBoard(Session &session);
