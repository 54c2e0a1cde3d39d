// The command line.
#pragma once

enum Action { ACTION_RUN, ACTION_HELP, ACTION_VERSION, ACTION_BENCH, ACTION_BAD };
struct Arguments {
  Action action = ACTION_RUN;
  const char *ini = nullptr;         // --ini FILE
  const char *first_line = nullptr;  // "xboard" or "uci" from --xboard, --uci
  const char *bad = nullptr;         // the argument refused (ACTION_BAD)
  bool bench_modern = false;         // "bench modern": the modern search
};
extern const char usage_text[];

Arguments ParseArguments(int argc, char **argv);
