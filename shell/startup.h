// Start-up: the language menu and the first line, which picks the front
// end.
#pragma once

struct Session;

// Runs the front end the first line names ("uci", "xboard", else the
// console in the language chosen); returns the exit status: 0 after
// "quit", END_OF_INPUT_STATUS at the end of input. Without the menu (the
// first line given by --xboard or --uci) the protocol starts at once.
int RunFrontEnd(Session &session, bool menu = true);
