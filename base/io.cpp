// The output channel (standard output plus the log copy), the millisecond
// clock and the date.
#include <sys/time.h>

#include <cstdarg>
#include <cstdint>
#include <ctime>

#include "base/encoding.h"
#include "base/io.h"

ProgramIo io;

namespace {

// Shared format buffer; longer texts are formatted straight to the streams.
char format_buf[4096];

// Writes text to standard output and the log, flushing both.
void Emit(const char *text) {
  WriteText(stdout, text, io.console_utf8);
  fflush(stdout);
  if (io.log_file) {
    WriteText(io.log_file, text, io.console_utf8);
    fflush(io.log_file);
  }
}

void EmitFormatted(const char *prefix, const char *suffix, const char *fmt,
                   va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(format_buf, sizeof format_buf, fmt, copy);
  va_end(copy);
  if (n >= 0 && size_t(n) < sizeof format_buf) {
    Emit(prefix);
    Emit(format_buf);
    Emit(suffix);
    return;
  }
  // Too long for the buffer: format once per stream (no console text is
  // this long, so no letter needs converting).
  FILE *streams[2] = {stdout, io.log_file};
  for (FILE *f : streams) {
    if (!f) continue;
    va_list again;
    va_copy(again, args);
    fputs(prefix, f);
    vfprintf(f, fmt, again);
    fputs(suffix, f);
    fflush(f);
    va_end(again);
  }
}

}  // namespace

void PrintLine(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  if (io.xboard_mode || io.uci_mode)
    EmitFormatted("", "\n", fmt, args);
  else
    EmitFormatted("\n", "", fmt, args);
  va_end(args);
}

void PrintRaw(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  EmitFormatted("", "", fmt, args);
  va_end(args);
}

void PrintToFile(FILE *file, const char *fmt, ...) {
  if (!file) return;
  va_list args;
  va_start(args, fmt);
  vfprintf(file, fmt, args);
  va_end(args);
  fputc('\n', file);
  fflush(file);
}

int NowMs() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  uint32_t ms = uint32_t(tv.tv_sec) * 1000u + uint32_t(tv.tv_usec / 1000);
  return int(ms);
}

const char *DateText() {
  static char date_buf[100];
  time_t now = time(nullptr);
  const tm *local = localtime(&now);
  if (!local || !strftime(date_buf, sizeof date_buf, "%B %d, %Y", local))
    date_buf[0] = 0;
  return date_buf;
}
