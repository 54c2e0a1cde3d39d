// The engine's state as at start-up, for tests that run it in-process.
#pragma once

// Settings, hash size, clock, modes, language and the game as at start-up
// without karvo.ini; allocates the tables when needed.
void ResetEngineState();
