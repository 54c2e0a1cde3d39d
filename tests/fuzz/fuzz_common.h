// Shared set-up of the fuzz targets: a fresh session for each input, and an
// abort with the checker's report when the position record is inconsistent.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"
#include "position/check.h"
#include "shell/reset.h"
#include "shell/session.h"

// The process-wide state as at start-up and a fresh session for one input:
// its engine at the start position, with no transposition table when table
// is false (the fuzzers test logic, not memory).
inline std::unique_ptr<Session> FuzzSession(bool table) {
  ResetProcessState();
  auto session = std::make_unique<Session>();
  if (!table) {
    session->engine.settings.hash_mb = 1;
    session->engine.AllocateTable();
  }
  return session;
}

inline void FuzzCheckPosition(const Position &pos, const char *what) {
  std::string err = CheckPosition(pos, 0);
  if (!err.empty()) {
    fprintf(stderr, "position record broken after %s: %s\n", what,
            err.c_str());
    abort();
  }
}
