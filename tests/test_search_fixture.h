// Set-up for tests that search real positions in-process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine_fixture.h"
#include "eval/eval.h"
#include "notation/notation.h"
#include "position/board.h"
#include "position/game.h"
#include "position/setup.h"
#include "search/classic/rules.h"
#include "search/core/clock.h"
#include "search/core/engine.h"
#include "search/core/order.h"
#include "search/core/report.h"
#include "search/search.h"
#include "search/core/threads.h"
#include "search/core/tt.h"
#include "search/core/worker.h"
#include "shell/lifecycle.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"

namespace search_test {

inline int fixed_now = 0;
inline int FixedNow() { return fixed_now; }

class SearchTest : public EngineTest {
 protected:

  // The position of fen as the game position.
  void Position(const char *fen) {
    ASSERT_TRUE(engine.SetPosition(fen)) << fen;
  }

  // A search limited to depth plies that the clock never stops.
  int SearchToDepth(int depth) { return engine.Search(DepthLimits(depth)); }

  // The root move written as coordinates, e.g. "e2e4".
  int RootMove(const std::string &coord) {
    for (int i = 0; i < game.root_count; i++)
      if (coord == MoveToCoord(pos, game.root_moves[i].move))
        return game.root_moves[i].move;
    ADD_FAILURE() << "no root move " << coord;
    return 0;
  }
};

// Captures what the code under test prints to standard output.
class StdoutCapture {
 public:
  StdoutCapture() {
    fflush(stdout);
    file_ = tmpfile();
    saved_ = dup(fileno(stdout));
    dup2(fileno(file_), fileno(stdout));
  }
  ~StdoutCapture() { Stop(); }
  std::string Stop() {
    if (saved_ >= 0) {
      fflush(stdout);
      dup2(saved_, fileno(stdout));
      close(saved_);
      saved_ = -1;
      rewind(file_);
      int c;
      while ((c = fgetc(file_)) != EOF) text_ += char(c);
      fclose(file_);
    }
    return text_;
  }

 private:
  FILE *file_ = nullptr;
  int saved_ = -1;
  std::string text_;
};

}  // namespace search_test
