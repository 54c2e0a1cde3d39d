// King safety, development, trapped pieces and the ending recognisers.
#include <gtest/gtest.h>

#include "eval/classic/classic.h"
#include "eval/classic/endings.h"
#include "eval/classic/king.h"
#include "eval/classic/params.h"
#include "eval/classic/pawns.h"
#include "eval/classic/pieces.h"
#include "position/game.h"
#include "test_eval_util.h"

namespace {

class EvalTermsTables : public EvaluateTest {};

TEST_F(EvalTermsTables, KingDanger) {
  const int expected[12] = {0, 2, 4, 6, 8, 32, 56, 80, 104, 128, 152, 176};
  const int16_t *king_danger = StyleParamSet(STYLE_NORMAL).king_danger;
  for (int i = 0; i < 12; i++) EXPECT_EQ(king_danger[i], expected[i]) << i;
  for (int i = 12; i < 32; i++) EXPECT_EQ(king_danger[i], 296) << i;
}

TEST_F(EvalTermsTables, AttackWeights) {
  const int PAWN = 1, PIECE = 4, QUEEN = 32, KING = 64;
  struct Case {
    int pattern;
    int weight;
  } cases[] = {
      {0, 0},
      {QUEEN, 0},
      {QUEEN + PIECE, 1},
      {QUEEN + 2 * PIECE, 2},
      {QUEEN + 2 * PIECE + PAWN, 3},
      {2 * PAWN, 1},
      {PAWN + KING, 1},
      {PAWN, 0},
      {KING, 0},
      {PIECE, 0},
      {2 * PIECE, 1},
      {PIECE + PAWN, 1},
      {QUEEN + PAWN, 1},
      {QUEEN + 2 * PAWN, 2},
      {127, 3},
  };
  const uint8_t *attack_weight = StyleParamSet(STYLE_NORMAL).attack_weight;
  for (const Case &c : cases)
    EXPECT_EQ(attack_weight[c.pattern], c.weight) << c.pattern;
}

// King safety after the pawn record of the position has been filled.
int KingSafety(const Position &pos, ClassicEvalState &classic) {
  EvalPawns(pos, classic);
  return EvalKingSafety(pos, classic);
}

class EvalTermsKingSafety : public EvaluateTest {};

TEST_F(EvalTermsKingSafety, QuietKingsPayTheirBaseDanger) {
  struct Case {
    const char *fen;
    int value;
  } cases[] = {
      // e4: -king_danger[4]; Black's a8 king: -king_danger[2] and no shelter.
      {"k7/8/8/8/4K3/8/8/8 w - - 0 1", -8 + 4},
      // g1 behind f2, g2, h2: 0 plus shelter_bonus[12].
      {"k7/8/8/8/8/8/5PPP/6K1 w - - 0 1", 14 + 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    EXPECT_EQ(KingSafety(pos, classic), c.value);
  }
}

TEST_F(EvalTermsKingSafety, AttackersAndXrays) {
  // The queen on h4 hits f2 and h2 (2 danger each, undefended).
  ASSERT_TRUE(EvalTestSet("k7/8/8/8/7q/8/5PPP/6K1 w - - 0 1"));
  EXPECT_EQ(KingSafety(pos, classic), -8 + 14 + 4);
  // A rook behind the queen joins the attack: weight 1.
  ASSERT_TRUE(EvalTestSet("k6r/8/8/8/7q/8/5PPP/6K1 w - - 0 1"));
  EXPECT_EQ(KingSafety(pos, classic), -32 + 14 + 4);
}

TEST_F(EvalTermsKingSafety, CrowdedAttackPatternsStayInTheirFields) {
  // Four pawns hit the squares in front of the g1 shelter: counted as pawns
  // (weight 1), not carried into the piece count.
  ASSERT_TRUE(EvalTestSet("k7/8/8/8/4pppp/8/5PPP/6K1 w - - 0 1"));
  EXPECT_EQ(KingSafety(pos, classic), -2 + 18 + 4);
  // Eight pieces, the queen and the king around d4: the pattern keeps inside
  // the weight table and weighs 3.
  ASSERT_TRUE(EvalTestSet("2r1r2R/7b/3k4/7q/1n1K4/r6r/5n2/1b6 w - - 0 1"));
  EXPECT_EQ(KingSafety(pos, classic), -296 + 128);
}

TEST_F(EvalTermsKingSafety, StyleScalesTheEngineKingOnly) {
  ASSERT_TRUE(EvalTestSet("k6r/8/8/8/7q/8/5PPP/6K1 w - - 0 1"));
  eval_state.Prepare(EvalKind::CLASSIC, WHITE, StyleParamSet(STYLE_AGGRESSIVE));
  EXPECT_EQ(KingSafety(pos, classic), -9 + 4);
  eval_state.Prepare(EvalKind::CLASSIC, BLACK, StyleParamSet(STYLE_AGGRESSIVE));
  EXPECT_EQ(KingSafety(pos, classic), -18 + 2);
  eval_state.Prepare(EvalKind::CLASSIC, BLACK,
                     StyleParamSet(STYLE_CONSERVATIVE));
  EXPECT_EQ(KingSafety(pos, classic), -18 + 6);
}

class EvalTermsDevelopment : public EvaluateTest {};

TEST_F(EvalTermsDevelopment, Cases) {
  struct Case {
    const char *fen;
    int value;
  } cases[] = {
      {START_FEN, 0},
      // King between its rooks without a castling right.
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w kq - 0 1", -32},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Kkq - 0 1", 0},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", 0},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 0 1", 32},
      // A single rook leaves nothing between.
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - - 0 1", 0},
      // Bishop blocking the d-pawn; two blockers still cost once.
      {"4k3/pppppppp/8/8/8/3B4/PPPPPPPP/4K3 w - - 0 1", -12},
      {"4k3/pppppppp/8/8/8/3BN3/PPPPPPPP/4K3 w - - 0 1", -12},
      {"4k3/pppppppp/4n3/8/8/8/PPPPPPPP/4K3 w - - 0 1", 12},
      // Queens at home.
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", 16},
      {"3qk3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", -16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    EXPECT_EQ(EvalDevelopment(pos, 0, *classic.params), c.value);
  }
}

TEST_F(EvalTermsDevelopment, ReadsTheCastlingStateOfTheGivenPly) {
  ASSERT_TRUE(
      EvalTestSet("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1"));
  pos.castle[3] = CASTLE_BK | CASTLE_BQ;
  EXPECT_EQ(EvalDevelopment(pos, 0, *classic.params), 0);
  EXPECT_EQ(EvalDevelopment(pos, 3, *classic.params), -32);
}

class EvalTermsTrap : public EvaluateTest {};

TEST_F(EvalTermsTrap, Cases) {
  struct Case {
    const char *fen;
    int value;
  } cases[] = {
      // Bishop a2 behind b3, which c2 defends: trapped.
      {"4k3/8/8/8/8/1P6/b1P5/4K3 w - - 0 1", 160},
      // b3 undefended: the bishop takes it and is free.
      {"4k3/8/8/8/8/1P6/b7/4K3 w - - 0 1", 0},
      // g1 behind f2, which only the king defends; then f2 left alone.
      {"4k3/8/8/8/8/8/5P2/4K1b1 w - - 0 1", 160},
      {"4k3/8/8/8/8/8/5P2/K5b1 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/2P5/1b1K4 w - - 0 1", 160},
      {"4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", -160},
      // Knight a1 with c2 covered by the king on d1, then not covered.
      {"4k3/8/8/8/8/8/P7/n2K4 w - - 0 1", 120},
      {"4k3/8/8/8/8/8/P7/n3K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/5PK1/7n w - - 0 1", 120},
      {"4k3/8/8/8/8/P7/nP6/4K3 w - - 0 1", 120},
      {"4k3/8/8/8/8/7P/6Pn/4K3 w - - 0 1", 120},
      {"N2k4/p7/8/8/8/8/8/4K3 w - - 0 1", -120},
      {"4k3/7N/5p1p/8/8/8/8/4K3 w - - 0 1", 0},
      {"4k3/6pN/7p/8/8/8/8/4K3 w - - 0 1", -120},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    EXPECT_EQ(EvalTrap(pos, *classic.params), c.value);
  }
}

class EvalTermsEnding : public EvaluateTest {};

TEST_F(EvalTermsEnding, MaterialSignature) {
  struct Case {
    const char *fen;
    int signature;
  } cases[] = {
      {START_FEN, 8 + 2 * 16 + 2 * 256 + 2 * 4096 + 65536 + 8 * 4 + 2 * 64 +
                      2 * 1024 + 2 * 16384 + 262144},
      {"8/8/8/8/8/8/8/KBN4k w - - 0 1", 272},
      {"kbn5/8/8/8/8/8/8/7K w - - 0 1", 1088},
      {"8/8/3k4/8/8/3r4/8/KQ6 w - - 0 1", 81920},
      {"8/8/4k3/3p4/8/2N5/4P3/4K3 w - - 0 1", 21},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    EXPECT_EQ(MaterialSignature(pos), c.signature);
  }
}

TEST_F(EvalTermsEnding, Recognisers) {
  struct Case {
    const char *fen;
    int value;
  } cases[] = {
      // Rook or queen: closeness of the kings.
      {"8/8/8/8/8/2k5/8/K2R4 w - - 0 1", 20},
      {"7k/8/8/8/8/8/8/K1R5 w - - 0 1", 0},
      {"1r6/8/8/8/8/4k3/8/4K3 w - - 0 1", -20},
      {"8/8/3k4/8/8/3r4/8/KQ6 w - - 0 1", 5},
      // Bishop and knight: the light bishop drives to h1, the dark one
      // would need a1 or h8.
      {"8/8/8/8/8/8/2BN1K2/7k b - - 0 1", 20 + 400 + 3 * 20},
      {"8/8/8/8/8/8/3N1K2/2B4k b - - 0 1", 20 + 400 - 24 * 7 + 3 * 20},
      // Two bishops against the king in the centre.
      {"8/8/8/4k3/8/2K5/2B5/2B5 b - - 0 1", 400 - 24 * 3 + 2 * 20 - 16 * 3},
      // Knight and pawn against pawn.
      {"8/8/4k3/3p4/8/2N5/4P3/4K3 w - - 0 1", 20 + 32},
      {"4k3/4p3/2n5/8/3P4/8/8/4K3 w - - 0 1", -20 - 32},
      // Not in the table.
      {"8/8/8/4k3/8/8/8/KNN5 w - - 0 1", 0},
      {"8/8/8/4k3/8/8/8/KB5r w - - 0 1", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    EXPECT_EQ(EvalEnding(pos, *classic.params), c.value);
  }
}

TEST_F(EvalTermsEnding, PawnEndingsGoToTheOwnerOfThePawns) {
  ASSERT_TRUE(EvalTestSet("2k5/4K3/8/4P3/8/8/8/8 w - - 0 1"));
  EXPECT_EQ(EvalEnding(pos, *classic.params),
            PawnEndingWin(pos, WHITE, *classic.params));
  ASSERT_TRUE(EvalTestSet("8/8/8/8/4p3/8/4k3/2K5 b - - 0 1"));
  EXPECT_EQ(EvalEnding(pos, *classic.params),
            -PawnEndingWin(pos, BLACK, *classic.params));
}

}  // namespace
