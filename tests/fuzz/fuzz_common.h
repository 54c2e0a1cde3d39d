// Shared set-up of the fuzz targets: the engine's tables built once, and an
// abort with the checker's report when the position record is inconsistent.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"
#include "position/attacks.h"
#include "position/check.h"
#include "search/clock.h"
#include "search/order.h"
#include "search/report.h"
#include "search/rules.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search/worker.h"
#include "shell/lifecycle.h"
#include "shell/thinking.h"

inline void FuzzInitEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  settings.hash_mb = 1;  // no transposition table: the fuzzers test logic, not memory
  if (!AllocateAttackTables() || InitHashTables() != 0) abort();
  InitGame();
}

inline void FuzzCheckPosition(const char *what) {
  std::string err = CheckPosition(0);
  if (!err.empty()) {
    fprintf(stderr, "position record broken after %s: %s\n", what,
            err.c_str());
    abort();
  }
}
