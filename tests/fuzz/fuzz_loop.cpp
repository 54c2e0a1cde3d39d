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
#include <string>

#include "fuzz/fuzz_common.h"

namespace {

bool StartsWithWord(const std::string &line, const char *word) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  size_t n = strlen(word);
  if (line.size() - i < n) return false;
  for (size_t k = 0; k < n; k++)
    if (tolower(static_cast<unsigned char>(line[i + k])) != word[k])
      return false;
  return true;
}

std::string BuildScript(const uint8_t *data, size_t size) {
  std::string script = "sd 1\nforce\n";
  std::string line;
  size_t lines = 0;
  int turns = 0;
  auto flush = [&]() {
    lines++;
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
  for (size_t i = 0; i < size; i++) {
    if (data[i] == '\n') {
      flush();
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  if (!line.empty()) flush();
  // Lines longer than the input buffer arrive in pieces.
  size_t reads = lines + size / 513 + 4;
  for (size_t i = 0; i < reads; i++) script += "quit\n";
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = false;
  if (!started) {
    started = true;
    if (!freopen("/dev/null", "w", stdout)) abort();
  }
  FuzzInitEngine();
  if (size == 0) return 0;
  xboard_mode = data[0] & 1;
  SetLanguage(1 + (data[0] >> 1) % 3);
  std::string script = BuildScript(data + 1, size - 1);
  FILE *in = fmemopen(script.data(), script.size(), "r");
  if (!in) abort();
  FILE *saved = stdin;
  stdin = in;
  force_mode = false;
  analyze_mode = false;
  book_enabled = 0;
  style_weight = 64;
  SetBoard(START_FEN);
  // Every script ends with "quit" lines, so the loop returns; an exit of
  // the program here is a fault that libFuzzer reports.
  CommandLoop();
  stdin = saved;
  fclose(in);
  FuzzCheckPosition("the command loop");
  return 0;
}
