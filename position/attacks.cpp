// Attack tables: constant square tables built at compile time, the sliding
// attack and count tables filled at start, and their allocation.
#include <cassert>
#include <new>

#include "position/attacks.h"

namespace {

using Table64 = std::array<U64, 64>;
using Bytes64 = std::array<U8, 64>;

constexpr int Sign(int x) { return (x > 0) - (x < 0); }
// File and rank are tested apart because square numbers wrap: one step right of h1 (7) is 8, which
// is a2, while file 8 is rejected here.
constexpr bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// df[k] and dr[k] together form jump k in files and ranks; jumps that leave the board are dropped.
// A knight on a1 (square 0) keeps (1, 2) and (2, 1), so its set is squares 17 and 10.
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
    // Without the rank test the shift from a8 (56) would be by 65, past the width of a U64. The
    // file tests stop wrapping: from a2 (8), +7 would give 15, which is h2.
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

// Kind 0 gives the lowest set bit, 1 the highest and another value the number of set bits. Byte 44
// has bits 2, 3 and 5, so the three tables hold 2, 5 and 3. Byte 0 gets 8 for lowest and highest,
// and 0 for the count.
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

// Attack set of a slider on sq with the steps (df, dr), men on occ.
U64 WalkAttacks(int sq, U64 occ, const int (&df)[4], const int (&dr)[4]) {
  U64 set = 0;
  for (int k = 0; k < 4; k++) {
    int f = (sq & 7) + df[k], r = (sq >> 3) + dr[k];
    while (OnBoard(f, r)) {
      U64 bit = U64(1) << (r * 8 + f);
      // The first man met is added before the walk stops, whichever side it belongs to, since occ
      // has no colours. The walk begins one step away, so a bit for sq itself in occ has no
      // effect.
      set |= bit;
      if (occ & bit) break;
      f += df[k];
      r += dr[k];
    }
  }
  return set;
}

constexpr int ROOK_DF[4] = {1, -1, 0, 0}, ROOK_DR[4] = {0, 0, 1, -1};
constexpr int BISHOP_DF[4] = {1, -1, 1, -1}, BISHOP_DR[4] = {1, 1, -1, -1};

// The men of a line through a square that can block it: the line's squares
// without the square itself and the board edge at each end.
U64 InnerMask(int sq, const int (&df)[4], const int (&dr)[4]) {
  U64 set = 0;
  for (int k = 0; k < 4; k++) {
    int f = (sq & 7) + df[k], r = (sq >> 3) + dr[k];
    // The test looks one step ahead, so a square joins only if the line goes on behind it. A man
    // on the last square can't shorten the attack set, and leaving it out keeps the index small: a
    // rook on a1 has 12 mask bits, one on d4 has 10.
    while (OnBoard(f + df[k], r + dr[k])) {
      set |= U64(1) << (r * 8 + f);
      f += df[k];
      r += dr[k];
    }
  }
  return set;
}

// Multipliers that map every blocker set of a square to its own slot or to
// one with the same attack set; found once by trying sparse random numbers
// (xorshift64*, three draws ANDed) square after square.
constexpr U64 ROOK_MULTIPLIERS[64] = {
    0x008000400050a583ULL, 0x1040100020004000ULL, 0x0a801002a0008288ULL,
    0x0600104084200a00ULL, 0x0200020010200408ULL, 0x03000e0100080400ULL,
    0x2180020001000480ULL, 0x0200009042002504ULL, 0x4000802080004000ULL,
    0x0005004000810020ULL, 0x0001002001004014ULL, 0x5054800800100080ULL,
    0xb00a001021040a00ULL, 0x004d000401000802ULL, 0x0208808002001900ULL,
    0x014200120400804dULL, 0x1880024000200240ULL, 0x8000820040220104ULL,
    0x9010410010200100ULL, 0x0281010020081000ULL, 0x0012050011000800ULL,
    0x8005010008040101ULL, 0x0082040030414802ULL, 0x225002002100408cULL,
    0x1800802080004000ULL, 0x0020004040100028ULL, 0x0001001100402000ULL,
    0x0080080080100081ULL, 0x0206000600281060ULL, 0x8082020080800400ULL,
    0x4402040101000200ULL, 0x8048404a00088104ULL, 0x0800204010800080ULL,
    0x1000804000802000ULL, 0x0000802000801000ULL, 0x0080880082801000ULL,
    0x0002000422000810ULL, 0x0084010040400200ULL, 0x6000213004000208ULL,
    0x0051000041000082ULL, 0x9080002000444000ULL, 0x8042402010014008ULL,
    0x6201200441050010ULL, 0x4008220008120040ULL, 0x8000080004008080ULL,
    0x0002000204008080ULL, 0x2020610208040010ULL, 0x0000984420820001ULL,
    0x600840810a003200ULL, 0x0200802006401480ULL, 0x0009082000104100ULL,
    0xc001080080100480ULL, 0x0001080004008180ULL, 0x0002000410080200ULL,
    0x0304300801820400ULL, 0x000000a410450200ULL, 0x2102032080c81102ULL,
    0x2120844004110021ULL, 0x0408102008408202ULL, 0x008a000810400422ULL,
    0x6021000800100205ULL, 0x006200084c131002ULL, 0x006000902518020cULL,
    0x0440010040208412ULL,
};
constexpr U64 BISHOP_MULTIPLIERS[64] = {
    0x0084088a24040010ULL, 0x9020320420409114ULL, 0x4908086044830010ULL,
    0x2004440082008821ULL, 0x004510c045004460ULL, 0x4003922020004008ULL,
    0x0004130911102002ULL, 0x10a2008a00900400ULL, 0xc000210202a20400ULL,
    0x804484108c004082ULL, 0x0004100100490002ULL, 0x0000040410804002ULL,
    0x4001d11040000000ULL, 0x4001013010100000ULL, 0x4008240108021010ULL,
    0x0b05021484010801ULL, 0x408a804002040400ULL, 0x0882a09002180100ULL,
    0x0004060a44040040ULL, 0x401c002802480800ULL, 0x0409000820080288ULL,
    0x0081000200808400ULL, 0x002c100104010402ULL, 0x8041010284884102ULL,
    0x40a1200004040405ULL, 0x0451200011041100ULL, 0x00a80c024810c010ULL,
    0x0004080094010431ULL, 0x0461001011004000ULL, 0x2000420100411002ULL,
    0x0888008800642404ULL, 0x410200200200a204ULL, 0x0010022104490886ULL,
    0x2002282000040180ULL, 0x8442016222900281ULL, 0x6110020080880080ULL,
    0x8890008200002200ULL, 0x0000820080041010ULL, 0x045200c900020810ULL,
    0x408c01458000540cULL, 0x2001041041002600ULL, 0x080200a415002002ULL,
    0x0008212030000800ULL, 0x4018004208000080ULL, 0x084082020c001202ULL,
    0x0022008102050100ULL, 0x0320081e26443080ULL, 0x0042008102100100ULL,
    0x040200a404400200ULL, 0x8801010090040200ULL, 0x0027010288442000ULL,
    0x0000180084040140ULL, 0x0240002020410008ULL, 0x100a400204144000ULL,
    0x0088200124210020ULL, 0x08040f4c05021014ULL, 0x0201002821080800ULL,
    0x0020010088044200ULL, 0x0842000090480800ULL, 0x000040018704090cULL,
    0x0c00000020420480ULL, 0x0c44048411022201ULL, 0x0005420282020200ULL,
    0x28101000a0808200ULL,
};

// Fills each square's block of attack sets from table onwards; returns the
// end of the blocks.
U64 *FillMagics(SliderMagic *magics, const U64 (&multipliers)[64], U64 *table,
                const int (&df)[4], const int (&dr)[4]) {
  for (int sq = 0; sq < 64; sq++) {
    SliderMagic &m = magics[sq];
    m.mask = InnerMask(sq, df, dr);
    m.multiplier = multipliers[sq];
    // The shift keeps the top popcount(mask) bits of the product, so MagicIndex stays below size.
    // For a rook on a1 that is 12 bits, a shift of 52 and 4096 slots.
    m.shift = unsigned(64 - std::popcount(m.mask));
    m.attacks = table;
    const U64 size = U64(1) << std::popcount(m.mask);
    // Zero marks a slot not yet written. It can't be confused with a real entry, because a rook or
    // bishop attacks at least one square from anywhere on the board.
    for (U64 i = 0; i < size; i++) table[i] = 0;
    U64 sub = 0;
    do {
      U64 &slot = table[MagicIndex(m, sub)];
      U64 set = WalkAttacks(sq, sub, df, dr);
      assert(!slot || slot == set);
      slot = set;
      // Steps to the next subset of the mask: subtracting the mask carries through the bits
      // outside it. With mask 5 (binary 101), sub runs 0, 1, 4, 5 and back to 0. The empty set
      // comes first, hence the test at the end of the loop.
      sub = (sub - m.mask) & m.mask;
    } while (sub);
    table += size;
  }
  return table;
}

// Sum of the rook block sizes: 4 corners of 4096, 24 other edge squares of 2048 and 36 inner
// squares of 1024. FillMagics does no bounds check, so slider_table must have this room plus the
// bishops'.
constexpr int ROOK_ENTRIES = 102400;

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
// Squares on one such diagonal share file minus rank; for a8h1_line it is file plus rank. For d4
// (3, 3) the difference 0 gives a1 to h8 and the sum 6 gives a7 to g1.
constinit const std::array<U64, 64> a1h8_line = [] {
  Table64 t{};
  for (int sq = 0; sq < 64; sq++)
    for (int s = 0; s < 64; s++)
      if ((s & 7) - (s >> 3) == (sq & 7) - (sq >> 3)) t[sq] |= U64(1) << s;
  return t;
}();
constinit const std::array<U64, 64> a8h1_line = [] {
  Table64 t{};
  for (int sq = 0; sq < 64; sq++)
    for (int s = 0; s < 64; s++)
      if ((s & 7) + (s >> 3) == (sq & 7) + (sq >> 3)) t[sq] |= U64(1) << s;
  return t;
}();
constinit const std::array<U64, 64> knight_att = LeaperTable(KNIGHT_DF, KNIGHT_DR);
constinit const std::array<U64, 64> king_att = LeaperTable(KING_DF, KING_DR);
// A const array that is only constinit can't be read in a constant expression, so the constexpr
// copy serves queen_rays while ray is the exported name.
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

namespace {
// The tables filled at start-up, read through the const views below.
int dir_step_table[64][64];
U64 between_table[64][64];
// The second index is the 7-bit occupancy from RankIndex and its companions; the entry counts the
// squares a slider reaches along that line, the first man met on either side included.
U8 mob_rank_table[64][128];
U8 mob_file_table[64][128];
U8 mob_a1h8_table[64][128];
U8 mob_a8h1_table[64][128];
SliderMagic rook_magic_table[64];
SliderMagic bishop_magic_table[64];
U64 slider_table[ROOK_ENTRIES + BISHOP_MAGIC_ENTRIES];
bool tables_filled = false;
}  // namespace

const int (&dir_step)[64][64] = dir_step_table;
const U64 (&between)[64][64] = between_table;
const U8 (&mob_rank)[64][128] = mob_rank_table;
const U8 (&mob_file)[64][128] = mob_file_table;
const U8 (&mob_a1h8)[64][128] = mob_a1h8_table;
const U8 (&mob_a8h1)[64][128] = mob_a8h1_table;
const SliderMagic (&rook_magic)[64] = rook_magic_table;
const SliderMagic (&bishop_magic)[64] = bishop_magic_table;

// Relies on the compile-time tables only, and has to run before a sliding attack is looked up:
// until then the attacks pointers in the magic tables are null.
void InitAttackTables() {
  if (tables_filled) return;

  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) {
      dir_step_table[a][b] = 0;
      // This value stays for pairs on no common line and for a square with itself, which
      // queen_rays leaves out. It differs from the empty set that adjacent squares get.
      between_table[a][b] = ~U64(0);
      if (!(queen_rays[a] & bit_mask[b])) continue;
      int step = Sign((b >> 3) - (a >> 3)) * 8 + Sign((b & 7) - (a & 7));
      dir_step_table[a][b] = step;
      U64 set = 0;
      // Both ends are left out: a1 to d4 (27) with step 9 collects 9 and 18. The loop meets b
      // exactly because the queen_rays test has shown that b lies on a line from a.
      for (int s = a + step; s != b; s += step) set |= bit_mask[s];
      between_table[a][b] = set;
    }

  U64 *end = FillMagics(rook_magic_table, ROOK_MULTIPLIERS, slider_table,
                        ROOK_DF, ROOK_DR);
  FillMagics(bishop_magic_table, BISHOP_MULTIPLIERS, end, BISHOP_DF, BISHOP_DR);

  // Index bit j stands for the line's square on file j (rank), rank 7 - j
  // (file) or file j + 1 (diagonals).
  for (int sq = 0; sq < 64; sq++) {
    int f = sq & 7, r = sq >> 3;
    for (int i = 0; i < 128; i++) {
      U64 rank = 0, file = 0, d1 = 0, d2 = 0;
      for (int j = 0; j < 7; j++) {
        if (!(i & (1 << j))) continue;
        // Seven bits are enough because the square left out, on file h, rank 1 or file a, is the
        // end of its line, reached whether or not a man stands there.
        rank |= bit_mask[r * 8 + j];
        file |= bit_mask[(7 - j) * 8 + f];
        d1 |= a1h8_line[sq] & file_mask[j + 1];
        d2 |= a8h1_line[sq] & file_mask[j + 1];
      }
      // Rank and file can be walked in one go, since men on one don't block the other; the masks
      // below separate the counts. For a1 and i = 8 the man is on d1, and the rank count is 3: b1,
      // c1, d1.
      U64 straight = WalkAttacks(sq, rank | file, ROOK_DF, ROOK_DR);
      U64 diagonal = WalkAttacks(sq, d1 | d2, BISHOP_DF, BISHOP_DR);
      mob_rank_table[sq][i] = U8(std::popcount(straight & rank_mask[r]));
      mob_file_table[sq][i] = U8(std::popcount(straight & file_mask[f]));
      mob_a1h8_table[sq][i] = U8(std::popcount(diagonal & a1h8_line[sq]));
      mob_a8h1_table[sq][i] = U8(std::popcount(diagonal & a8h1_line[sq]));
    }
  }
  tables_filled = true;
}
