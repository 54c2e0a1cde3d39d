// The global position, its per-ply state and the shared constant tables.
#include <cstring>

#include "position/position.h"

const int piece_value[16] = {0, 100, 0, 300, 0, 300, 500, 900,
                             0, 100, 0, 300, 0, 300, 500, 900};
constinit thread_local int piece_value_signed[16] = {0, 100, 0, 300, 0, 300, 500, 900,
                              0, -100, 0, -300, 0, -300, -500, -900};

constinit thread_local int board[64];
constinit thread_local U64 bbd[16];
constinit thread_local int stm;
constinit thread_local int king_sq[2];
constinit thread_local U64 hash_key;
constinit thread_local U64 pawn_key;
constinit thread_local int piece_count[16];
constinit thread_local int total_pieces;
constinit thread_local int material;

constinit thread_local int castle[MAX_PLY];
constinit thread_local int ep[MAX_PLY];
constinit thread_local int fifty[MAX_PLY];
constinit thread_local U64 ply_key[MAX_PLY];

s_move root_moves[256];
int root_count;

// Room for long games from the start; more is taken when one runs longer.
std::vector<s_hist> game_hist = [] {
  std::vector<s_hist> h;
  h.reserve(1024);
  h.resize(1);
  return h;
}();
int game_ply;
int move_number = 1;

int computer_side = BLACK;
int style_weight = 64;

namespace {

// Calls f(field of c, the global it copies) for every part of the position.
template <class F>
void EachPart(PositionCopy &c, F f) {
  f(c.piece_value_signed, piece_value_signed);
  f(c.board, board);
  f(c.bbd, bbd);
  f(c.stm, stm);
  f(c.king_sq, king_sq);
  f(c.hash_key, hash_key);
  f(c.pawn_key, pawn_key);
  f(c.piece_count, piece_count);
  f(c.total_pieces, total_pieces);
  f(c.material, material);
  f(c.castle, castle);
  f(c.ep, ep);
  f(c.fifty, fifty);
  f(c.ply_key, ply_key);
  f(c.pin_line, pin_line);
  f(c.pin_key, pin_key);
  f(c.pin_set, pin_set);
}

}  // namespace

void SavePosition(PositionCopy &c) {
  EachPart(c, [](auto &part, auto &global) {
    static_assert(sizeof part == sizeof global);
    std::memcpy(&part, &global, sizeof part);
  });
}

void RestorePosition(const PositionCopy &c) {
  EachPart(const_cast<PositionCopy &>(c), [](auto &part, auto &global) {
    std::memcpy(&global, &part, sizeof part);
  });
}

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
