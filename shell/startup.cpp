// Start-up: the language menu, and the first line, which picks the front
// end.
#include "shell/startup.h"
#include "shell/session.h"

#include <cstdio>
#include <cstring>

#include "base/encoding.h"
#include "base/io.h"
#include "shell/console.h"
#include "shell/input.h"
#include "shell/keywords.h"
#include "shell/lifecycle.h"
#include "shell/reader.h"
#include "shell/texts.h"
#include "shell/uci.h"
#include "shell/xboard.h"

int RunFrontEnd(Session &session, bool menu) {
  if (menu) {
    printf("\n");
    WriteText(stdout, language_menu, io.locale_utf8);
    printf("\n      >");
    fflush(stdout);
  }
  char *line = ReadLine();
  if (!line) return END_OF_INPUT_STATUS;
  // The word without the "\r" of a CR LF line end or trailing blanks.
  char word[INPUT_LINE_SIZE];
  snprintf(word, sizeof word, "%s", line);
  for (size_t n = strlen(word); n > 0 && IsBlank(word[n - 1]); n--)
    word[n - 1] = 0;
  if (strcmp(word, "uci") == 0) {
    io.uci_mode = 1;
    InitGame(session);
    // After the menu the prompt's line is ended, so that UCI output starts
    // on a line of its own.
    if (menu) printf("\n");
    return UciLoop(session);
  }
  if (strcmp(word, "xboard") == 0) return XboardFrontEnd(session, menu);
  // "quit" or "end" at the menu leaves at once.
  static const char *const leave[] = {"quit", "end", nullptr};
  if (LookupKeyword(word, leave) >= 0) return 0;
  return ConsoleFrontEnd(session, line);
}
