// Attack tables: constant square tables built at compile time, the sliding
// attack and count tables filled at start, and their allocation.
#include <new>

#include "position/position.h"

namespace {

using Table64 = std::array<U64, 64>;
using Bytes64 = std::array<U8, 64>;

constexpr int Abs(int x) { return x < 0 ? -x : x; }
constexpr int Sign(int x) { return (x > 0) - (x < 0); }
constexpr bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Bit of a square in the rotated layouts.
constexpr int R90Bit(int sq) { return (sq & 7) * 8 + 7 - (sq >> 3); }

// First bit of the k-th diagonal (lengths 1, 2, ..., 8, ..., 2, 1).
constexpr int DiagBase(int k) {
  int base = 0;
  for (int i = 0; i < k; i++) base += 8 - Abs(7 - i);
  return base;
}

constexpr int A1H8Bit(int sq) {
  int f = sq & 7, r = sq >> 3;
  return DiagBase(7 - (f - r)) + (f < r ? f : r);
}

constexpr int A8H1Bit(int sq) {
  int f = sq & 7, r = sq >> 3;
  return DiagBase(f + r) + (f + r < 8 ? f : 7 - r);
}

template <int (*BitOf)(int)>
constexpr Table64 MaskTable() {
  Table64 t{};
  for (int sq = 0; sq < 64; sq++) t[sq] = U64(1) << BitOf(sq);
  return t;
}

template <int (*BitOf)(int)>
constexpr Bytes64 InverseTable() {
  Bytes64 t{};
  for (int sq = 0; sq < 64; sq++) t[BitOf(sq)] = U8(sq);
  return t;
}

constexpr Bytes64 MakeDiagStart() {
  Bytes64 t{};
  for (int k = 0; k < 15; k++)
    for (int j = 0; j < 8 - Abs(7 - k); j++) t[DiagBase(k) + j] = U8(DiagBase(k));
  return t;
}

constexpr Table64 LeaperTable(const int (&df)[8], const int (&dr)[8]) {
  Table64 t{};
  for (int sq = 0; sq < 64; sq++)
    for (int k = 0; k < 8; k++) {
      int f = (sq & 7) + df[k], r = (sq >> 3) + dr[k];
      if (OnBoard(f, r)) t[sq] |= U64(1) << (r * 8 + f);
    }
  return t;
}

constexpr int KNIGHT_DF[8] = {1, 2, 2, 1, -1, -2, -2, -1};
constexpr int KNIGHT_DR[8] = {2, 1, -1, -2, -2, -1, 1, 2};
constexpr int KING_DF[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int KING_DR[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Directions in the order +1, +7, +8, +9, -1, -7, -8, -9.
constexpr int RAY_DF[8] = {1, -1, 0, 1, -1, 1, 0, -1};
constexpr int RAY_DR[8] = {0, 1, 1, 1, 0, -1, -1, -1};

constexpr std::array<Table64, 8> MakeRays() {
  std::array<Table64, 8> t{};
  for (int d = 0; d < 8; d++)
    for (int sq = 0; sq < 64; sq++) {
      int f = (sq & 7) + RAY_DF[d], r = (sq >> 3) + RAY_DR[d];
      while (OnBoard(f, r)) {
        t[d][sq] |= U64(1) << (r * 8 + f);
        f += RAY_DF[d];
        r += RAY_DR[d];
      }
    }
  return t;
}

constexpr PawnAttackTable MakePawnAttacks() {
  PawnAttackTable t{};
  for (int sq = 0; sq < 64; sq++) {
    int f = sq & 7, r = sq >> 3;
    if (r < 7) {
      if (f > 0) t.by_side[0][sq] |= U64(1) << (sq + 7);
      if (f < 7) t.by_side[0][sq] |= U64(1) << (sq + 9);
    }
    if (r > 0) {
      if (f > 0) t.by_side[1][sq] |= U64(1) << (sq - 9);
      if (f < 7) t.by_side[1][sq] |= U64(1) << (sq - 7);
    }
  }
  return t;
}

template <int Kind>
constexpr std::array<U8, 256> ByteTable() {
  std::array<U8, 256> t{};
  for (int b = 0; b < 256; b++) {
    int lo = 8, hi = 8, n = 0;
    for (int j = 0; j < 8; j++)
      if (b & (1 << j)) {
        if (lo == 8) lo = j;
        hi = j;
        n++;
      }
    t[b] = U8(Kind == 0 ? lo : Kind == 1 ? hi : n);
  }
  return t;
}

// The 8-bit set reached from position p of a line with 7-bit occupancy i.
int LineAttack(int p, int i) {
  int set = 0;
  for (int q = p - 1; q >= 0; q--) {
    set |= 1 << q;
    if (i & (1 << q)) break;
  }
  for (int q = p + 1; q <= 7; q++) {
    set |= 1 << q;
    if (q < 7 && (i & (1 << q))) break;
  }
  return set;
}

}  // namespace

constinit const std::array<U64, 64> bit_mask = [] {
  Table64 t{};
  for (int sq = 0; sq < 64; sq++) t[sq] = U64(1) << sq;
  return t;
}();
constinit const std::array<U64, 64> clear_mask = [] {
  Table64 t{};
  for (int sq = 0; sq < 64; sq++) t[sq] = ~(U64(1) << sq);
  return t;
}();
constexpr Table64 ROT90_MASK = MaskTable<R90Bit>();
constexpr Table64 A1H8_MASK = MaskTable<A1H8Bit>();
constexpr Table64 A8H1_MASK = MaskTable<A8H1Bit>();
constinit const std::array<U64, 64> rot90_mask = ROT90_MASK;
constinit const std::array<U64, 64> a1h8_mask = A1H8_MASK;
constinit const std::array<U64, 64> a8h1_mask = A8H1_MASK;
constinit const std::array<U8, 64> r90_square = InverseTable<R90Bit>();
constinit const std::array<U8, 64> a1h8_square = InverseTable<A1H8Bit>();
constinit const std::array<U8, 64> a8h1_square = InverseTable<A8H1Bit>();
constinit const std::array<U8, 64> diag_start = MakeDiagStart();
constinit const std::array<U8, 64> a1h8_shift = [] {
  constexpr Bytes64 start = MakeDiagStart();
  Bytes64 t{};
  for (int sq = 0; sq < 64; sq++) t[sq] = start[A1H8Bit(sq)];
  return t;
}();
constinit const std::array<U8, 64> a8h1_shift = [] {
  constexpr Bytes64 start = MakeDiagStart();
  Bytes64 t{};
  for (int sq = 0; sq < 64; sq++) t[sq] = start[A8H1Bit(sq)];
  return t;
}();
constinit const std::array<U64, 64> knight_att = LeaperTable(KNIGHT_DF, KNIGHT_DR);
constinit const std::array<U64, 64> king_att = LeaperTable(KING_DF, KING_DR);
constexpr std::array<Table64, 8> RAYS = MakeRays();
constinit const std::array<std::array<U64, 64>, 8> ray = RAYS;
constinit const std::array<U64, 64> queen_rays = [] {
  Table64 t{};
  for (int sq = 0; sq < 64; sq++)
    for (int d = 0; d < 8; d++) t[sq] |= RAYS[d][sq];
  return t;
}();
constexpr PawnAttackTable PAWN_ATT = MakePawnAttacks();
constinit const PawnAttackTable pawn_att = PAWN_ATT;
constinit const std::array<U64, 8> rank_mask = [] {
  std::array<U64, 8> t{};
  for (int r = 0; r < 8; r++) t[r] = U64(0xff) << (8 * r);
  return t;
}();
constinit const std::array<U64, 8> file_mask = [] {
  std::array<U64, 8> t{};
  for (int f = 0; f < 8; f++) t[f] = U64(0x0101010101010101ULL) << f;
  return t;
}();
constinit const std::array<U8, 256> lsb8 = ByteTable<0>();
constinit const std::array<U8, 256> msb8 = ByteTable<1>();
constinit const std::array<U8, 256> popcount8 = ByteTable<2>();
constinit const int byte_bit[8] = {1, 2, 4, 8, 16, 32, 64, 128};

int (*dir_step)[64];
U64 (*between)[64];
U64 (*att_rank)[128];
U64 (*att_file)[128];
U64 (*att_a1h8)[128];
U64 (*att_a8h1)[128];
int (*mob_rank)[128];
int (*mob_file)[128];
int (*mob_a1h8)[128];
int (*mob_a8h1)[128];

namespace {
bool tables_filled = false;
}

bool AllocateAttackTables() {
  if (!dir_step) dir_step = new (std::nothrow) int[64][64];
  if (!between) between = new (std::nothrow) U64[64][64];
  if (!att_rank) att_rank = new (std::nothrow) U64[64][128];
  if (!att_file) att_file = new (std::nothrow) U64[64][128];
  if (!att_a1h8) att_a1h8 = new (std::nothrow) U64[64][128];
  if (!att_a8h1) att_a8h1 = new (std::nothrow) U64[64][128];
  if (!mob_rank) mob_rank = new (std::nothrow) int[64][128];
  if (!mob_file) mob_file = new (std::nothrow) int[64][128];
  if (!mob_a1h8) mob_a1h8 = new (std::nothrow) int[64][128];
  if (!mob_a8h1) mob_a8h1 = new (std::nothrow) int[64][128];
  return dir_step && between && att_rank && att_file && att_a1h8 &&
         att_a8h1 && mob_rank && mob_file && mob_a1h8 && mob_a8h1;
}

void FreeAttackTables() {
  delete[] dir_step;
  delete[] between;
  delete[] att_rank;
  delete[] att_file;
  delete[] att_a1h8;
  delete[] att_a8h1;
  delete[] mob_rank;
  delete[] mob_file;
  delete[] mob_a1h8;
  delete[] mob_a8h1;
  dir_step = nullptr;
  between = nullptr;
  att_rank = att_file = att_a1h8 = att_a8h1 = nullptr;
  mob_rank = mob_file = mob_a1h8 = mob_a8h1 = nullptr;
  tables_filled = false;
}

void InitAttackTables() {
  if (tables_filled) return;
  if (!AllocateAttackTables()) return;

  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) {
      dir_step[a][b] = 0;
      between[a][b] = ~U64(0);
      if (!(queen_rays[a] & bit_mask[b])) continue;
      int step = Sign((b >> 3) - (a >> 3)) * 8 + Sign((b & 7) - (a & 7));
      dir_step[a][b] = step;
      U64 set = 0;
      for (int s = a + step; s != b; s += step) set |= bit_mask[s];
      between[a][b] = set;
    }

  for (int sq = 0; sq < 64; sq++) {
    int f = sq & 7, r = sq >> 3;
    int d1 = f - r;
    int n1 = 8 - Abs(d1);
    int p1 = f < r ? f : r;
    int s2 = f + r;
    int n2 = s2 < 8 ? s2 + 1 : 15 - s2;
    int p2 = f <= 7 - r ? f : 7 - r;
    int base1 = diag_start[A1H8Bit(sq)];
    int base2 = diag_start[A8H1Bit(sq)];
    for (int i = 0; i < 128; i++) {
      U64 rank_set = 0, file_set = 0, d1_set = 0, d2_set = 0;
      int line = LineAttack(f, i);
      for (int j = 0; j < 8; j++)
        if (line & (1 << j)) rank_set |= bit_mask[r * 8 + j];
      line = LineAttack(7 - r, i);
      for (int j = 0; j < 8; j++)
        if (line & (1 << j)) file_set |= bit_mask[r90_square[f * 8 + j]];
      line = LineAttack(p1, i) & ((1 << n1) - 1);
      for (int j = 0; j < n1; j++)
        if (line & (1 << j)) d1_set |= bit_mask[a1h8_square[base1 + j]];
      line = LineAttack(p2, i) & ((1 << n2) - 1);
      for (int j = 0; j < n2; j++)
        if (line & (1 << j)) d2_set |= bit_mask[a8h1_square[base2 + j]];
      att_rank[sq][i] = rank_set;
      att_file[sq][i] = file_set;
      att_a1h8[sq][i] = d1_set;
      att_a8h1[sq][i] = d2_set;
      mob_rank[sq][i] = std::popcount(rank_set);
      mob_file[sq][i] = std::popcount(file_set);
      mob_a1h8[sq][i] = std::popcount(d1_set);
      mob_a8h1[sq][i] = std::popcount(d2_set);
    }
  }
  tables_filled = true;
}
