// The command line: flags, the usage text.
#include "shell/args.h"

#include <cstring>

const char usage_text[] =
    "Usage: karvo [--ini FILE] [--xboard | --uci]\n"
    "       karvo bench [modern] [--ini FILE]\n"
    "       karvo --help | --version\n"
    "\n"
    "Karvo is a chess engine on standard input and output: it speaks the\n"
    "xboard protocol and UCI to interfaces and plays a person at the\n"
    "console. The first line read picks the front end: \"xboard\" the\n"
    "xboard protocol, \"uci\" UCI, any other line the console (1 English,\n"
    "2 Spanish, 3 German).\n"
    "\n"
    "  --xboard       start as if the first line read were \"xboard\"\n"
    "  --uci          start as if the first line read were \"uci\"\n"
    "  --ini FILE     read the settings from FILE\n"
    "  bench          run the speed test, print the node total and exit\n"
    "  bench modern   the same with the modern search\n"
    "  -h, --help     show this text and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Settings come from karvo.ini in the current folder, else from\n"
    "$XDG_CONFIG_HOME/karvo/karvo.ini (~/.config/karvo/karvo.ini);\n"
    "karvo.log and karvo.err are written in the current folder.\n"
    "Exit status: 0 normal end, 1 out of memory, 2 end of input,\n"
    "64 bad arguments.\n";

Arguments ParseArguments(int argc, char **argv) {
  Arguments args;
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    if (strcmp(a, "-h") == 0 || strcmp(a, "--help") == 0) {
      args.action = ACTION_HELP;
      return args;
    }
    if (strcmp(a, "-v") == 0 || strcmp(a, "--version") == 0) {
      args.action = ACTION_VERSION;
      return args;
    }
  }
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    const char *line = nullptr;
    if (i == 1 && strcmp(a, "bench") == 0) {
      args.action = ACTION_BENCH;
    } else if (i == 2 && args.action == ACTION_BENCH &&
               strcmp(a, "modern") == 0) {
      args.bench_modern = true;
    } else if (strcmp(a, "--ini") == 0) {
      if (i + 1 == argc) {
        args.action = ACTION_BAD;
        args.bad = a;
        return args;
      }
      args.ini = argv[++i];
    } else if (strcmp(a, "--xboard") == 0) {
      line = "xboard";
    } else if (strcmp(a, "--uci") == 0) {
      line = "uci";
    } else {
      args.action = ACTION_BAD;
      args.bad = a;
      return args;
    }
    if (line) {
      // One front end only.
      if (args.first_line && strcmp(args.first_line, line) != 0) {
        args.action = ACTION_BAD;
        args.bad = a;
        return args;
      }
      args.first_line = line;
    }
  }
  if (args.action == ACTION_BENCH && args.first_line) {
    args.action = ACTION_BAD;
    args.bad = args.first_line[0] == 'x' ? "--xboard" : "--uci";
  }
  return args;
}
