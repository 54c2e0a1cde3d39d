// Karvo's entry point.
#include "shell/shell.h"

int main() {
  ReadConfig();
  AllocateTables();
  PrintLine("feature setboard=1 time=1");
  PrintLine("feature variants=\"normal,nocastle\"");
  PrintLine("feature sigint=0 sigterm=0 colors=0");
  PrintLine("feature reuse=0 analyze=1 done=1\n");
  RunFrontEnd();
  ExitProgram(0);
}
