// The search's rules of depth and pruning, each a function of what a node
// knows: mate distances, extensions, the null-move reduction, futility
// margins and late-move reductions.
#pragma once

#include "search/core/worker.h"

// Depth change of a checking move with n legal replies (n >= 1).
int CheckExtension(int replies, int full_ext, int after_capture);
// Null-move reduction beyond the normal ply at this depth.
int NullReduction(int nad, int depth);
// Futility margin of a node not in check, 0 for no futility pruning: how
// far the balance after a quiet move may stay below alpha before the move
// is skipped. balance is the side to move's material balance, own_pieces
// and foe_pieces count pieces other than pawns and the king, ext_flags are
// the EXT_* marks of the move that led here. A margin at a depth beyond two
// plies also takes one ply off the node's depth.
inline int FutilityMargin(int depth, int alpha, int balance, int own_pieces,
                          int foe_pieces, int ext_flags) {
  // Against a bare king or a lone piece material swings are the whole
  // game: no pruning there, nor more than three plies from the leaves.
  if (depth > 3 * ONE_PLY || foe_pieces <= 1) return 0;
  if (depth <= ONE_PLY && own_pieces > 1)
    return alpha >= balance + 300 ? 300 : 0;
  if (depth <= 2 * ONE_PLY)
    return ext_flags == 0 && alpha >= balance + 600 ? 600 : 0;
  return alpha >= balance + 900 && ext_flags == 0 && own_pieces > 3 ? 600 : 0;
}

// What decides the reduction of one move, seen after it is made.
struct ReductionFacts {
  int moves_tried;   // moves taken in this node, this one included
  int flags;         // EXT_* marks the move earned
  int alpha_raised;  // a move of this node already beat alpha
  int alpha_gap;     // alpha minus the mover's balance after the move
  int depth;         // the node's depth
  int ply;           // the node's ply
  int foe_pieces;    // pieces other than pawns and the king, side to move
  int ext_marks;     // EXT_* marks of this ply and the ply two above
  int quiet;         // the move neither captures nor gives check
  int threatened;    // the moved man stands en prise on its square
};
// The depth change of a move after the reductions, from change, the
// change its extensions gave.
// The late-move reduction applies (Reduction then ignores the rest).
bool LateMoveReduced(const ReductionFacts &r);
int Reduction(int change, const ReductionFacts &r);
