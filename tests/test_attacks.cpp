#include <random>

#include "position_fixture.h"

namespace {

class AttackTables : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitPositionTables();
  }
};

U64 Squares(std::initializer_list<int> list) {
  U64 set = 0;
  for (int sq : list) set |= U64(1) << sq;
  return set;
}

// Attack set of a slider walking the board, for comparison with the tables.
U64 WalkAttacks(int sq, U64 occ, const int (&df)[4], const int (&dr)[4]) {
  U64 set = 0;
  for (int k = 0; k < 4; k++) {
    int f = (sq & 7) + df[k], r = (sq >> 3) + dr[k];
    while (f >= 0 && f < 8 && r >= 0 && r < 8) {
      set |= U64(1) << (r * 8 + f);
      if (occ & (U64(1) << (r * 8 + f))) break;
      f += df[k];
      r += dr[k];
    }
  }
  return set;
}

TEST_F(AttackTables, RotatedMapsPlaceTheNamedSquares) {
  struct Case { const U64 *table; int sq; int bit; } cases[] = {
      {a1h8_mask.data(), A1, 28}, {a1h8_mask.data(), H1, 0},
      {a1h8_mask.data(), B1, 21}, {a1h8_mask.data(), A8, 63},
      {a1h8_mask.data(), H8, 35}, {a8h1_mask.data(), A1, 0},
      {a8h1_mask.data(), A2, 1},  {a8h1_mask.data(), B1, 2},
      {a8h1_mask.data(), A3, 3},  {a8h1_mask.data(), B2, 4},
      {a8h1_mask.data(), C1, 5},  {a8h1_mask.data(), H8, 63},
      {rot90_mask.data(), A8, 0}, {rot90_mask.data(), A1, 7},
      {rot90_mask.data(), H1, 63},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.table[c.sq], U64(1) << c.bit) << "square " << c.sq;

  const int a1h8_first[10] = {7, 6, 15, 5, 14, 23, 4, 13, 22, 31};
  const int a8h1_first[10] = {0, 8, 1, 16, 9, 2, 24, 17, 10, 3};
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(a1h8_square[i], a1h8_first[i]);
    EXPECT_EQ(a8h1_square[i], a8h1_first[i]);
  }
  for (int sq = 0; sq < 64; sq++) {
    EXPECT_EQ(r90_square[std::countr_zero(rot90_mask[sq])], sq);
    EXPECT_EQ(a1h8_square[std::countr_zero(a1h8_mask[sq])], sq);
    EXPECT_EQ(a8h1_square[std::countr_zero(a8h1_mask[sq])], sq);
  }
}

TEST_F(AttackTables, DiagonalStartsAndShifts) {
  std::vector<int> want = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6};
  const int runs[][2] = {{10, 5}, {15, 6}, {21, 7}, {28, 8}, {36, 7}, {43, 6},
                         {49, 5}, {54, 4}, {58, 3}, {61, 2}, {63, 1}};
  for (auto &run : runs) want.insert(want.end(), run[1], run[0]);
  ASSERT_EQ(want.size(), 64u);
  for (int i = 0; i < 64; i++) EXPECT_EQ(diag_start[i], want[i]) << "bit " << i;

  EXPECT_EQ(a1h8_shift[A1], 28);
  EXPECT_EQ(a1h8_shift[B1], 21);
  EXPECT_EQ(a1h8_shift[H1], 0);
  EXPECT_EQ(a1h8_shift[A2], 36);
  EXPECT_EQ(a1h8_shift[H8], 28);
  EXPECT_EQ(a8h1_shift[A1], 0);
  EXPECT_EQ(a8h1_shift[B1], 1);
  EXPECT_EQ(a8h1_shift[C1], 3);
  EXPECT_EQ(a8h1_shift[H1], 28);
  EXPECT_EQ(a8h1_shift[A8], 28);
  EXPECT_EQ(a8h1_shift[H8], 63);
}

TEST_F(AttackTables, LeaperAndPawnSets) {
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
  EXPECT_EQ(std::popcount(queen_rays[A1]), 21);
  EXPECT_EQ(ray[1][E4], Squares({D5, C6, B7, A8}));
  EXPECT_EQ(ray[7][C3], Squares({B2, A1}));
  EXPECT_EQ(rank_mask[0], 0xffu);
  EXPECT_EQ(file_mask[0], 0x0101010101010101ULL);
}

TEST_F(AttackTables, ByteTables) {
  EXPECT_EQ(lsb8[0], 8);
  EXPECT_EQ(msb8[0], 8);
  for (int b = 1; b < 256; b++) {
    EXPECT_EQ(lsb8[b], std::countr_zero(unsigned(b)));
    EXPECT_EQ(msb8[b], 7 - std::countl_zero(uint8_t(b)));
    EXPECT_EQ(popcount8[b], std::popcount(unsigned(b)));
  }
  for (int j = 0; j < 8; j++) EXPECT_EQ(byte_bit[j], 1 << j);
}

TEST_F(AttackTables, BetweenAndDirection) {
  EXPECT_EQ(between[A1][C3], Squares({B2}));
  EXPECT_EQ(between[A1][B2], 0u);
  EXPECT_EQ(between[A1][B3], ~U64(0));
  EXPECT_EQ(between[E4][E4], ~U64(0));
  EXPECT_EQ(between[H1][A1], Squares({B1, C1, D1, E1, F1, G1}));
  EXPECT_EQ(dir_step[A1][B3], 0);
  EXPECT_EQ(dir_step[H8][A1], -9);
  EXPECT_EQ(dir_step[E1][E8], 8);
  EXPECT_EQ(dir_step[H1][A8], 7);
  EXPECT_EQ(dir_step[E4][E4], 0);
}

TEST_F(AttackTables, LineTablesAtTheEdges) {
  EXPECT_EQ(att_rank[A1][0], Squares({B1, C1, D1, E1, F1, G1, H1}));
  EXPECT_EQ(att_rank[A1][1 << 3], Squares({B1, C1, D1}));
  EXPECT_EQ(att_a1h8[A1][0], Squares({B2, C3, D4, E5, F6, G7, H8}));
  EXPECT_EQ(mob_a1h8[A1][0], 7);
  EXPECT_EQ(mob_a8h1[A1][0], 0);
  EXPECT_EQ(att_a8h1[A1][0], 0u);
  for (int i = 0; i < 128; i++) EXPECT_EQ(att_a1h8[H1][i], 0u);
  EXPECT_EQ(att_a8h1[H1][0], Squares({G2, F3, E4, D5, C6, B7, A8}));
}

TEST(FirstSquare, LowestBitAndEmptySet) {
  EXPECT_EQ(FirstSquare(0), 0);
  EXPECT_EQ(FirstSquare(1), 0);
  EXPECT_EQ(FirstSquare(U64(1) << 63), 63);
  EXPECT_EQ(FirstSquare((U64(1) << 40) | (U64(1) << 50)), 40);
}

// The four lookups, on random occupancies, against a walk along the board.
TEST_F(AttackTables, LookupsMatchWalkingOnRandomOccupancies) {
  U64 saved[5] = {bbd[WHITE], bbd[BLACK], occ_r90, occ_a1h8, occ_a8h1};
  std::mt19937_64 rng(12345);
  const int rook_df[4] = {1, -1, 0, 0}, rook_dr[4] = {0, 0, 1, -1};
  const int bishop_df[4] = {1, -1, 1, -1}, bishop_dr[4] = {1, 1, -1, -1};
  for (int trial = 0; trial < 400; trial++) {
    U64 occ = rng() & rng();
    if (trial % 4 == 0) occ |= rng();
    bbd[WHITE] = occ;
    bbd[BLACK] = 0;
    occ_r90 = occ_a1h8 = occ_a8h1 = 0;
    for (int sq = 0; sq < 64; sq++)
      if (occ & bit_mask[sq]) {
        occ_r90 |= rot90_mask[sq];
        occ_a1h8 |= a1h8_mask[sq];
        occ_a8h1 |= a8h1_mask[sq];
      }
    for (int sq = 0; sq < 64; sq++) {
      ASSERT_EQ(RookAttacks(sq), WalkAttacks(sq, occ, rook_df, rook_dr))
          << "square " << sq << " occupancy " << occ;
      ASSERT_EQ(BishopAttacks(sq), WalkAttacks(sq, occ, bishop_df, bishop_dr))
          << "square " << sq << " occupancy " << occ;
      int mob = mob_rank[sq][RankIndex(sq)] + mob_file[sq][FileIndex(sq)] +
                mob_a1h8[sq][A1H8Index(sq)] + mob_a8h1[sq][A8H1Index(sq)];
      ASSERT_EQ(mob, std::popcount(QueenAttacks(sq)));
    }
  }
  bbd[WHITE] = saved[0];
  bbd[BLACK] = saved[1];
  occ_r90 = saved[2];
  occ_a1h8 = saved[3];
  occ_a8h1 = saved[4];
}

}  // namespace
