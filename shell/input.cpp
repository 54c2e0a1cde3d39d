// The input channel: one line at a time, copied to the log.
#include <cstring>

#include "shell/shell.h"

namespace {

// One input line: 513 characters, the terminating zero and a spare.
char line_buf[516];
// A line that the next ReadLine returns without reading.
const char *queued_line = nullptr;

}  // namespace

void QueueInputLine(const char *text) { queued_line = text; }

char *ReadLine() {
  if (queued_line) {
    snprintf(line_buf, 514, "%s", queued_line);
    queued_line = nullptr;
  } else if (!fgets(line_buf, 514, stdin)) {
    if (feof(stdin)) ExitProgram(2);
    clearerr(stdin);
    line_buf[0] = 0;
  } else {
    size_t len = strlen(line_buf);
    if (len > 0 && line_buf[len - 1] == '\n') line_buf[len - 1] = 0;
  }
  if (log_file) PrintToFile(log_file, "[input]%s", line_buf);
  if (console_utf8) LettersFromUtf8(line_buf);
  return line_buf;
}
