// Karvo's entry point.
#include <cinttypes>
#include <cstdio>

#include "base/encoding.h"
#include "base/io.h"
#include "eval/classic/classic.h"
#include "search/bench.h"
#include "search/core/tablebase.h"
#include "shell/args.h"
#include "shell/config.h"
#include "shell/input.h"
#include "shell/lifecycle.h"
#include "shell/listen.h"
#include "shell/reader.h"
#include "shell/session.h"
#include "shell/startup.h"

int main(int argc, char **argv) {
  Arguments args = ParseArguments(argc, argv);
  switch (args.action) {
    case ACTION_HELP:
      fputs(usage_text, stdout);
      return 0;
    case ACTION_VERSION:
      puts(version_string);
      puts(TablebasesBuiltIn() ? "Syzygy tablebases: with the Fathom library"
                               : "Syzygy tablebases: not built in");
      return 0;
    case ACTION_BAD:
      fprintf(stderr, "karvo: bad argument: %s\n\n", args.bad);
      fputs(usage_text, stderr);
      return 64;
    case ACTION_BENCH: {
      InitEvaluation();
      Session session;
      ReadConfig(session, args.ini);
      if (args.bench_modern) session.engine.settings.search = 1;
      AllocateTables(session);
      printf("\nNodes searched: %" PRIu64 "\n", Bench(session.engine));
      ExitProgram(0);
    }
    case ACTION_RUN:
      break;
  }
  DetectLocaleEncoding();
  InitEvaluation();
  Session session;
  ReadConfig(session, args.ini);
  // --xboard and --uci start the protocol at once: no start-up lines,
  // feature block or menu before it.
  const bool greet = args.first_line == nullptr;
  AllocateTables(session, greet);
  if (greet) {
    PrintLine("feature setboard=1 time=1");
    PrintLine("feature variants=\"normal,nocastle,fischerandom\"");
    PrintLine("feature sigint=0 sigterm=0 colors=0");
    PrintLine("feature reuse=0 analyze=1 done=1\n");
  } else {
    QueueInputLine(args.first_line);
  }
  // Input is read by a thread of its own from here on, so that the search
  // can hear it.
  StartInputReader(0);
  session.engine.input_hook = [&session] { return ListenHook(session); };
  ExitProgram(RunFrontEnd(session, greet));
}
