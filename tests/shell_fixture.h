// The base of the in-process tests of the front ends: a fresh Session (its
// engine, play state, game clock and book as at start-up) and the
// process-wide state as at start-up. The members name what a test works on.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/io.h"
#include "engine_fixture.h"
#include "shell/reset.h"
#include "shell/session.h"
#include "shell/xboard.h"

// The in-process tests of the front ends share the engine tests' fixture.
using SessionParts = EngineParts;
using SessionTest = EngineTest;
template <class Param>
using SessionTestWithParam = EngineTestWithParam<Param>;

// Runs the command loop of session in protocol mode over script (which must
// end with "quit") read as standard input, and returns what it printed.
inline std::string RunProtocolLoop(Session &session, std::string script) {
  FILE *in = fmemopen(script.data(), script.size(), "r");
  EXPECT_NE(in, nullptr);
  if (!in) return "";
  FILE *saved = stdin;
  stdin = in;
  int saved_mode = io.xboard_mode;
  io.xboard_mode = 1;
  testing::internal::CaptureStdout();
  XboardLoop(session);
  std::string out = testing::internal::GetCapturedStdout();
  io.xboard_mode = saved_mode;
  stdin = saved;
  fclose(in);
  return out;
}
