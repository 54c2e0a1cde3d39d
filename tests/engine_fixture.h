// The base of every in-process test: a fresh session with its Engine (the
// settings, table, threads and game as at start-up), play state and game
// clock, and the process-wide state as at start-up, whatever ran before.
// The members name what a test works on: the engine's game and its
// position, the main search thread with its records and evaluation state,
// and the front end's session.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "base/settings.h"
#include "eval/eval.h"
#include "position/game.h"
#include "search/core/engine.h"
#include "search/core/thread.h"
#include "shell/reset.h"
#include "shell/session.h"

// The session's parts as a test sees them.
struct EngineParts {
  std::unique_ptr<Session> session_owner =
      (ResetProcessState(), std::make_unique<Session>());
  Session &session = *session_owner;
  Engine &engine = session.engine;
  Game &game = engine.game;
  Position &pos = engine.game.pos;
  Thread &thread = engine.MainThread();
  Worker &worker = engine.MainThread().worker;
  EvalState &eval_state = engine.MainThread().eval;
  Settings &settings = engine.settings;
  PlayState &play = session.play;
  Clock &game_clock = session.game_clock;
  OpeningBook &opening_book = session.book;
  int &post_level = session.post_level;
};

class EngineTest : public ::testing::Test, public EngineParts {};

template <class Param>
class EngineTestWithParam : public ::testing::TestWithParam<Param>,
                            public EngineParts {};
