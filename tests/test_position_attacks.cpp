/*
 * Tests the attack tables and the lookups built on them for sliders, knights, kings and pawns.
 * Fixed cases pin down the layout: which square goes to which index bit, and what the tables hold
 * at board edges or for unrelated squares. The last test compares the slider lookups and counts
 * with a plain walk over random boards, which reads no table and so cannot repeat a table's error.
 * Tests that need their own occupancy write pos.bbd directly, after keeping the old sets.
 */
#include <random>

#include "position_fixture.h"

namespace {

class PositionAttacks : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitPositionTables();
  }
};

// The 1 is widened to U64 before the shift, since squares above 31 do not fit a 32-bit int.
U64 Squares(std::initializer_list<int> list) {
  U64 set = 0;
  for (int sq : list) set |= U64(1) << sq;
  return set;
}

// Attack set of a slider walking the board, for comparison with the tables.
U64 WalkAttacks(int sq, U64 occ, const int (&df)[4], const int (&dr)[4]) {
  U64 set = 0;
  // Each k pairs df[k] with dr[k] as one direction. The walk starts a step away from sq, so sq is
  // never in the result and a man on it blocks nothing.
  for (int k = 0; k < 4; k++) {
    int f = (sq & 7) + df[k], r = (sq >> 3) + dr[k];
    // File and rank are tested separately so that a step right from h4 leaves the board instead of
    // wrapping to a5.
    while (f >= 0 && f < 8 && r >= 0 && r < 8) {
      set |= U64(1) << (r * 8 + f);
      // The blocker's square is added before the break, whatever its colour: a rook on a1 with a
      // man on d1 gets b1, c1 and d1.
      if (occ & (U64(1) << (r * 8 + f))) break;
      f += df[k];
      r += dr[k];
    }
  }
  return set;
}

TEST_F(PositionAttacks, DiagonalLines) {
  EXPECT_EQ(a1h8_line[A1], Squares({A1, B2, C3, D4, E5, F6, G7, H8}));
  EXPECT_EQ(a1h8_line[H1], Squares({H1}));
  EXPECT_EQ(a1h8_line[C1], Squares({C1, D2, E3, F4, G5, H6}));
  EXPECT_EQ(a1h8_line[A7], Squares({A7, B8}));
  EXPECT_EQ(a8h1_line[A1], Squares({A1}));
  EXPECT_EQ(a8h1_line[E4], Squares({B7, A8, C6, D5, E4, F3, G2, H1}));
  EXPECT_EQ(a8h1_line[G8], Squares({G8, H7}));
}

// Each line index counts the line's men in a fixed order of bits; the
// squares of the other lines leave it unchanged.
TEST_F(PositionAttacks, LineIndexBits) {
  U64 saved[2] = {pos.bbd[WHITE], pos.bbd[BLACK]};
  pos.bbd[BLACK] = 0;
  pos.bbd[WHITE] = Squares({A4, C4, H4});
  // a4 sets bit 0 and c4 bit 2. The man on h4 leaves no bit: nothing lies behind an edge square,
  // so it cannot change the attacks.
  EXPECT_EQ(RankIndex(pos, D4), 0b101);
  pos.bbd[WHITE] = Squares({D8, D6, D1, A4, E5});
  // Files are read from the top: d8 is bit 0, d6 is bit 2, and d1 is the end left out.
  EXPECT_EQ(FileIndex(pos, D4), 0b101);
  pos.bbd[WHITE] = Squares({A1, C3, H8, D5, B1});
  // Diagonals go by file with the a-file end left out: c3 is bit 1 and h8 is bit 6.
  EXPECT_EQ(A1H8Index(pos, E5), 0b1000010);
  pos.bbd[WHITE] = Squares({A8, C6, H1, D3, G8});
  EXPECT_EQ(A8H1Index(pos, E4), 0b1000010);
  pos.bbd[WHITE] = saved[0];
  pos.bbd[BLACK] = saved[1];
}

TEST_F(PositionAttacks, LeaperAndPawnSets) {
  EXPECT_EQ(knight_att[A1], Squares({B3, C2}));
  EXPECT_EQ(knight_att[E4], Squares({D2, F2, C3, G3, C5, G5, D6, F6}));
  EXPECT_EQ(king_att[H8], Squares({G8, G7, H7}));
  EXPECT_EQ(pawn_att[WHITE][E4], Squares({D5, F5}));
  EXPECT_EQ(pawn_att[WHITE][A2], Squares({B3}));
  EXPECT_EQ(pawn_att[WHITE][E8], 0u);
  EXPECT_EQ(pawn_att[BLACK][E4], Squares({D3, F3}));
  EXPECT_EQ(pawn_att[BLACK][H7], Squares({G6}));
  EXPECT_EQ(pawn_att[BLACK][E1], 0u);
  // Colour index 1 means black as well as 8 does.
  EXPECT_EQ(&pawn_att[1], &pawn_att[BLACK]);
  EXPECT_EQ(queen_rays[A1] & Squares({A1, B3}), 0u);
  // 7 squares each along the rank, the file and the long diagonal.
  EXPECT_EQ(std::popcount(queen_rays[A1]), 21);
  EXPECT_EQ(ray[1][E4], Squares({D5, C6, B7, A8}));
  EXPECT_EQ(ray[7][C3], Squares({B2, A1}));
  EXPECT_EQ(rank_mask[0], 0xffu);
  EXPECT_EQ(file_mask[0], 0x0101010101010101ULL);
}

TEST_F(PositionAttacks, ByteTables) {
  // An empty byte has no bit to name, so both tables answer 8, just outside the valid 0 to 7.
  EXPECT_EQ(lsb8[0], 8);
  EXPECT_EQ(msb8[0], 8);
  for (int b = 1; b < 256; b++) {
    EXPECT_EQ(lsb8[b], std::countr_zero(unsigned(b)));
    // The cast makes countl_zero count within 8 bits: 6 has 5 leading zeros, giving bit 2.
    EXPECT_EQ(msb8[b], 7 - std::countl_zero(uint8_t(b)));
    EXPECT_EQ(popcount8[b], std::popcount(unsigned(b)));
  }
  for (int j = 0; j < 8; j++) EXPECT_EQ(byte_bit[j], 1 << j);
}

TEST_F(PositionAttacks, BetweenAndDirection) {
  EXPECT_EQ(between[A1][C3], Squares({B2}));
  EXPECT_EQ(between[A1][B2], 0u);
  // Squares on no common line, and a square with itself, give all ones, while neighbours on a line
  // give 0. Testing for an empty set therefore tells an open line from no line.
  EXPECT_EQ(between[A1][B3], ~U64(0));
  EXPECT_EQ(between[E4][E4], ~U64(0));
  EXPECT_EQ(between[H1][A1], Squares({B1, C1, D1, E1, F1, G1}));
  EXPECT_EQ(dir_step[A1][B3], 0);
  EXPECT_EQ(dir_step[H8][A1], -9);
  EXPECT_EQ(dir_step[E1][E8], 8);
  EXPECT_EQ(dir_step[H1][A8], 7);
  EXPECT_EQ(dir_step[E4][E4], 0);
}

TEST_F(PositionAttacks, CountTablesAtTheEdges) {
  EXPECT_EQ(mob_rank[A1][0], 7);
  // Bit 3 is d1, and the blocker counts as reached: b1, c1 and d1 make 3.
  EXPECT_EQ(mob_rank[A1][1 << 3], 3);
  EXPECT_EQ(mob_file[A1][0], 7);
  EXPECT_EQ(mob_a1h8[A1][0], 7);
  EXPECT_EQ(mob_a8h1[A1][0], 0);
  for (int i = 0; i < 128; i++) EXPECT_EQ(mob_a1h8[H1][i], 0);
  EXPECT_EQ(mob_a8h1[H1][0], 7);
}

TEST(PositionAttacksFirstSquare, LowestBitAndEmptySet) {
  // The empty set gives the same answer as a set holding only a1, so a caller has to test for
  // empty first.
  EXPECT_EQ(FirstSquare(0), 0);
  EXPECT_EQ(FirstSquare(1), 0);
  EXPECT_EQ(FirstSquare(U64(1) << 63), 63);
  EXPECT_EQ(FirstSquare((U64(1) << 40) | (U64(1) << 50)), 40);
}

// The lookups and counts, on random occupancies, against a walk along the
// board.
TEST_F(PositionAttacks, LookupsMatchWalkingOnRandomOccupancies) {
  U64 saved[2] = {pos.bbd[WHITE], pos.bbd[BLACK]};
  std::mt19937_64 rng(12345);
  const int rook_df[4] = {1, -1, 0, 0}, rook_dr[4] = {0, 0, 1, -1};
  const int bishop_df[4] = {1, -1, 1, -1}, bishop_dr[4] = {1, 1, -1, -1};
  for (int trial = 0; trial < 400; trial++) {
    // Two ANDed words fill about 16 squares. One trial in four is raised to about 40 and another
    // thinned to about 8, so crowded and open lines both occur.
    U64 occ = rng() & rng();
    if (trial % 4 == 0) occ |= rng();
    if (trial % 4 == 1) occ &= rng();
    pos.bbd[WHITE] = occ & rng();
    // Black gets what white did not, so the two sets never overlap and together make up occ.
    pos.bbd[BLACK] = occ & ~pos.bbd[WHITE];
    for (int sq = 0; sq < 64; sq++) {
      const U64 rook = WalkAttacks(sq, occ, rook_df, rook_dr);
      const U64 bishop = WalkAttacks(sq, occ, bishop_df, bishop_dr);
      const U64 rank = rook & rank_mask[sq >> 3],
                file = rook & file_mask[sq & 7];
      const U64 d1 = bishop & a1h8_line[sq], d2 = bishop & a8h1_line[sq];
      ASSERT_EQ(RookAttacks(pos, sq), rook)
          << "square " << sq << " occupancy " << occ;
      ASSERT_EQ(BishopAttacks(pos, sq), bishop)
          << "square " << sq << " occupancy " << occ;
      ASSERT_EQ(QueenAttacks(pos, sq), rook | bishop) << "square " << sq;
      ASSERT_EQ(RankAttacks(pos, sq), rank) << "square " << sq;
      ASSERT_EQ(FileAttacks(pos, sq), file) << "square " << sq;
      ASSERT_EQ(DiagA1H8Attacks(pos, sq), d1) << "square " << sq;
      ASSERT_EQ(DiagA8H1Attacks(pos, sq), d2) << "square " << sq;
      ASSERT_EQ(mob_rank[sq][RankIndex(pos, sq)], std::popcount(rank))
          << "square " << sq;
      ASSERT_EQ(mob_file[sq][FileIndex(pos, sq)], std::popcount(file))
          << "square " << sq;
      ASSERT_EQ(mob_a1h8[sq][A1H8Index(pos, sq)], std::popcount(d1))
          << "square " << sq;
      ASSERT_EQ(mob_a8h1[sq][A8H1Index(pos, sq)], std::popcount(d2))
          << "square " << sq;
    }
  }
  pos.bbd[WHITE] = saved[0];
  pos.bbd[BLACK] = saved[1];
}

}  // namespace
