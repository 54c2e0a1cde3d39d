#include "position/movegen.h"
#include "position/see.h"
#include "position_fixture.h"
#include "positions.h"

namespace {

class PositionSee : public PositionTest {};

TEST_F(PositionSee, ExchangeValues) {
  struct Case {
    const char *fen;
    int move;
    int value;
  } cases[] = {
      // Pawn takes a knight defended once: [300, -200].
      {"4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", MoveWord(E4, D5, 0, BN, WP, 0),
       200},
      // Queen takes a pawn defended by a pawn.
      {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", MoveWord(D1, D5, 0, BP, WQ, 0),
       -800},
      // Quiet moves: to a safe square, and to one a pawn attacks.
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", MoveWord(B1, C3, 0, 0, WN, 0), 0},
      {"4k3/8/8/8/3p4/8/8/1N2K3 w - - 0 1", MoveWord(B1, C3, 0, 0, WN, 0),
       -300},
      // The d1 rook joins through d2: [300, 200, 300].
      {"3rk3/8/8/3n4/8/8/3R4/3RK3 w - - 0 1", MoveWord(D2, D5, 0, BN, WR, 0),
       300},
      // Promotion on a free square counts as a queen whatever is chosen.
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", MoveWord(A7, A8, 7, 0, WP, KIND_PROMO),
       800},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", MoveWord(A7, A8, 3, 0, WP, KIND_PROMO),
       800},
      // A king capturing into a defended square loses it.
      {"4k3/8/8/8/8/2p5/3p4/4K3 w - - 0 1", MoveWord(E1, D2, 0, BP, WK, 0),
       -4900},
      // Black to move: the bishop takes a rook the king defends.
      {"4k3/8/2b5/8/8/8/6R1/7K b - - 0 1", MoveWord(C6, G2, 0, WR, BB, 0), 200},
      // Pawn, queen behind the rook, queen: [300, 200, -100, 1000].
      {"3qk3/8/4p3/3n4/8/8/3R4/3QK3 w - - 0 1", MoveWord(D2, D5, 0, BN, WR, 0),
       -200},
      // The rook behind the queen would retake the knight, but white keeps
      // the knight already: [300, -200, 1100, -800].
      {"3rk3/8/3q4/3n4/4P3/2N5/8/4K3 w - - 0 1", MoveWord(E4, D5, 0, BN, WP, 0),
       300},
  };
  for (const Case &c : cases) {
    Load(c.fen);
    EXPECT_EQ(SEE(pos, c.move), c.value) << c.fen << " " << MoveText(c.move);
  }
}

// Quiescence drops a capture whose ceiling is below the gain it needs
// without an exchange; a capture SEE values higher would be lost.
TEST_F(PositionSee, NoExchangeGainsMoreThanItsCeiling) {
  const char *fens[] = {KIWIPETE,
                        PERFT_POS4,
                        PERFT_POS5,
                        PERFT_POS6,
                        "3rk3/8/8/3n4/8/8/3R4/3RK3 w - - 0 1",
                        "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1"};
  for (const char *fen : fens) {
    Load(fen);
    s_move list[256];
    s_move *end = GenCaptures(pos, list, 1);
    ASSERT_GT(end - list, 0) << fen;
    for (s_move *p = list; p < end; p++)
      EXPECT_LE(SEE(pos, p->move), SeeCeiling(p->move))
          << fen << " " << MoveText(p->move);
  }
  // The ceiling is reached where nothing takes back.
  Load("1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  int axb8 = MoveWord(A7, B8, 7, BN, WP, KIND_PROMO);
  EXPECT_EQ(SEE(pos, axb8), SeeCeiling(axb8));
  EXPECT_EQ(SeeCeiling(axb8), 1100);
}

// The threshold test settles early; it must agree with the full exchange
// on every move, at thresholds on both sides of each value.
TEST_F(PositionSee, SeeAtLeastAgreesWithTheExchangeValue) {
  const char *fens[] = {KIWIPETE, PERFT_POS4, PERFT_POS5, PERFT_POS6,
                        "3qk3/8/4p3/3n4/8/8/3R4/3QK3 w - - 0 1",
                        "3rk3/8/3q4/3n4/4P3/2N5/8/4K3 w - - 0 1",
                        "4k3/8/8/8/8/2p5/3p4/4K3 w - - 0 1"};
  const int thresholds[] = {-5000, -900, -301, -300, -299, -100, -1, 0,
                            1,     99,   100,  200,  300,  301,  1100};
  for (const char *fen : fens) {
    Load(fen);
    s_move list[256];
    s_move *end = GenLegalMoves(pos, list, 1);
    for (s_move *p = list; p < end; p++) {
      const int value = SEE(pos, p->move);
      for (int t : thresholds)
        EXPECT_EQ(SeeAtLeast(pos, p->move, t), value >= t)
            << fen << " " << MoveText(p->move) << " at " << t;
      EXPECT_TRUE(SeeAtLeast(pos, p->move, value));
      EXPECT_FALSE(SeeAtLeast(pos, p->move, value + 1));
    }
  }
}

TEST_F(PositionSee, XrayAttackerLooksBehindTheSquare) {
  Load("4k3/8/8/8/4P3/8/4Q3/4K3 w - - 0 1");
  EXPECT_EQ(XrayAttacker(pos, E4, 8), bit_mask[E2]);
  EXPECT_EQ(XrayAttacker(pos, E4, 9), 0u);
  EXPECT_EQ(XrayAttacker(pos, E4, 0), 0u);
  Load("4k3/8/8/8/4P3/4N3/4Q3/4K3 w - - 0 1");
  EXPECT_EQ(XrayAttacker(pos, E4, 8), 0u);
  // Colour does not matter; the line type does.
  Load("4k3/8/8/8/4P3/8/4q3/K7 w - - 0 1");
  EXPECT_EQ(XrayAttacker(pos, E4, 8), bit_mask[E2]);
  Load("4k3/8/8/8/4P3/8/4b3/K7 w - - 0 1");
  EXPECT_EQ(XrayAttacker(pos, E4, 8), 0u);
  Load("4k3/8/8/8/4P3/8/2b5/K7 w - - 0 1");
  EXPECT_EQ(XrayAttacker(pos, E4, 9), bit_mask[C2]);
}

TEST_F(PositionSee, SquareAttackedByPawnsAndSliders) {
  Load("4k3/8/8/8/3P4/8/8/4K3 w - - 0 1");
  EXPECT_TRUE(SquareAttacked(pos, E5, WHITE));
  EXPECT_FALSE(SquareAttacked(pos, E3, WHITE));
  Load("4k3/8/3P4/8/8/8/8/4K3 w - - 0 1");
  EXPECT_FALSE(SquareAttacked(pos, E5, WHITE));
  Load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_TRUE(SquareAttacked(pos, A8, WHITE));
  EXPECT_TRUE(SquareAttacked(pos, D1, WHITE));
  EXPECT_FALSE(SquareAttacked(pos, F1, BLACK));
  // Any non-zero side means black.
  EXPECT_TRUE(SquareAttacked(pos, D7, 1));
  EXPECT_EQ(AttacksTo(pos, D1), bit_mask[A1] | bit_mask[E1]);
}

TEST_F(PositionSee, ThreatenedByKind) {
  struct Case {
    const char *fen;
    int sq;
    bool threatened;
  } cases[] = {
      {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", D5, true},  // undefended knight
      {"4k3/8/4p3/3n4/8/8/8/3RK3 w - - 0 1", D5,
       false},  // defended, rook attacks
      {"4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", D5,
       true},  // defended, pawn attacks
      {"4k3/8/4p3/3r4/8/1B6/8/4K3 w - - 0 1", D5,
       true},  // rook, bishop attacks
      {"4k3/8/4p3/3r4/8/8/8/3RK3 w - - 0 1", D5, false},  // rook, rook attacks
      {"4k3/8/4p3/3q4/8/8/8/3RK3 w - - 0 1", D5, true},   // queen, rook attacks
      {"4k3/8/4p3/3q4/8/8/8/3QK3 w - - 0 1", D5,
       false},  // queen, queen attacks
      {"4k3/8/4p3/3p4/4P3/8/8/4K3 w - - 0 1", D5, false},  // defended pawn
      {"4k3/8/8/3p4/3R4/8/8/4K3 w - - 0 1", D5, true},     // undefended pawn
      {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", D1, false},       // not attacked
      {"8/8/8/8/8/8/8/K2rk3 w - - 0 1", A1, false},        // a king
  };
  for (const Case &c : cases) {
    Load(c.fen);
    EXPECT_EQ(Threatened(pos, c.sq), c.threatened) << c.fen;
  }
}

TEST_F(PositionSee, MoveLandsThreatenedSeesThroughTheFromSquare) {
  // The black bishop on a1 bears on e5 once the white bishop leaves c3.
  Load("4k3/8/8/8/8/2B5/8/b3K3 w - - 0 1");
  EXPECT_TRUE(MoveLandsThreatened(pos, MoveWord(C3, E5, 0, 0, WB, 0)));
  EXPECT_FALSE(MoveLandsThreatened(pos, MoveWord(C3, D2, 0, 0, WB, 0)));
  // The knight on d3 is defended by the rook but a pawn attacks it.
  Load("4k3/8/8/8/2p5/8/8/1N1RK3 w - - 0 1");
  EXPECT_TRUE(MoveLandsThreatened(pos, MoveWord(B1, D3, 0, 0, WN, 0)));
  EXPECT_FALSE(MoveLandsThreatened(pos, MoveWord(B1, C3, 0, 0, WN, 0)));
  // The king never counts as en prise.
  EXPECT_FALSE(MoveLandsThreatened(pos, MoveWord(E1, D2, 0, 0, WK, 0)));
}

}  // namespace
