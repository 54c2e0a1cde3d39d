// The console front end.
#pragma once

#include <span>

#include "shell/commands.h"

struct Session;

// After the first line, the language's number: the help text, then the
// loop. Returns the exit status as ConsoleLoop.
int ConsoleFrontEnd(Session &session, const char *first_line);
// The console's command loop, with its move-number prompts and board
// diagrams; 0 at "end" or "quit", END_OF_INPUT_STATUS at the end of input.
int ConsoleLoop(Session &session);
// The commands the console answers its own way.
std::span<const CommandEntry> ConsoleCommands();
// FindCommand over the console's tables.
const CommandEntry *ConsoleCommand(char *line);
