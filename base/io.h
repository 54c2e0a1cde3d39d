// The services every layer may use: the output channels with their copy in
// the log, the protocol-mode flag they depend on, the millisecond clock and
// the date.
#pragma once

#include <cstdio>

// The program's standard output: the protocol mode that shapes each line,
// the log that copies them and the terminal's character set.
struct ProgramIo {
  FILE *log_file = nullptr;   // karvo.log, or nullptr
  int xboard_mode = 0;        // 1 once the first line was exactly "xboard"
  int uci_mode = 0;           // 1 once the first line was exactly "uci"
  bool locale_utf8 = false;   // the locale's character set is UTF-8
  bool console_utf8 = false;  // console mode under such a locale
};
// A process has one standard output, whatever engines it runs.
extern ProgramIo io;

// Protocol and UCI mode: text + "\n"; console mode: "\n" + text. Copied to
// the log.
[[gnu::format(printf, 1, 2)]] void PrintLine(const char *fmt, ...);
// The text exactly as formatted, on standard output and in the log.
[[gnu::format(printf, 1, 2)]] void PrintRaw(const char *fmt, ...);
// The text and "\n" to file, flushed.
[[gnu::format(printf, 2, 3)]] void PrintToFile(FILE *file, const char *fmt,
                                               ...);
int NowMs();
const char *DateText();
