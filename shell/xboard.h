// The xboard front end.
#pragma once

#include <span>

#include "shell/commands.h"

struct Session;

// After the first line "xboard": the protover handshake, then the loop.
// Returns the exit status as XboardLoop.
int XboardFrontEnd(Session &session, bool after_menu = true);
// The protocol's command loop; 0 at "end" or "quit", END_OF_INPUT_STATUS
// at the end of input.
int XboardLoop(Session &session);
// The commands the protocol answers its own way.
std::span<const CommandEntry> XboardCommands();
// FindCommand over the protocol's tables.
const CommandEntry *XboardCommand(char *line);
