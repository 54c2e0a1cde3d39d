// The engine's resignation after its move: score below -600 and the side
// now to move more than 500 ahead in material.
#include <gtest/gtest.h>

#include "position/setup.h"
#include "shell/play.h"
#include "shell_fixture.h"

namespace {

struct ResignCase {
  const char *fen;  // after the engine's move: the opponent is to move
  int score;        // the engine's search score
  int result;
};

void PrintTo(const ResignCase &c, std::ostream *os) {
  *os << c.fen << " score " << c.score;
}

class ShellResign : public SessionTestWithParam<ResignCase> {};

TEST_P(ShellResign, FollowsScoreAndMaterial) {
  const ResignCase &c = GetParam();
  ASSERT_EQ(SetBoard(game, c.fen), 1) << game.setup_error;
  // SetBoard makes the engine the side not to move.
  EXPECT_EQ(ResignationResult(session, c.score), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ShellResign,
    testing::Values(
        // Black engine a rook and a pawn down.
        ResignCase{"4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", -650, 3},
        ResignCase{"4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", -601, 3},
        ResignCase{"4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", -600, 0},
        // Exactly a rook down is not more than 500.
        ResignCase{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", -650, 0},
        // Equal material.
        ResignCase{"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", -650, 0},
        // White engine a queen down.
        ResignCase{"q3k3/8/8/8/8/8/8/4K3 b - - 0 1", -900, 4},
        ResignCase{"q3k3/8/8/8/8/8/8/4K3 b - - 0 1", 100, 0}));

}  // namespace
