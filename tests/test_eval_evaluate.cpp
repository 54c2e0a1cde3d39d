// The evaluation driver: whole-position scores, game phase, imbalance,
// ending king tables, the lazy exit, piece terms and colour symmetry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/classic/params.h"
#include "position/check.h"
#include "position/game.h"
#include "positions.h"
#include "test_eval_util.h"

namespace {

class EvalEvaluate : public EvaluateTest {};

// White-view score without the terms after the lazy exit.
int CheapWhite(const s_eval_terms &t) {
  return t.material + t.pawns + t.passed + t.imbalance + t.traps + t.king +
         t.development + t.mating;
}

struct Terms {
  s_eval_terms t{};
  int score = 0;
};

// The full evaluation of pos with its term groups.
Terms EvalWithTerms(const Position &pos, EvalState &eval_state) {
  Terms r;
  eval_state.classic.eval_terms = &r.t;
  r.score = Evaluate(pos, eval_state, -32767, 32767, 0);
  eval_state.classic.eval_terms = nullptr;
  return r;
}

const std::vector<std::string> &SymmetryPositions() {
  static const std::vector<std::string> positions = {
      START_FEN,
      KIWIPETE,
      PERFT_POS3,
      PERFT_POS4,
      PERFT_POS5,
      PERFT_POS6,
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
      "r2q1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8",
      "2r3k1/pp3ppp/4p3/3pP3/3P4/P4N2/1P3PPP/2R3K1 b - - 0 24",
      "r4rk1/pp3ppp/2p5/4N3/3Pn3/8/PP3PPP/R4RK1 w - - 0 16",
      "6k1/1R3ppp/8/8/8/8/5PPP/6K1 w - - 0 1",
      "8/5pk1/6p1/8/3N4/6P1/5PK1/8 w - - 0 1",
      "8/8/3k4/8/2P5/8/5K2/8 b - - 0 1",
      "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
      "8/8/8/8/8/8/8/KBN4k w - - 0 1",
      "8/8/8/4k3/8/2K5/2B5/2B5 b - - 0 1",
      "8/8/3k4/8/8/3r4/8/KQ6 w - - 0 1",
      "8/8/4k3/3p4/8/2N5/4P3/4K3 w - - 0 1",
      "4k3/8/8/8/8/1P6/b1P5/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/P7/n2K4 w - - 0 1",
      "rn1qkbnr/ppp2ppp/3p4/4p3/2B1P1b1/5N2/PPPP1PPP/RNBQK2R w KQkq - 2 4",
      "r2qkb1r/pp1n1ppp/2p1pn2/3p4/2PP4/2N1PN2/PPQ2PPP/R1B1KB1R w KQkq - 0 7",
      "3r2k1/p4ppp/1p6/2p5/2P1n3/1P3N2/P4PPP/3R2K1 w - - 0 25",
      "8/p4pk1/1p4p1/2pP4/2P2P2/1P4P1/P5K1/8 w - - 0 40",
      "2kr3r/ppp2ppp/2n5/2b1q3/4P3/2N2Q2/PPP2PPP/R1B2RK1 w - - 0 12",
  };
  return positions;
}

TEST_F(EvalEvaluate, StartPositionIsSixForEitherSideToMove) {
  ASSERT_TRUE(EvalTestSet(START_FEN));
  EXPECT_EQ(FullEval(), 6);
  ASSERT_TRUE(
      EvalTestSet("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"));
  EXPECT_EQ(FullEval(), 6);
}

TEST_F(EvalEvaluate, NoMatingMaterialScoresZero) {
  const char *fens[] = {
      "8/8/8/4k3/8/8/8/KB6 w - - 0 1",   "8/8/8/4k3/8/8/8/KB6 b - - 0 1",
      "7k/8/8/8/8/8/8/K5B1 w - - 0 1",   "k7/8/1K6/8/8/8/8/7b b - - 0 1",
      "8/8/8/4k3/8/8/8/KNN5 w - - 0 1",  "7k/8/8/8/8/8/2NN4/K7 b - - 0 1",
      "1nn5/8/8/8/3K4/8/8/7k w - - 0 1",
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(EvalTestSet(fen));
    EXPECT_EQ(FullEval(), 0);
    EXPECT_EQ(classic.game_phase, 4);
  }
}

TEST_F(EvalEvaluate, OnlyOneSideCanMateKeepsAtLeast25) {
  struct Case {
    const char *fen;
    int sign;  // +1 when only White can mate
  } cases[] = {
      {"8/8/8/4k3/8/8/8/KR6 w - - 0 1", +1},
      {"8/8/8/4k3/8/8/8/KR6 b - - 0 1", +1},
      {"8/8/3k4/8/8/8/8/R3K3 b - - 0 1", +1},
      {"8/8/8/3k4/8/8/4P3/KR6 w - - 0 1", +1},
      {"kr6/8/8/8/8/8/8/4K3 w - - 0 1", -1},
      {"8/5p2/8/8/3K4/8/8/kr6 b - - 0 1", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    const int white_view = pos.stm == WHITE ? FullEval() : -FullEval();
    EXPECT_GE(c.sign * white_view, 25);
  }
}

TEST_F(EvalEvaluate, GamePhaseByPieceUnits) {
  struct Case {
    const char *fen;
    int phase;
  } cases[] = {
      {START_FEN, 1},
      // 12 units: opening while a castling right is left, else middle game.
      {"r1bqkb1r/pppppppp/8/8/8/8/PPPPPPPP/R1BQKB1R w KQkq - 0 1", 1},
      {"r1bqkb1r/pppppppp/8/8/8/8/PPPPPPPP/R1BQKB1R w - - 0 1", 2},
      // Queens and 6 units, then 5.
      {"1n1qk3/pppppppp/8/8/8/8/PPPPPPPP/1N1QK3 w - - 0 1", 2},
      {"3qk3/pppppppp/8/8/8/8/PPPPPPPP/1N1QK3 w - - 0 1", 3},
      // No queens: 10 units middle game, 9 an ending.
      {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBN1 w - - 0 1", 2},
      {"rnb1kbn1/pppppppp/8/8/8/8/PPPPPPPP/RNB1KB2 w - - 0 1", 3},
      // Five men or fewer.
      {"8/8/8/4k3/8/8/4P3/R3K3 w - - 0 1", 4},
      {"8/8/4p3/4k3/8/8/3PP3/R3K3 w - - 0 1", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    FullEval();
    EXPECT_EQ(classic.game_phase, c.phase);
  }
}

TEST_F(EvalEvaluate, MaterialImbalance) {
  struct Case {
    const char *fen;
    int imbalance;
  } cases[] = {
      // Rook and knight against bishop and knight: the exchange up.
      {"1nb1k3/pppppppp/8/8/8/8/PPPPPPPP/RN2K3 w - - 0 1", 32},
      // Rook and knight against three minors.
      {"1nbnk3/pppppppp/8/8/8/8/PPPPPPPP/RN2K3 w - - 0 1", -64},
      // A minor piece up, majors equal.
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/1NB1K3 w - - 0 1", 96},
      {"1nb1k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1", -96},
      // A rook up, minors equal.
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - - 0 1", -96},
      // Ahead in both.
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/RN2K3 w - - 0 1", 0},
      // Queen against two rooks.
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", 24},
      // Bishop pair against bishop and knight; pairs on both sides; three
      // bishops against one.
      {"1nb1k3/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2 w - - 0 1", 24},
      {"2b1kb2/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2 w - - 0 1", 0},
      {"1nb1kn2/pppppppp/8/8/8/8/1PPPPPPP/2BBKB2 w - - 0 1", 0},
      // One unit each: no correction at all.
      {"2b1k3/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - - 0 1", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    EXPECT_EQ(EvalWithTerms(pos, eval_state).t.imbalance, c.imbalance);
  }
}

TEST_F(EvalEvaluate, EndingKingTableFollowsThePawns) {
  struct Case {
    const char *fen;
    int king;
  } cases[] = {
      // Pawns on files f-h: king side table, g3 12 against a8 -36.
      {"k6r/5ppp/8/8/8/6K1/5PPP/1R6 w - - 0 1", 48},
      // Pawns on files a-c: queen side table, g3 -16 against h8 -36.
      {"3r3k/ppp5/8/8/8/6K1/PPP5/4R3 w - - 0 1", 20},
      // Both wings: g3 -8 against h8 -24.
      {"3r3k/p6p/8/8/8/6K1/P6P/4R3 w - - 0 1", 16},
      // No pawns: both wings table, d4 12 against a8 -24.
      {"k7/8/8/8/3K4/8/7r/1R2R2r w - - 0 1", 36},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    const Terms r = EvalWithTerms(pos, eval_state);
    ASSERT_EQ(classic.game_phase, 3);
    EXPECT_EQ(r.t.king, c.king);
  }
}

TEST_F(EvalEvaluate, PieceTerms) {
  struct Case {
    const char *fen;
    int pieces;
  } cases[] = {
      // Knight outpost on e6 held by pawns on d5 and f5: 16 + 4 x 12.
      {"7k/p6p/4N3/3P1P2/8/8/P7/6K1 w - - 0 1", 64},
      // A pawn on e7 in front: 16 + 2 x 12 + 9; Black's knight on b8 adds 10.
      {"1n5k/p3p2p/4N3/3P1P2/8/8/P7/6K1 w - - 0 1", 49 + 10},
      // Without a Black knight or light bishop: 16 + 3 x 12 + 9.
      {"7k/p3p2p/4N3/3P1P2/8/8/P7/6K1 w - - 0 1", 61},
      // A pawn on d7 can drive the knight away: table value only.
      {"7k/p2p3p/4N3/3P1P2/8/8/P7/6K1 w - - 0 1", 16},
      // Bishop on d4: 6 + 3 x (7 | 6).
      {"8/7k/p7/8/1p1B4/P7/8/7K w - - 0 1", 27},
      // Rooks d1 and d4 connected on an open file: each 2 x 7 + 4 + 12 + 8.
      {"7k/p7/8/8/3R4/8/P6K/3R4 w - - 0 1", 8 + 14 + 24 + 6 + 14 + 24},
      // A Black pawn on d7 makes the file half-open: 4 each.
      {"7k/p2p4/8/8/3R4/8/P6K/3R4 w - - 0 1", 8 + 14 + 4 + 6 + 14 + 4},
      // Rook behind its passed pawn.
      {"7k/p7/8/3P4/8/8/P6K/3R4 w - - 0 1", 8 + 14 + 32},
      // Rook on the 7th against the king on the 8th.
      {"7k/p1R5/8/8/8/8/PP5K/8 w - - 0 1", 6 + 14 + 16 + 24},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(EvalTestSet(c.fen));
    const Terms r = EvalWithTerms(pos, eval_state);
    ASSERT_EQ(classic.game_phase, 3);
    EXPECT_EQ(r.t.pieces, c.pieces);
  }
}

TEST_F(EvalEvaluate, TermGroupsSumToTheScore) {
  for (const std::string &fen : SymmetryPositions()) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(EvalTestSet(fen));
    const Terms r = EvalWithTerms(pos, eval_state);
    const s_eval_terms &t = r.t;
    const int sum = CheapWhite(t) + t.pieces + t.side;
    EXPECT_EQ(pos.stm == WHITE ? sum : -sum, r.score);
    EXPECT_EQ(FullEval(), r.score);
  }
}

TEST_F(EvalEvaluate, LazyExitExactlyBeyondTheMargin) {
  int checked = 0;
  for (const std::string &fen : SymmetryPositions()) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(EvalTestSet(fen));
    const Terms r = EvalWithTerms(pos, eval_state);
    if (classic.game_phase == 4) continue;
    const int cheap_white = CheapWhite(r.t);
    const int cheap = pos.stm == WHITE ? cheap_white : -cheap_white;
    if (cheap == r.score) continue;
    checked++;
    EXPECT_EQ(Evaluate(pos, eval_state, cheap + 201, 32767, 0), cheap);
    EXPECT_EQ(Evaluate(pos, eval_state, cheap + 200, 32767, 0), r.score);
    EXPECT_EQ(Evaluate(pos, eval_state, -32767, cheap - 201, 0), cheap);
    EXPECT_EQ(Evaluate(pos, eval_state, -32767, cheap - 200, 0), r.score);
    // The null-move window just above the cheap score computes everything.
    EXPECT_EQ(Evaluate(pos, eval_state, cheap, 32767, 0), r.score);
  }
  EXPECT_GT(checked, 0);
}

TEST_F(EvalEvaluate, ColourMirrorScoresTheSame) {
  for (const std::string &fen : SymmetryPositions()) {
    const std::string mirror = MirrorFen(fen);
    SCOPED_TRACE(fen + "  /  " + mirror);
    ASSERT_TRUE(EvalTestSet(fen));
    const int a = FullEval();
    const int phase = classic.game_phase;
    ASSERT_TRUE(EvalTestSet(mirror));
    EXPECT_EQ(FullEval(), a);
    EXPECT_EQ(classic.game_phase, phase);
  }
}

TEST_F(EvalEvaluate, ColourMirrorOfRandomGames) {
  unsigned seed = 12345;
  for (int round = 0; round < 24; round++) {
    ASSERT_TRUE(EvalTestSet(START_FEN));
    for (int ply = 0; ply < 160 && game.root_count > 0; ply++) {
      const std::string fen = PositionFen(game);
      SCOPED_TRACE(fen);
      const Terms a = EvalWithTerms(pos, eval_state);
      const int outside = classic.pawn_info.outside;
      ASSERT_TRUE(EvalTestSet(MirrorFen(fen)));
      const Terms b = EvalWithTerms(pos, eval_state);
      EXPECT_EQ(b.t.material, -a.t.material);
      EXPECT_EQ(b.t.pawns, -a.t.pawns);
      EXPECT_EQ(b.t.imbalance, -a.t.imbalance);
      EXPECT_EQ(b.t.traps, -a.t.traps);
      EXPECT_EQ(b.t.king, -a.t.king);
      EXPECT_EQ(b.t.development, -a.t.development);
      EXPECT_EQ(b.t.mating, -a.t.mating);
      EXPECT_EQ(b.t.pieces, -a.t.pieces);
      EXPECT_EQ(b.t.side, -a.t.side);
      // An outside file holding pawns of both colours counts for White
      // whichever colour is White, so only a mirrored owner is compared.
      const int swapped = ((outside & 5) << 1) | ((outside & 10) >> 1);
      if (classic.pawn_info.outside == swapped) {
        EXPECT_EQ(b.t.passed, -a.t.passed);
        EXPECT_EQ(b.score, a.score);
      }
      ASSERT_TRUE(EvalTestSet(fen));
      seed = seed * 1103515245u + 12345u;
      const int pick = int((seed >> 8) % unsigned(game.root_count));
      if (MakeMove(game, game.root_moves[pick].move) != 0) break;
    }
  }
}

// A score from the evaluation cache equals the score computed afresh after
// anything it depends on beyond the position changed: the engine's colour,
// the style, the material count, the pawn-structure score, the
// castling rights of the ply or the side to move (which a pawn race
// against a side without pieces depends on).
TEST_F(EvalEvaluate, CachedScoresEqualFreshOnes) {
  ASSERT_NE(classic.eval_cache, nullptr);
  auto fresh = [&](int ply) {
    s_eval_terms t{};
    classic.eval_terms = &t;
    const int score = Evaluate(pos, eval_state, -32767, 32767, ply);
    classic.eval_terms = nullptr;
    return score;
  };
  struct Change {
    const char *what;
    void (*apply)(Position &pos, ClassicEvalState &classic, int sign);
    int changed_scores;
  };
  Change changes[] = {
      {"computer side",
       [](Position &, ClassicEvalState &classic, int) {
         classic.computer_side ^= BLACK;
       },
       0},
      {"style",
       [](Position &, ClassicEvalState &classic, int sign) {
         classic.params =
             &StyleParamSet(sign > 0 ? STYLE_CONSERVATIVE : STYLE_AGGRESSIVE);
       },
       0},
      {"tuned style",
       [](Position &, ClassicEvalState &classic, int sign) {
         classic.params =
             &StyleParamSet(sign > 0 ? STYLE_TUNED : STYLE_AGGRESSIVE);
       },
       0},
      {"material",
       [](Position &pos, ClassicEvalState &, int sign) {
         pos.material += sign * 100;
       },
       0},
      {"pawn score",
       [](Position &pos, ClassicEvalState &classic, int sign) {
         s_pawn &slot = classic.pawn_hash[pos.pawn_key & (PAWN_HASH_SIZE - 1)];
         ASSERT_EQ(slot.key, pos.pawn_key);
         slot.score = int16_t(slot.score + sign * 10);
       },
       0},
      {"castling rights",
       [](Position &pos, ClassicEvalState &, int) { pos.castle[1] ^= 15; }, 0},
      {"side to move",
       [](Position &pos, ClassicEvalState &, int) {
         pos.stm ^= 8;
         pos.hash_key ^= zob_side;
       },
       0},
  };
  // A style weight off 64 makes the engine's colour count: Aggressive.
  std::vector<std::string> positions = SymmetryPositions();
  // The a-pawn wins the race only with White to move.
  positions.push_back("8/4kppp/8/P7/8/8/5PPP/6K1 w - - 0 1");
  for (const std::string &fen : positions) {
    ASSERT_TRUE(EvalTestSet(fen, STYLE_AGGRESSIVE));
    ASSERT_NE(classic.pawn_hash, nullptr);
    pos.castle[1] = pos.castle[0];
    for (Change &change : changes) {
      SCOPED_TRACE(fen + " / " + change.what);
      int before[2];
      for (int ply : {0, 1})
        before[ply] = Evaluate(pos, eval_state, -32767, 32767, ply);
      change.apply(pos, classic, 1);
      for (int ply : {0, 1}) {
        const int score = fresh(ply);
        if (score != before[ply]) change.changed_scores++;
        EXPECT_EQ(Evaluate(pos, eval_state, -32767, 32767, ply), score);
        EXPECT_EQ(Evaluate(pos, eval_state, -32767, 32767, ply), score);
      }
      change.apply(pos, classic, -1);
    }
  }
  for (const Change &change : changes) {
    SCOPED_TRACE(change.what);
    EXPECT_GT(change.changed_scores, 0);
  }
}

TEST_F(EvalEvaluate, LeavesThePositionUnchanged) {
  ASSERT_TRUE(EvalTestSet(SymmetryPositions()[1]));
  const U64 key = pos.hash_key;
  const int mat = pos.material;
  FullEval();
  Evaluate(pos, eval_state, 500, 501, 0);
  EXPECT_EQ(pos.hash_key, key);
  EXPECT_EQ(pos.material, mat);
  EXPECT_EQ(CheckPosition(pos, 0), "");
}

}  // namespace
