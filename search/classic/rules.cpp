// The search's rules of depth and pruning: mate distances, extensions,
// the null-move reduction, futility margins and late-move reductions.
#include "search/classic/rules.h"

#include <algorithm>

int CheckExtension(int replies, int full_ext, int after_capture) {
  static const int by_replies[6] = {0, ONE_PLY, 1, 0, 0, -1};
  int t = by_replies[std::clamp(replies, 1, 5)];
  return (full_ext ? t : t / 2 - ONE_PLY / 2) + (after_capture ? 1 : 0);
}

int NullReduction(int nad, int depth) {
  return nad >= depth ? 2 * ONE_PLY : 3 * ONE_PLY;
}

bool LateMoveReduced(const ReductionFacts &r) {
  return r.moves_tried > 15 && r.flags == 0 && r.alpha_gap < 100 &&
         !r.alpha_raised && r.depth > ONE_PLY && r.foe_pieces > 1 &&
         r.ply > 1 && r.ext_marks == 0;
}

int Reduction(int change, const ReductionFacts &r) {
  if (LateMoveReduced(r)) return -2 * ONE_PLY;
  if (r.quiet && r.moves_tried > 2 && r.threatened) return change - 8;
  return change;
}
