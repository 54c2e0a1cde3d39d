// ParseMove on arbitrary text against the root list of varied positions:
// the answer is a move of the list or one of the three failure codes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/texts.h"
#include "notation/notation.h"
#include "position/attacks.h"
#include "position/check.h"
#include "position/game.h"
#include "position/setup.h"
#include "position/types.h"
#include "positions.h"

namespace {
const char *const positions[] = {
    START_FEN,
    KIWIPETE,
    PERFT_POS3,
    PERFT_POS4,
    PERFT_POS5,
    PERFT_POS6,
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    "Q1Q5/8/8/8/Q1Q5/8/8/4k2K w - - 0 1",
};

// The attack tables, built once for every input.
bool BuildTables() {
  InitAttackTables();
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool tables_built = BuildTables();
  (void)tables_built;
  if (size == 0) return 0;
  static Game game;
  int pick = data[0] % (sizeof positions / sizeof positions[0]);
  int lang = (data[0] / 8) % 3;
  SetLanguage(lang + 1);
  if (!SetBoard(game, positions[pick])) abort();
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  int r = ParseMove(game.pos, text.c_str(), game.root_moves,
                    game.root_moves + game.root_count);
  if (r < -3) abort();
  if (r >= 0) {
    bool found = false;
    for (int i = 0; i < game.root_count; i++)
      if (game.root_moves[i].move == r) found = true;
    if (!found) abort();
  }
  std::string err = CheckPosition(game.pos, 0);
  if (!err.empty()) {
    fprintf(stderr, "position record broken after ParseMove: %s\n",
            err.c_str());
    abort();
  }
  return 0;
}
