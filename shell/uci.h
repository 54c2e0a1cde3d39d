// The UCI front end.
#pragma once

struct Session;

// Runs the UCI dialogue after the first line "uci" (answered first);
// returns at "quit" (0) or the end of input (END_OF_INPUT_STATUS).
int UciLoop(Session &session);
