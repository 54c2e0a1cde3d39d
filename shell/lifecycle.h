// The engine's tables from allocation to the exit that frees them, and the
// game as set up before the first command.
#pragma once

extern const char version_string[];

// The greeting, then the attack and hash tables; a failure ends the
// program with status 1.
void AllocateTables();
// The tables filled in and the start position set up.
void InitGame();
// Frees the tables, closes the log with "[exit] status=N" and exits.
[[noreturn]] void ExitProgram(int status);
