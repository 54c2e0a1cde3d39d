// The engine's tables: allocated with the greeting, filled in for the first
// game, freed on the way out.
#include "shell/lifecycle.h"
#include "shell/session.h"

#include <cstdio>
#include <cstdlib>

#include "base/io.h"
#include "base/settings.h"
#include "eval/eval.h"
#include "position/attacks.h"
#include "position/setup.h"
#include "search/core/tt.h"

const char version_string[] = "Karvo v1.9.1 QX";

void AllocateTables(Session &session, bool greet) {
  Engine &engine = session.engine;
  Settings &settings = session.engine.settings;
  if (greet) {
    printf("\n%s\n", version_string);
    puts("A chess engine for the xboard protocol, UCI and the console");
  }
  engine.AllocateTable();
  // The table shrinks to what the memory holds; without a pawn hash the
  // engine does not start.
  if (engine.MainThread().eval.classic.pawn_hash == nullptr) {
    puts("\nERROR:  Memory allocation failed.");
    ExitProgram(1);
  }
  if (greet) printf("mem ok.  %d mb hash.\n", settings.hash_mb);
}

void InitGame(Session &session) { session.engine.SetPosition(START_FEN); }

void ExitProgram(int status) {
  if (io.log_file) {
    PrintToFile(io.log_file, "\n[exit] status=%d\n", status);
    fclose(io.log_file);
    io.log_file = nullptr;
  }
  fflush(stdout);
  exit(status);
}
