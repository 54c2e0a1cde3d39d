// The parameter sets: Normal read back from its flat values evaluates as
// the engine always has, switching sets never serves a stale record, a
// value moved in place evaluates as the set with that value, and each
// evaluation state evaluates with its own set.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "eval/classic/params.h"
#include "position/game.h"
#include "test_eval_util.h"

namespace {

struct ScoredPosition {
  const char *fen;
  int score;  // Normal's evaluation, side to move's view, Black the engine
};

// Openings, middle games, endings and the recognised late endings.
const ScoredPosition NORMAL_SCORES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
    {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 10},
    {"r2q1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9", 393},
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8", -43},
    {"2r3k1/pp3ppp/4p3/3pP3/3P4/P4N2/1P3PPP/2R3K1 b - - 0 24", -374},
    {"r4rk1/pp3ppp/2p5/4N3/3Pn3/8/PP3PPP/R4RK1 w - - 0 16", -12},
    {"6k1/1R3ppp/8/8/8/8/5PPP/6K1 w - - 0 1", 561},
    {"8/5pk1/6p1/8/3N4/6P1/5PK1/8 w - - 0 1", 318},
    {"8/8/3k4/8/2P5/8/5K2/8 b - - 0 1", -229},
    {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 221},
    {"8/8/8/8/8/8/8/KBN4k w - - 0 1", 1141},
    {"8/8/8/4k3/8/2K5/2B5/2B5 b - - 0 1", -1033},
    {"8/8/3k4/8/8/3r4/8/KQ6 w - - 0 1", 469},
    {"8/8/4k3/3p4/8/2N5/4P3/4K3 w - - 0 1", 340},
    {"4k3/8/8/8/8/1P6/b1P5/4K3 w - - 0 1", 305},
    {"4k3/8/8/8/8/8/P7/n2K4 w - - 0 1", 65},
    {"rn1qkbnr/ppp2ppp/3p4/4p3/2B1P1b1/5N2/PPPP1PPP/RNBQK2R w KQkq - 2 4", 21},
    {"r2qkb1r/pp1n1ppp/2p1pn2/3p4/2PP4/2N1PN2/PPQ2PPP/R1B1KB1R w KQkq - 0 7",
     383},
    {"3r2k1/p4ppp/1p6/2p5/2P1n3/1P3N2/P4PPP/3R2K1 w - - 0 25", 2},
    {"8/p4pk1/1p4p1/2pP4/2P2P2/1P4P1/P5K1/8 w - - 0 40", 172},
    {"2kr3r/ppp2ppp/2n5/2b1q3/4P3/2N2Q2/PPP2PPP/R1B2RK1 w - - 0 12", 48},
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1", 8},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1", -53},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1", -9},
    {"8/4kppp/8/P7/8/8/5PPP/6K1 w - - 0 1", 560},
};

// Positions with the terms the ones above leave out, one or two each.
const char *const MORE_TERMS[] = {
    "3rr1k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",       // queen against rooks
    "4k3/pppp4/2n1b3/8/8/2B1B3/PPPP4/4K3 w - - 0 1",  // bishop pair
    "2r1kb2/pppp4/8/8/8/8/PPPP4/2R1KR2 w - - 0 1",    // the exchange
    "2r1kbn1/pppp4/8/8/8/8/PPPP4/2R1KR2 w - - 0 1",   // minors for a rook
    "r5k1/3p1ppp/3N4/8/8/8/5PPP/R3K3 w - - 0 1",      // knight blocking a pawn
    "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 b - - 0 1",          // queen in an ending
    "6k1/5ppp/8/P7/8/8/5PPP/R5K1 w - - 0 1",          // rook behind a passer
    "6k1/RR3ppp/8/8/8/8/5PPP/6K1 w - - 0 1",  // rooks doubled on the 7th
    // king between rooks
    "r4rk1/pppqbppp/2npbn2/8/8/2NPBN2/PPPQBPPP/R3K2R w - - 0 1",
    // blocked centre pawn
    "rnbqkbnr/pppppppp/8/8/4P3/3B4/PPPP1PPP/RNBQK1NR b KQkq - 1 2",
    "4k3/pp3ppp/8/8/8/2P5/P1P2PPP/4K3 w - - 0 1",  // doubled pawns
    "4k3/2p5/2P5/1P6/8/8/5PPP/4K3 w - - 0 1",      // breakthrough
    "4k3/5ppp/8/3n4/3P4/8/5PPP/4K3 w - - 0 1",     // blocked passer
    "4k3/5ppp/8/4K3/3P4/8/5PPP/8 w - - 0 1",       // passer beside its king
    "4k3/5ppp/2PP4/8/8/8/5PPP/4K3 w - - 0 1",      // connected passers
    "7k/5ppp/2PP4/8/8/8/5PPP/4K3 b - - 0 1",       // out of the king's reach
};

class EvalParamSets : public EvaluateTest {};

TEST_F(EvalParamSets, NormalReadFromItsValuesEvaluatesAsBefore) {
  std::vector<int> values(EVAL_PARAM_VALUES);
  EvalParamsToValues(StyleParams(STYLE_NORMAL), values.data());
  // Under tags of its own, so that no record of the compiled set serves.
  ClassicParams read;
  read.Build(EvalParamsFromValues(values.data()), 200, 0x123456789ULL);
  for (const ScoredPosition &p : NORMAL_SCORES) {
    SCOPED_TRACE(p.fen);
    ASSERT_TRUE(EvalTestSet(p.fen));
    eval_state.Prepare(EvalKind::CLASSIC, BLACK, StyleParamSet(STYLE_NORMAL));
    EXPECT_EQ(FullEval(), p.score);
    eval_state.Prepare(EvalKind::CLASSIC, BLACK, read);
    EXPECT_EQ(FullEval(), p.score);
  }
  // Not left pointing at this test's set.
  eval_state.Prepare(EvalKind::CLASSIC, BLACK);
}

// Moving one value of a set in place and telling the set, as the tuner
// does, evaluates as the set built with that value moved: whatever is
// built from a value follows it.
TEST_F(EvalParamSets, ValueMovedInPlaceEvaluatesAsTheMovedSet) {
  const EvalParams normal = StyleParams(STYLE_NORMAL);
  std::vector<int> values(EVAL_PARAM_VALUES);
  EvalParamsToValues(normal, values.data());
  std::vector<Position> positions;
  std::vector<const char *> fens(std::begin(MORE_TERMS), std::end(MORE_TERMS));
  for (const ScoredPosition &p : NORMAL_SCORES) fens.push_back(p.fen);
  for (const char *fen : fens) {
    ASSERT_TRUE(EvalTestSet(fen)) << fen;
    positions.push_back(pos);
  }
  // Computed afresh with set: without the pawn hash, and through the terms,
  // which pass the evaluation cache by.
  auto scores = [this, &positions](const ClassicParams &set) {
    eval_state.Prepare(EvalKind::CLASSIC, BLACK, set);
    std::vector<int> out;
    s_eval_terms terms{};
    classic.eval_terms = &terms;
    for (const Position &p : positions) {
      pos = p;
      out.push_back(FullEval());
    }
    classic.eval_terms = nullptr;
    return out;
  };
  s_pawn *const pawn_hash = classic.pawn_hash;
  classic.pawn_hash = nullptr;
  // Normal's set, its values moved in place, and a set built afresh.
  ClassicParams in_place = StyleParamSet(STYLE_NORMAL), built;
  const std::vector<int> before = scores(in_place);
  for (int f = 0; f < eval_param_field_count; f++) {
    const EvalParamField &field = eval_param_fields[f];
    if (!field.tunable) continue;
    bool moves_a_score = false;
    for (int i = field.first; i < field.first + field.count; i++) {
      SCOPED_TRACE(EvalParamName(i));
      values[i] += 16;
      built.Build(EvalParamsFromValues(values.data()), 201, 0);
      values[i] -= 16;
      const std::vector<int> moved = scores(built);
      int &value = reinterpret_cast<int *>(&in_place.weights)[i];
      value += 16;
      in_place.ValueMoved(i);
      EXPECT_EQ(scores(in_place), moved);
      value -= 16;
      in_place.ValueMoved(i);
      EXPECT_EQ(scores(in_place), before);
      moves_a_score = moves_a_score || moved != before;
    }
    // The positions reach every tunable field.
    EXPECT_TRUE(moves_a_score) << field.name;
  }
  classic.pawn_hash = pawn_hash;
  // Not left pointing at this test's sets.
  eval_state.Prepare(EvalKind::CLASSIC, BLACK);
}

// Two states prepared once with different styles, evaluating the same
// positions by turns, score each as their style does alone: a state
// evaluates with its own set and records, whatever the other does. The
// second round comes from the caches.
TEST_F(EvalParamSets, StatesPreparedWithDifferentStylesKeepTheirOwn) {
  std::vector<const char *> fens(std::begin(MORE_TERMS), std::end(MORE_TERMS));
  for (const ScoredPosition &p : NORMAL_SCORES) fens.push_back(p.fen);
  std::vector<Position> positions;
  for (const char *fen : fens) {
    ASSERT_EQ(SetBoard(game, fen), 1) << fen;
    positions.push_back(pos);
  }
  auto evaluate = [](const Position &p, EvalState &state) {
    return Evaluate(p, state, -32767, 32767, 0);
  };
  std::vector<int> alone[STYLE_COUNT];
  for (int style = 0; style < STYLE_COUNT; style++) {
    EvalState state;
    state.Prepare(EvalKind::CLASSIC, BLACK, StyleParamSet(style));
    for (const Position &p : positions)
      alone[style].push_back(evaluate(p, state));
  }
  const struct {
    int first, second;
  } pairs[] = {{STYLE_NORMAL, STYLE_TUNED},
               {STYLE_AGGRESSIVE, STYLE_CONSERVATIVE}};
  for (const auto &pair : pairs) {
    // The pair's styles score some of the positions apart.
    EXPECT_NE(alone[pair.first], alone[pair.second]);
    EvalState first, second;
    first.Prepare(EvalKind::CLASSIC, BLACK, StyleParamSet(pair.first));
    second.Prepare(EvalKind::CLASSIC, BLACK, StyleParamSet(pair.second));
    for (int round = 0; round < 2; round++)
      for (size_t i = 0; i < positions.size(); i++) {
        SCOPED_TRACE(fens[i]);
        EXPECT_EQ(evaluate(positions[i], first), alone[pair.first][i]);
        EXPECT_EQ(evaluate(positions[i], second), alone[pair.second][i]);
      }
  }
}

// Each value of the flat list belongs to exactly one field, in order.
TEST_F(EvalParamSets, FieldsCoverTheValuesInOrder) {
  int next = 0;
  for (int f = 0; f < eval_param_field_count; f++) {
    EXPECT_EQ(eval_param_fields[f].first, next) << eval_param_fields[f].name;
    next += eval_param_fields[f].count;
  }
  EXPECT_EQ(next, EVAL_PARAM_VALUES);
  EXPECT_EQ(EvalParamName(0), "piece_value[0]");
  EXPECT_EQ(EvalParamName(eval_param_fields[1].first), "imbalance_minor_up");
}

// Aggressive and Conservative differ from Normal in the engine king's
// share alone, Tuned in its fitted weights.
TEST_F(EvalParamSets, StylesAreParameterSets) {
  std::vector<int> normal(EVAL_PARAM_VALUES), other(EVAL_PARAM_VALUES);
  EvalParamsToValues(StyleParams(STYLE_NORMAL), normal.data());
  for (int style : {STYLE_AGGRESSIVE, STYLE_CONSERVATIVE}) {
    EvalParamsToValues(StyleParams(style), other.data());
    for (int i = 0; i < EVAL_PARAM_VALUES; i++)
      if (EvalParamName(i) != "style_weight") {
        EXPECT_EQ(other[i], normal[i]) << EvalParamName(i);
      }
  }
  EXPECT_EQ(StyleParams(STYLE_AGGRESSIVE).style_weight, 32);
  EXPECT_EQ(StyleParams(STYLE_CONSERVATIVE).style_weight, 96);
  EvalParamsToValues(StyleParams(STYLE_TUNED), other.data());
  EXPECT_NE(other, normal);
}

}  // namespace
