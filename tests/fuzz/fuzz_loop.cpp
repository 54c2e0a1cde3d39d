// Whole input scripts through the command loop, in protocol or console mode
// (first byte). The search is kept short: "sd 1" comes first and again after
// every line that changes the clock, the engine is kept in force mode except
// for at most two turns ("go", "exit", "analyze"), and "bench" lines are
// dropped. The script is followed by enough "quit" lines to leave every
// prompt.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_common.h"
#include "position/types.h"
#include "shell/console.h"
#include "shell/play.h"
#include "shell/xboard.h"

namespace {

// True when the line, after the blanks the command parser skips, begins with
// word (in either case).
bool StartsWithWord(const std::string &line, const char *word) {
  size_t i = line.find_first_not_of(" \t\v\f\r");
  if (i == std::string::npos) return false;
  size_t n = strlen(word);
  if (line.size() - i < n) return false;
  for (size_t k = 0; k < n; k++)
    if (tolower(static_cast<unsigned char>(line[i + k])) != word[k])
      return false;
  return true;
}

// The script as the engine reads it: each line ends at its first NUL, and
// lines longer than the input buffer arrive in pieces of 513 characters.
std::string BuildScript(const uint8_t *data, size_t size) {
  std::string script = "sd 1\nforce\n";
  size_t reads = 4;
  int turns = 0;
  auto emit = [&](const std::string &line) {
    reads++;
    if (StartsWithWord(line, "bench")) return;
    bool turn = StartsWithWord(line, "go") || StartsWithWord(line, "exit") ||
                StartsWithWord(line, "analyze");
    if (turn && ++turns > 2) return;
    script += line;
    script += '\n';
    if (turn || StartsWithWord(line, "new")) script += "force\n";
    static const char *const clock_words[] = {"level", "sec", "st", "sd",
                                              "time", "otim"};
    for (const char *w : clock_words)
      if (StartsWithWord(line, w)) {
        script += "sd 1\n";
        break;
      }
  };
  size_t i = 0;
  while (i < size) {
    size_t eol = i;
    while (eol < size && data[eol] != '\n') eol++;
    std::string line(reinterpret_cast<const char *>(data + i), eol - i);
    line = line.substr(0, line.find('\0'));
    for (size_t p = 0; p == 0 || p < line.size(); p += 513)
      emit(line.substr(p, 513));
    i = eol + 1;
  }
  for (size_t k = 0; k < reads; k++) script += "quit\n";
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = false;
  if (!started) {
    started = true;
    if (!freopen("/dev/null", "w", stdout)) abort();
  }
  if (size == 0) return 0;
  // A session as at start-up, in the Normal style, without the book, at the
  // start position.
  std::unique_ptr<Session> session = FuzzSession(false);
  io.xboard_mode = data[0] & 1;
  SetLanguage(1 + (data[0] >> 1) % 3);
  std::string script = BuildScript(data + 1, size - 1);
  FILE *in = fmemopen(script.data(), script.size(), "r");
  if (!in) abort();
  FILE *saved = stdin;
  stdin = in;
  // Every script ends with "quit" lines, so the loop returns; an exit of
  // the program here is a fault that libFuzzer reports.
  if (io.xboard_mode)
    XboardLoop(*session);
  else
    ConsoleLoop(*session);
  stdin = saved;
  fclose(in);
  FuzzCheckPosition(session->engine.game.pos, "the command loop");
  return 0;
}
