// Attack tables: the constant square tables, the tables computed at start,
// sliding attacks by magic multiplication, and set counts.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "position/board.h"
#include "position/types.h"

using U8 = uint8_t;

extern const std::array<U64, 64> bit_mask;
extern const std::array<U64, 64> clear_mask;
// The two diagonals through each square, the square included.
extern const std::array<U64, 64> a1h8_line;
extern const std::array<U64, 64> a8h1_line;
extern const std::array<U64, 64> knight_att;
extern const std::array<U64, 64> king_att;
extern const std::array<U64, 64> queen_rays;

// Pawn attacks by colour: pawn_att[WHITE][sq], pawn_att[BLACK][sq].
// The colour may be given as WHITE/BLACK (0/8) or as 0/1.
struct PawnAttackTable {
  std::array<std::array<U64, 64>, 2> by_side;
  constexpr const std::array<U64, 64> &operator[](int colour) const {
    return by_side[(colour | (colour >> 3)) & 1];
  }
};
extern const PawnAttackTable pawn_att;

// ray[d][sq], directions +1, +7, +8, +9, -1, -7, -8, -9.
extern const std::array<std::array<U64, 64>, 8> ray;
extern const std::array<U64, 8> rank_mask;
extern const std::array<U64, 8> file_mask;
extern const std::array<U8, 256> lsb8;
extern const std::array<U8, 256> msb8;
extern const std::array<U8, 256> popcount8;
extern const int byte_bit[8];

// Tables computed at start-up (InitAttackTables), read-only after it.
extern const int (&dir_step)[64][64];
extern const U64 (&between)[64][64];
// Men on each line through a square, by the line's 7-bit occupancy index.
extern const U8 (&mob_rank)[64][128];
extern const U8 (&mob_file)[64][128];
extern const U8 (&mob_a1h8)[64][128];
extern const U8 (&mob_a8h1)[64][128];

// Sliding attacks by multiply-and-shift: the men on a square's lines
// (edges left out) times the multiplier, shifted, index the square's block
// of attack sets.
struct SliderMagic {
  U64 mask;
  U64 multiplier;
  const U64 *attacks;
  unsigned shift;
};
extern const SliderMagic (&rook_magic)[64];
extern const SliderMagic (&bishop_magic)[64];
// Attack sets in all the bishops' blocks together.
constexpr int BISHOP_MAGIC_ENTRIES = 5248;

// Fills the computed tables, once; later calls do nothing.
void InitAttackTables();

// Number of men in a set. Where the processor has no population-count
// instruction, std::popcount becomes a library call; the arithmetic count
// is quicker there.
inline int PopCount(U64 set) {
#if defined(__POPCNT__) || defined(__ARM_NEON)
  return std::popcount(set);
#else
  set = set - ((set >> 1) & 0x5555555555555555ULL);
  set = (set & 0x3333333333333333ULL) + ((set >> 2) & 0x3333333333333333ULL);
  set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return int((set * 0x0101010101010101ULL) >> 56);
#endif
}

// Asks the memory for the line holding p ahead of its use; nothing where
// the compiler offers no prefetch.
inline void Prefetch(const void *p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// Lowest set bit; 0 for an empty set.
inline int FirstSquare(U64 set) {
  return set ? std::countr_zero(set) : 0;
}

inline U64 Occupancy(const Position &pos) {
  return pos.bbd[WHITE] | pos.bbd[BLACK];
}

// 7-bit occupancy indexes of the four lines through sq: the rank by file
// (a..g), the file by rank (8..2), the diagonals by file (b..h).
inline int RankIndex(const Position &pos, int sq) {
  return int((Occupancy(pos) >> (sq & 56)) & 127);
}
inline int FileIndex(const Position &pos, int sq) {
  U64 file = (Occupancy(pos) >> (sq & 7)) & FILE_A;
  return int(((file * 0x8040201008040201ULL) >> 56) & 127);
}
inline int A1H8Index(int sq, U64 occ) {
  return int(((occ & a1h8_line[sq]) * FILE_A) >> 57);
}
inline int A8H1Index(int sq, U64 occ) {
  return int(((occ & a8h1_line[sq]) * FILE_A) >> 57);
}
inline int A1H8Index(const Position &pos, int sq) {
  return A1H8Index(sq, Occupancy(pos));
}
inline int A8H1Index(const Position &pos, int sq) {
  return A8H1Index(sq, Occupancy(pos));
}

// The entry for occupancy occ in a table laid out like m's attack sets.
inline U64 MagicIndex(const SliderMagic &m, U64 occ) {
  return ((occ & m.mask) * m.multiplier) >> m.shift;
}
inline U64 SliderAttacks(const SliderMagic &m, U64 occ) {
  return m.attacks[MagicIndex(m, occ)];
}
inline U64 RookAttacks(const Position &pos, int sq) {
  return SliderAttacks(rook_magic[sq], Occupancy(pos));
}
inline U64 BishopAttacks(const Position &pos, int sq) {
  return SliderAttacks(bishop_magic[sq], Occupancy(pos));
}
inline U64 QueenAttacks(const Position &pos, int sq) {
  return RookAttacks(pos, sq) | BishopAttacks(pos, sq);
}
inline U64 RankAttacks(const Position &pos, int sq) {
  return RookAttacks(pos, sq) & rank_mask[sq >> 3];
}
inline U64 FileAttacks(const Position &pos, int sq) {
  return RookAttacks(pos, sq) & file_mask[sq & 7];
}
inline U64 DiagA1H8Attacks(const Position &pos, int sq) {
  return BishopAttacks(pos, sq) & a1h8_line[sq];
}
inline U64 DiagA8H1Attacks(const Position &pos, int sq) {
  return BishopAttacks(pos, sq) & a8h1_line[sq];
}
