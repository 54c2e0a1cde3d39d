// Attack queries on the current position and static exchange evaluation.
#include "position/position.h"

constinit const int see_value[16] = {0, 100, 5000, 300, 0, 300, 500, 900,
                                     0, 100, 5000, 300, 0, 300, 500, 900};

U64 AttacksTo(int sq) {
  U64 occ = Occupancy();
  return (pawn_att[BLACK][sq] & bbd[WP]) | (pawn_att[WHITE][sq] & bbd[BP]) |
         (knight_att[sq] & (bbd[WN] | bbd[BN])) |
         (king_att[sq] & (bbd[WK] | bbd[BK])) |
         (SliderAttacks(bishop_magic[sq], occ) & bbd[DIAG]) |
         (SliderAttacks(rook_magic[sq], occ) & bbd[STRAIGHT]);
}

bool SquareAttacked(int sq, int side) {
  int c = side ? BLACK : WHITE;
  if (pawn_att[c ^ 8][sq] & bbd[c + PAWN]) return true;
  if (knight_att[sq] & bbd[c + KNIGHT]) return true;
  U64 occ = Occupancy();
  if (SliderAttacks(bishop_magic[sq], occ) & (bbd[c + BISHOP] | bbd[c + QUEEN]))
    return true;
  if (SliderAttacks(rook_magic[sq], occ) & (bbd[c + ROOK] | bbd[c + QUEEN]))
    return true;
  return (king_att[sq] & bbd[c + KING]) != 0;
}

U64 XrayAttacker(int sq, int d) {
  switch (d) {
    case 1: return ray[4][sq] & RankAttacks(sq) & bbd[STRAIGHT];
    case -1: return ray[0][sq] & RankAttacks(sq) & bbd[STRAIGHT];
    case 8: return ray[6][sq] & FileAttacks(sq) & bbd[STRAIGHT];
    case -8: return ray[2][sq] & FileAttacks(sq) & bbd[STRAIGHT];
    case 9: return ray[7][sq] & DiagA1H8Attacks(sq) & bbd[DIAG];
    case -9: return ray[3][sq] & DiagA1H8Attacks(sq) & bbd[DIAG];
    case 7: return ray[5][sq] & DiagA8H1Attacks(sq) & bbd[DIAG];
    case -7: return ray[1][sq] & DiagA8H1Attacks(sq) & bbd[DIAG];
    default: return 0;
  }
}

namespace {

// En-prise rule for a man of code man whose square is attacked by att.
bool Threat(int man, U64 att) {
  int own = man & 8, foe = own ^ 8;
  if (!(att & bbd[foe])) return false;
  if (!(att & bbd[own])) return true;
  U64 minors = bbd[foe + PAWN];
  switch (PieceKind(man)) {
    case KNIGHT:
    case BISHOP:
      return (att & minors) != 0;
    case ROOK:
      return (att & (minors | bbd[foe + KNIGHT] | bbd[foe + BISHOP])) != 0;
    case QUEEN:
      return (att & (minors | bbd[foe + KNIGHT] | bbd[foe + BISHOP] |
                     bbd[foe + ROOK])) != 0;
    default:
      return false;
  }
}

}  // namespace

bool Threatened(int sq) {
  int man = board[sq];
  if (PieceKind(man) == KING || man == 0) return false;
  return Threat(man, AttacksTo(sq));
}

bool MoveLandsThreatened(int m) {
  int from = From(m), to = To(m);
  int man = board[from];
  if (PieceKind(man) == KING || man == 0) return false;
  U64 att = AttacksTo(to) & clear_mask[from];
  int d = dir_step[from][to];
  if (d) att |= XrayAttacker(from, d);
  return Threat(man, att);
}

int SEE(int m) {
  int from = From(m), to = To(m);
  int gain[33];
  int standing;
  if (Promo(m)) {
    gain[0] = see_value[Captured(m)] + 800;
    standing = 900;
  } else {
    gain[0] = see_value[Captured(m)];
    standing = see_value[Mover(m)];
  }
  U64 att = AttacksTo(to) & clear_mask[from];
  if (dir_step[from][to]) att |= XrayAttacker(from, dir_step[from][to]);
  int side = stm;
  int n = 1;
  while (n < 33) {
    side ^= 8;
    int sq = -1;
    static constexpr int ORDER[5] = {1, 3, 5, 6, 7};
    for (int kind : ORDER) {
      U64 group = att & bbd[side + kind];
      if (group) {
        sq = FirstSquare(group);
        break;
      }
    }
    if (sq < 0) {
      int k = king_sq[side >> 3];
      if (att & bit_mask[k]) sq = k;
      else break;
    }
    gain[n] = standing - gain[n - 1];
    standing = see_value[board[sq]];
    att &= clear_mask[sq];
    if (dir_step[sq][to]) att |= XrayAttacker(sq, dir_step[sq][to]);
    n++;
    if (!att) break;
  }
  for (int i = n - 1; i >= 1; i--)
    if (-gain[i - 1] < gain[i]) gain[i - 1] = -gain[i];
  return gain[0];
}
