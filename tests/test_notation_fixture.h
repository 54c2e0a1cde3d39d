// Shared helpers of the notation tests: set up a FEN in a game, pick its
// root moves by their coordinates, switch the language for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/texts.h"
#include "engine_fixture.h"
#include "notation/notation.h"
#include "position/attacks.h"
#include "position/game.h"
#include "position/setup.h"
#include "position/types.h"

namespace notation_test {

inline void LoadFen(Game &game, const char *fen) {
  InitAttackTables();
  ASSERT_EQ(SetBoard(game, fen), 1) << fen << ": " << game.setup_error;
}

// The root move with the given coordinates ("e7e8q"), 0 when absent.
// Read here on its own so that the tests do not lean on MoveToCoord.
inline int RootMove(const Game &game, const std::string &coord) {
  if (coord.size() < 4) return 0;
  int from = (coord[0] - 'a') + 8 * (coord[1] - '1');
  int to = (coord[2] - 'a') + 8 * (coord[3] - '1');
  int promo = 0;
  if (coord.size() > 4) {
    switch (coord[4]) {
      case 'n': promo = 3; break;
      case 'b': promo = 5; break;
      case 'r': promo = 6; break;
      case 'q': promo = 7; break;
      default: return 0;
    }
  }
  for (int i = 0; i < game.root_count; ++i) {
    int m = game.root_moves[i].move;
    if (From(m) == from && To(m) == to && Promo(m) == promo) return m;
  }
  return 0;
}

// Tests that switch the language; each starts in English.
class LanguageTest : public EngineTest {};

}  // namespace notation_test
