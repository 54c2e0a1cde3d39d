// Every legal move written as SAN or as coordinates reads back as itself,
// in positions from the usual perft set, a few openings and random games.
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "positions.h"
#include "test_notation_fixture.h"

using namespace notation_test;

namespace {

// An entry's index goes into the seed of its walks, so moving or inserting an entry changes the
// random games played from those after it.
const char *START_POSITIONS[] = {
    START_FEN,
    KIWIPETE,
    PERFT_POS3,
    PERFT_POS4,
    PERFT_POS5,
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    // Many promotions and under-promotions, with captures.
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    // Doubled rooks and queens that need every kind of origin.
    "1k6/8/8/3Q1Q2/8/3Q1Q2/R7/R3K3 w - - 0 1",
};

// Opening lines, played from the start position.
const std::vector<std::vector<const char *>> OPENINGS = {
    {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1",
     "f8e7", "f1e1", "b7b5", "a4b3", "d7d6", "c2c3", "e8g8"},
    {"d2d4", "g8f6", "c2c4", "e7e6", "b1c3", "f8b4", "e2e3", "e8g8", "f1d3",
     "d7d5", "g1f3", "c7c5", "e1g1", "b8c6", "a2a3", "b4c3", "b2c3", "d5c4"},
    {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4", "g8f6", "b1c3",
     "a7a6", "c1e3", "e7e5", "d4b3", "c8e6", "f2f3", "b8d7", "d1d2", "b7b5",
     "e1c1"},
};

// Both tests add to this one counter, so each resets it first; otherwise 20 failures in one would
// switch the checks off in the next.
int failures = 0;

// Writes each root move in languages 1 to 3 and parses it against the same root list. The limit of
// 20 is tested only between languages, so a language once begun runs through the whole list.
void CheckAllMoves(const Game &game, const std::string &where) {
  for (int lang = 1; lang <= 3 && failures < 20; ++lang) {
    SetLanguage(lang);
    for (int i = 0; i < game.root_count; ++i) {
      int m = game.root_moves[i].move;
      std::string san = MoveToSan(m, &game);
      std::string coord = MoveToCoord(game.pos, m);
      const s_move *first = game.root_moves,
                   *end = game.root_moves + game.root_count;
      int from_san = ParseMove(game.pos, san.c_str(), first, end);
      int from_coord = ParseMove(game.pos, coord.c_str(), first, end);
      // The whole move word is compared, root flags included, so matching squares alone are not
      // enough.
      if (from_san != m) {
        ++failures;
        ADD_FAILURE() << "lang " << lang << " SAN " << san << " gives "
                      << from_san << " in " << where;
      }
      if (from_coord != m) {
        ++failures;
        ADD_FAILURE() << "lang " << lang << " " << coord << " gives "
                      << from_coord << " in " << where;
      }
    }
  }
  SetLanguage(1);
}

// A fixed-seed random walk through the game from the current position.
void Walk(Game &game, unsigned seed, int plies, const std::string &name) {
  for (int ply = 0; ply < plies && game.root_count > 0; ++ply) {
    CheckAllMoves(game, name + " ply " + std::to_string(ply));
    // Unsigned arithmetic wraps without undefined behaviour. The low bits of such a generator
    // repeat quickly, so the next line shifts 8 of them away before the modulo.
    seed = seed * 1664525u + 1013904223u;
    int m = game.root_moves[(seed >> 8) % unsigned(game.root_count)].move;
    // A nonzero result means the game is over, so the walk stops without the closing check.
    if (MakeMove(game, m) != 0) return;
  }
  if (game.root_count > 0) CheckAllMoves(game, name + " end");
}

}  // namespace

class NotationRoundTrip : public EngineTest {};

TEST_F(NotationRoundTrip, PerftPositionsAndRandomGames) {
  failures = 0;
  int n = 0;
  for (const char *fen : START_POSITIONS) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      LoadFen(game, fen);
      // Position 0 with seed 1 starts from 7919 and position 1 from 7920, so the walks differ
      // between positions as well as seeds.
      Walk(game, seed * 7919u + unsigned(n), 40,
           std::string(fen) + " seed " + std::to_string(seed));
    }
    ++n;
  }
}

TEST_F(NotationRoundTrip, Openings) {
  failures = 0;
  for (const auto &line : OPENINGS) {
    LoadFen(game, START_FEN);
    std::string played;
    for (const char *coord : line) {
      CheckAllMoves(game, "after" + played);
      int m = RootMove(game, coord);
      ASSERT_NE(m, 0) << coord << " after" << played;
      ASSERT_EQ(MakeMove(game, m), 0);
      played += std::string(" ") + coord;
    }
    // The loop checks before each move, which leaves the position after the last one.
    CheckAllMoves(game, "after" + played);
  }
}
