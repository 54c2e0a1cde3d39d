// Attack queries on the current position, static exchange evaluation and
// check tests.
#pragma once

#include "position/board.h"
#include "position/types.h"

extern const int see_value[16];

// Every man of either colour attacking sq.
U64 AttacksTo(const Position &pos, int sq);
// True if a man of side (WHITE, or any non-zero value for black) attacks sq.
bool SquareAttacked(const Position &pos, int sq, int side);
// The slider uncovered behind sq when a man leaves it in direction d.
U64 XrayAttacker(const Position &pos, int sq, int d);
// True if the man on sq stands en prise.
bool Threatened(const Position &pos, int sq);
// True if the moving man of m would stand en prise on its to-square.
bool MoveLandsThreatened(const Position &pos, int m);
// Static exchange value of m for the side making it.
int SEE(Position &pos, int m);
// SEE(pos, m) >= threshold, settled as soon as the exchange decides it.
bool SeeAtLeast(Position &pos, int m, int threshold);
// No exchange gains more than the first capture (and promotion): SEE(m)
// never exceeds this.
inline int SeeCeiling(int m) {
  return see_value[Captured(m)] + (Promo(m) ? 800 : 0);
}

// The side to move stands in check.
inline bool InCheck(const Position &pos) {
  return SquareAttacked(pos, pos.king_sq[pos.stm >> 3], pos.stm ^ 8);
}
// The plain move m would give check, directly or by discovery (the side
// to move gives none yet).
bool GivesCheck(Position &pos, int m);
// The king of the side that has just moved stands attacked.
inline bool MoverInCheck(const Position &pos) {
  return SquareAttacked(pos, pos.king_sq[(pos.stm ^ 8) >> 3], pos.stm);
}
