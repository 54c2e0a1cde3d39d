// The services every layer may use: the output channels with their copy in
// the log, the protocol-mode flag they depend on, the millisecond clock and
// the date.
#pragma once

#include <cstdio>

extern FILE *log_file;   // karvo.log, or nullptr
extern int xboard_mode;  // 1 once the first line was exactly "xboard"
extern int uci_mode;     // 1 once the first line was exactly "uci"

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
