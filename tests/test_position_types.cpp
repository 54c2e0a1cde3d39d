/*
 * Checks that a move's fields survive packing into one int, and that the hash keys for pieces are
 * non-zero.
 */
#include <gtest/gtest.h>

#include <set>

#include "position/board.h"

TEST(PositionTypesMoveWord, FieldsRoundTrip) {
  int m = MoveWord(E7, D8, 3, BQ, WP, KIND_PROMO);
  EXPECT_EQ(From(m), E7);
  EXPECT_EQ(To(m), D8);
  EXPECT_EQ(Promo(m), 3);
  EXPECT_EQ(Captured(m), BQ);
  EXPECT_EQ(Mover(m), WP);
  EXPECT_EQ(Kind(m), KIND_PROMO);
  EXPECT_EQ(m & ~MOVE_MASK, 0);
}

TEST(PositionTypesZobrist, AllKeysDistinctAndNonZero) {
  std::set<U64> seen;
  for (auto &row : zob_piece)
    for (U64 v : row) {
      EXPECT_NE(v, 0u);
      seen.insert(v);
    }
  // A repeated key would leave the set smaller than 1024.
  EXPECT_EQ(seen.size(), 1024u);
}
