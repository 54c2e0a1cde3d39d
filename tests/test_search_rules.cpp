// The pruning and reduction rules of the inner search, case by case at the
// edges of each condition.
#include <gtest/gtest.h>

#include "search/classic/rules.h"

namespace {

TEST(SearchRulesFutilityMargin, ByDepthMaterialAndExtension) {
  const struct {
    int depth, alpha, balance, own, foe, ext, margin;
  } cases[] = {
      // The last ply with pieces: 300 once alpha is 300 above the balance,
      // whatever the extension marks.
      {12, 300, 0, 2, 2, 0, 300},
      {12, 299, 0, 2, 2, 0, 0},
      {12, 100, -200, 2, 2, 0, 300},
      {12, 300, 0, 2, 2, EXT_RECAPTURE, 300},
      {1, 300, 0, 2, 2, 0, 300},
      // The last ply with one piece or none: 600, and only unextended.
      {12, 600, 0, 1, 2, 0, 600},
      {12, 599, 0, 1, 2, 0, 0},
      {12, 600, 0, 0, 2, EXT_PAWN7, 0},
      // The second ply: 600, only unextended.
      {13, 300, 0, 2, 2, 0, 0},
      {24, 600, 0, 4, 2, 0, 600},
      {24, 599, 0, 4, 2, 0, 0},
      {24, 700, 0, 4, 2, EXT_RECAPTURE, 0},
      // The third ply: 600 when alpha is 900 above and four pieces remain.
      {25, 600, 0, 4, 2, 0, 0},
      {36, 900, 0, 4, 2, 0, 600},
      {36, 899, 0, 4, 2, 0, 0},
      {36, 900, 0, 3, 2, 0, 0},
      {36, 900, 0, 4, 2, EXT_PAWN7, 0},
      // Deeper, or against a lone piece or bare king: never.
      {37, 5000, 0, 4, 4, 0, 0},
      {12, 5000, 0, 4, 1, 0, 0},
      {24, 5000, 0, 4, 0, 0, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FutilityMargin(c.depth, c.alpha, c.balance, c.own, c.foe, c.ext),
              c.margin)
        << "depth " << c.depth << " alpha " << c.alpha << " balance "
        << c.balance << " own " << c.own << " foe " << c.foe << " ext "
        << c.ext;
}

// The 16th move of a node two plies deep, quiet, unextended, alpha
// unchanged and the move's material just inside 100 of alpha.
ReductionFacts LateQuietMove() {
  ReductionFacts r;
  r.moves_tried = 16;
  r.flags = 0;
  r.alpha_raised = 0;
  r.alpha_gap = 99;
  r.depth = 13;
  r.ply = 2;
  r.foe_pieces = 2;
  r.ext_marks = 0;
  r.quiet = 1;
  r.threatened = 0;
  return r;
}

TEST(SearchRulesReduction, LateMovesTwoPliesThreatenedSquaresTwoThirds) {
  const struct {
    const char *name;
    void (*change_facts)(ReductionFacts &);
    int change, result;
  } cases[] = {
      {"late quiet move", [](ReductionFacts &) {}, -12, -24},
      {"late move replaces an extension", [](ReductionFacts &) {}, -4, -24},
      {"late check", [](ReductionFacts &r) { r.quiet = 0; }, 0, -24},
      {"late and threatened", [](ReductionFacts &r) { r.threatened = 1; },
       -12, -24},
      {"15th move", [](ReductionFacts &r) { r.moves_tried = 15; }, -12, -12},
      {"15th move threatened",
       [](ReductionFacts &r) {
         r.moves_tried = 15;
         r.threatened = 1;
       },
       -12, -20},
      {"extension mark earned",
       [](ReductionFacts &r) { r.flags = EXT_PAWN7; }, -4, -4},
      {"alpha raised", [](ReductionFacts &r) { r.alpha_raised = 1; }, -12,
       -12},
      {"material 100 below alpha", [](ReductionFacts &r) { r.alpha_gap = 100; },
       -12, -12},
      {"last ply", [](ReductionFacts &r) { r.depth = 12; }, -12, -12},
      {"first ply", [](ReductionFacts &r) { r.ply = 1; }, -12, -12},
      {"opponent with one piece", [](ReductionFacts &r) { r.foe_pieces = 1; },
       -12, -12},
      {"extended line", [](ReductionFacts &r) { r.ext_marks = EXT_RECAPTURE; },
       -12, -12},
      {"third move threatened",
       [](ReductionFacts &r) {
         r.moves_tried = 3;
         r.threatened = 1;
       },
       -12, -20},
      {"second move threatened",
       [](ReductionFacts &r) {
         r.moves_tried = 2;
         r.threatened = 1;
       },
       -12, -12},
      {"threatened check",
       [](ReductionFacts &r) {
         r.moves_tried = 3;
         r.quiet = 0;
         r.threatened = 1;
       },
       12, 12},
  };
  for (const auto &c : cases) {
    ReductionFacts r = LateQuietMove();
    c.change_facts(r);
    EXPECT_EQ(Reduction(c.change, r), c.result) << c.name;
  }
}

}  // namespace
