// The piece values and the Zobrist keys.
#include <array>

#include "position/board.h"

const int piece_value[16] = {0, 100, 0, 300, 0, 300, 500, 900,
                             0, 100, 0, 300, 0, 300, 500, 900};

namespace {

// splitmix64 from a fixed seed: 1024 distinct pseudo-random keys.
constexpr std::array<std::array<U64, 64>, 16> MakeZobrist() {
  std::array<std::array<U64, 64>, 16> z{};
  U64 s = 0x4b6172766f313931ULL;
  for (auto &row : z)
    for (auto &v : row) {
      s += 0x9e3779b97f4a7c15ULL;
      U64 x = s;
      x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
      x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
      v = x ^ (x >> 31);
    }
  return z;
}

constexpr auto ZOBRIST = MakeZobrist();

// Row 0 of the piece keys holds no man: squares 1..47 key the castling
// rights and the en-passant squares; 0 (none) has no key.
constexpr std::array<U64, 48> MakeMiscKeys() {
  std::array<U64, 48> m{};
  for (int k = 1; k < 48; k++) m[k] = ZOBRIST[0][k];
  return m;
}

}  // namespace

const std::array<std::array<U64, 64>, 16> zob_piece = ZOBRIST;
const std::array<U64, 48> zob_misc = MakeMiscKeys();
const U64 zob_side = ZOBRIST[0][48];
