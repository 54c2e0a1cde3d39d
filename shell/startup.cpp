// Start-up: table allocation, the front-end decision and the greeting;
// the exit path.
#include <cstdlib>
#include <cstring>

#include "position/setup.h"
#include "search/tt.h"
#include "shell/shell.h"

const char version_string[] = "Karvo v1.9.1 QX";

namespace {

const char *const FEATURES[] = {
    "done=0",
    // A string value must be quoted, or the interface rejects the feature.
    "ping=1 setboard=1 time=1 variants=\"normal,nocastle\"",
    "sigint=0 sigterm=0 colors=0",
    "analyze=1 reuse=0",
    "usermove=1 playother=1 memory=1",
    "smp=1",
};

}  // namespace

void AllocateTables() {
  printf("\n%s\n", version_string);
  puts("A chess engine for the xboard protocol and the console");
  bool ok = AllocateAttackTables();
  if (InitHashTables() != 0) ok = false;
  if (!ok) {
    puts("\nERROR:  Memory allocation failed.");
    ExitProgram(1);
  }
  printf("mem ok.  %d mb hash.\n", settings.hash_mb);
}

void InitGame() {
  InitAttackTables();
  InitPawnGeometry(WHITE, WP, 8);
  InitPawnGeometry(BLACK, BP, -8);
  InitEvalTables();
  SetBoard(START_FEN);
}

int RunFrontEnd() {
  printf("\n");
  WriteText(stdout, language_menu, locale_utf8);
  printf("\n      >");
  fflush(stdout);
  char *line = ReadLine();
  if (!line) return END_OF_INPUT_STATUS;
  if (strcmp(line, "uci") == 0) {
    // End the prompt's line, so that UCI output starts on a line of its own.
    printf("\n");
    uci_mode = 1;
    InitGame();
    return UciLoop();
  }
  if (strcmp(line, "xboard") == 0) {
    xboard_mode = 1;
    line = ReadLine();
    if (!line) return END_OF_INPUT_STATUS;
    static const char *const protover[] = {"protover", nullptr};
    if (LookupKeyword(line, protover) == 0 && ParseInt(line) >= 2) {
      for (const char *feature : FEATURES) PrintLine("feature %s", feature);
      InitGame();
      PrintLine("feature myname=\"%s\"", version_string);
      PrintLine("feature done=1");
    } else {
      InitGame();
    }
  } else {
    console_utf8 = locale_utf8;
    SetLanguage(ParseInt(line));
    InitGame();
    ShowHelp();
  }
  return CommandLoop();
}

void ExitProgram(int status) {
  FreeAttackTables();
  FreeHashTables();
  if (log_file) {
    PrintToFile(log_file, "\n[exit] status=%d\n", status);
    fclose(log_file);
    log_file = nullptr;
  }
  fflush(stdout);
  exit(status);
}
