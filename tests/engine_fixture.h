// The base of every in-process test: the engine's settings, modes, clock,
// tables and game as at start-up (ResetEngineState), whatever ran before.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/encoding.h"
#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"
#include "search/clock.h"
#include "shell/reset.h"
#include "shell/xboard.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
};

template <class Param>
class EngineTestWithParam : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override { ResetEngineState(); }
};

// Runs the command loop in protocol mode over script (which must end with
// "quit") read as standard input, and returns what it printed.
inline std::string RunProtocolLoop(std::string script) {
  FILE *in = fmemopen(script.data(), script.size(), "r");
  EXPECT_NE(in, nullptr);
  if (!in) return "";
  FILE *saved = stdin;
  stdin = in;
  int saved_mode = xboard_mode;
  xboard_mode = 1;
  testing::internal::CaptureStdout();
  XboardLoop();
  std::string out = testing::internal::GetCapturedStdout();
  xboard_mode = saved_mode;
  stdin = saved;
  fclose(in);
  return out;
}
