// Attack queries on the current position, static exchange evaluation and
// check tests.
#pragma once

#include "position/board.h"
#include "position/types.h"

extern const int see_value[16];

// Every man of either colour attacking sq.
U64 AttacksTo(int sq);
// True if a man of side (WHITE, or any non-zero value for black) attacks sq.
bool SquareAttacked(int sq, int side);
// The slider uncovered behind sq when a man leaves it in direction d.
U64 XrayAttacker(int sq, int d);
// True if the man on sq stands en prise.
bool Threatened(int sq);
// True if the moving man of m would stand en prise on its to-square.
bool MoveLandsThreatened(int m);
// Static exchange value of m for the side making it.
int SEE(int m);
// No exchange gains more than the first capture (and promotion): SEE(m)
// never exceeds this.
inline int SeeCeiling(int m) {
  return see_value[Captured(m)] + (Promo(m) ? 800 : 0);
}

// The side to move stands in check.
inline bool InCheck() { return SquareAttacked(pos.king_sq[pos.stm >> 3], pos.stm ^ 8); }
// The plain move m would give check, directly or by discovery (the side
// to move gives none yet).
bool GivesCheck(int m);
// The king of the side that has just moved stands attacked.
inline bool MoverInCheck() {
  return SquareAttacked(pos.king_sq[(pos.stm ^ 8) >> 3], pos.stm);
}
