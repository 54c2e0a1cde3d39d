// SetBoard on arbitrary text: it accepts or rejects, and the position it
// leaves (the FEN's, the one before, or the start position) is always
// consistent.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "position/attacks.h"
#include "position/check.h"
#include "position/game.h"
#include "position/setup.h"

namespace {

// The attack tables, built once for every input.
bool BuildTables() {
  InitAttackTables();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool tables_built = BuildTables();
  (void)tables_built;
  // One game for all inputs: a rejection leaves the last accepted position.
  static Game game;
  std::string fen(reinterpret_cast<const char *>(data), size);
  SetBoard(game, fen.c_str());
  std::string err = CheckPosition(game.pos, 0);
  if (!err.empty()) {
    fprintf(stderr, "position record broken after SetBoard: %s\n", err.c_str());
    abort();
  }
  return 0;
}
