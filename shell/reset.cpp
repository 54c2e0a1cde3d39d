// The process-wide state as at start-up without karvo.ini, for tests that
// run the engine in-process one after another.
#include "shell/reset.h"

#include <cstdio>

#include "base/encoding.h"
#include "base/io.h"
#include "base/texts.h"
#include "eval/classic/classic.h"
#include "position/attacks.h"
#include "search/core/tablebase.h"
#include "shell/input.h"
#include "shell/reader.h"

void ResetProcessState() {
  static const bool tables_built = (InitEvaluation(), true);
  (void)tables_built;
  if (io.log_file) fclose(io.log_file);
  io.log_file = nullptr;
  SetLanguage(1);
  io.console_utf8 = false;
  QueueInputLine(nullptr);
  ReleaseEndedInputReader();
  LoadTablebases("");
  io.xboard_mode = 0;
  io.uci_mode = 0;
}
