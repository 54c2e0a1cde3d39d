// The engine's tables from allocation to the exit that frees them, and the
// game as set up before the first command.
#pragma once

struct Session;

extern const char version_string[];

// The greeting, then the attack and hash tables; a failure ends the
// program with status 1.
// Allocates the tables; greet: print the start-up lines first.
void AllocateTables(Session &session, bool greet = true);
// The tables filled in and the start position set up.
void InitGame(Session &session);
// Frees the tables, closes the log with "[exit] status=N" and exits.
[[noreturn]] void ExitProgram(int status);
