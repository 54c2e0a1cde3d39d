// ParseMove on arbitrary text against the root list of varied positions:
// the answer is a move of the list or one of the three failure codes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_common.h"
#include "notation/notation.h"

namespace {
const char *const positions[] = {
    START_FEN,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    "Q1Q5/8/8/8/Q1Q5/8/8/4k2K w - - 0 1",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInitEngine();
  if (size == 0) return 0;
  int pick = data[0] % (sizeof positions / sizeof positions[0]);
  int lang = (data[0] / 8) % 3;
  SetLanguage(lang + 1);
  if (!SetBoard(positions[pick])) abort();
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  int r = ParseMove(text.c_str(), root_moves, root_moves + root_count);
  if (r < -3) abort();
  if (r >= 0) {
    bool found = false;
    for (int i = 0; i < root_count; i++)
      if (root_moves[i].move == r) found = true;
    if (!found) abort();
  }
  FuzzCheckPosition("ParseMove");
  return 0;
}
