// The input channel: one line at a time, copied to the log.
#include "shell/input.h"

#include <cstdio>
#include <cstring>

#include "base/encoding.h"
#include "base/io.h"
#include "shell/reader.h"

namespace {

// One input line: 513 characters, the terminating zero and a spare.
char line_buf[516];
// A line that the next ReadLine returns without reading.
const char *queued_line = nullptr;
// The next ReadLine returns line_buf again, as it stands.
bool line_unread = false;
bool unread_cut = false;
bool line_cut = false;

}  // namespace

bool LineCut() { return line_cut; }

void QueueInputLine(const char *text) { queued_line = text; }

void LogInputLine(const char *line) {
  if (io.log_file) PrintToFile(io.log_file, "[input]%s", line);
}

void TakeInputLine(int i, const char *line) {
  DropInputLine(i);
  LogInputLine(line);
}

void UnreadLine() {
  line_unread = true;
  unread_cut = line_cut;
}

char *ReadLine() {
  if (line_unread) {
    line_unread = false;
    line_cut = unread_cut;
    return line_buf;
  }
  line_cut = false;
  if (queued_line) {
    snprintf(line_buf, INPUT_LINE_SIZE, "%s", queued_line);
    queued_line = nullptr;
  } else if (InputReaderStarted()) {
    if (!NextInputLine(line_buf, &line_cut)) return nullptr;
  } else if (!fgets(line_buf, INPUT_LINE_SIZE, stdin)) {
    // A read error is the end of input too: retrying would spin.
    return nullptr;
  } else {
    size_t len = strlen(line_buf);
    if (len > 0 && line_buf[len - 1] == '\n') line_buf[len - 1] = 0;
    else line_cut = !feof(stdin);
  }
  LogInputLine(line_buf);
  if (io.console_utf8) LettersFromUtf8(line_buf);
  return line_buf;
}
