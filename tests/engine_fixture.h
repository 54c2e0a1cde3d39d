// The base of every in-process test: the engine's settings, modes, clock,
// tables and game as at start-up (ResetEngineState), whatever ran before.
#pragma once

#include <gtest/gtest.h>

#include "shell/shell.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
};

template <class Param>
class EngineTestWithParam : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override { ResetEngineState(); }
};
