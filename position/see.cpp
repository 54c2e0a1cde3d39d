// Attack queries on the current position and static exchange evaluation.
#include <algorithm>
#include <cassert>
#include <climits>

#include "position/attacks.h"
#include "position/makemove.h"
#include "position/see.h"

constinit const int see_value[16] = {0, 100, 5000, 300, 0, 300, 500, 900,
                                     0, 100, 5000, 300, 0, 300, 500, 900};

namespace {

inline U64 Attackers(const Position &pos, int sq) {
  U64 occ = Occupancy(pos);
  return (pawn_att[BLACK][sq] & pos.bbd[WP]) | (pawn_att[WHITE][sq] & pos.bbd[BP]) |
         (knight_att[sq] & (pos.bbd[WN] | pos.bbd[BN])) |
         (king_att[sq] & (pos.bbd[WK] | pos.bbd[BK])) |
         (SliderAttacks(bishop_magic[sq], occ) & pos.bbd[DIAG]) |
         (SliderAttacks(rook_magic[sq], occ) & pos.bbd[STRAIGHT]);
}

}  // namespace

U64 AttacksTo(const Position &pos, int sq) { return Attackers(pos, sq); }

bool SquareAttacked(const Position &pos, int sq, int side) {
  const int c = side ? BLACK : WHITE;
  const U64 *men = pos.bbd + c;
  if ((pawn_att.by_side[c >> 3 ^ 1][sq] & men[PAWN]) |
      (knight_att[sq] & men[KNIGHT]) | (king_att[sq] & men[KING]))
    return true;
  U64 occ = Occupancy(pos);
  const U64 diag = men[BISHOP] | men[QUEEN], straight = men[ROOK] | men[QUEEN];
  // The sliding lookups only where a slider stands on one of the lines.
  if (!(queen_rays[sq] & (diag | straight))) return false;
  if (SliderAttacks(bishop_magic[sq], occ) & diag) return true;
  return (SliderAttacks(rook_magic[sq], occ) & straight) != 0;
}

bool GivesCheck(Position &pos, int m) {
  assert(Plain(m));
  const int k = pos.king_sq[(pos.stm ^ 8) >> 3], kind = PieceKind(Mover(m));
  const U64 both = bit_mask[From(m)] | bit_mask[To(m)];
  // The king stood unattacked, so only the man on to or a line through
  // from or to can attack it now.
  if (kind == PAWN &&
      (pawn_att.by_side[pos.stm >> 3 ^ 1][k] & bit_mask[To(m)]))
    return true;
  if (kind == KNIGHT && (knight_att[k] & bit_mask[To(m)])) return true;
  // Neither square on a line through the king: no slider gives check.
  if (!(queen_rays[k] & both)) return false;
  const U64 *men = pos.bbd + pos.stm;
  // The men of the side to move as they stand after m.
  auto after = [&](int piece) { return men[piece] ^ (kind == piece ? both : 0); };
  U64 occ = Occupancy(pos) ^ both;
  if (((a1h8_line[k] | a8h1_line[k]) & both) &&
      (SliderAttacks(bishop_magic[k], occ) & (after(BISHOP) | after(QUEEN))))
    return true;
  return ((rank_mask[k >> 3] | file_mask[k & 7]) & both) &&
         (SliderAttacks(rook_magic[k], occ) & (after(ROOK) | after(QUEEN)));
}

namespace {

// For each step d + 9 toward the target: the ray that leads away from it
// and the sliders that move along it (no man for steps that are no line).
// Four bytes, so that an index scales by a shift.
struct alignas(4) Behind {
  U8 ray;
  U8 sliders;
  bool line;
};
constexpr std::array<Behind, 19> BEHIND = [] {
  std::array<Behind, 19> t{};
  const int steps[8] = {1, 7, 8, 9, -1, -7, -8, -9};
  for (int k = 0; k < 8; k++) {
    int d = steps[k];
    bool straight = d == 1 || d == -1 || d == 8 || d == -8;
    t[d + 9] = {U8(k ^ 4), U8(straight ? STRAIGHT : DIAG), true};
  }
  return t;
}();

// The first man behind sq seen from the target, if a slider of that line;
// d is a line's step.
inline U64 Uncovered(const Position &pos, int sq, int d) {
  const Behind &b = BEHIND[d + 9];
  U64 men = ray[b.ray][sq] & Occupancy(pos);
  if (!men) return 0;
  // A step up the board leads away downwards: the nearest man is the highest.
  int first = d > 0 ? 63 - std::countl_zero(men) : std::countr_zero(men);
  return bit_mask[first] & pos.bbd[b.sliders];
}

}  // namespace

U64 XrayAttacker(const Position &pos, int sq, int d) {
  if (d < -9 || d > 9 || !BEHIND[d + 9].line) return 0;
  return Uncovered(pos, sq, d);
}

namespace {

// En-prise rule for a man of code man whose square is attacked by att.
bool Threat(const Position &pos, int man, U64 att) {
  int own = man & 8, foe = own ^ 8;
  if (!(att & pos.bbd[foe])) return false;
  if (!(att & pos.bbd[own])) return true;
  U64 minors = pos.bbd[foe + PAWN];
  switch (PieceKind(man)) {
    case KNIGHT:
    case BISHOP:
      return (att & minors) != 0;
    case ROOK:
      return (att & (minors | pos.bbd[foe + KNIGHT] | pos.bbd[foe + BISHOP])) != 0;
    case QUEEN:
      return (att & (minors | pos.bbd[foe + KNIGHT] | pos.bbd[foe + BISHOP] |
                     pos.bbd[foe + ROOK])) != 0;
    default:
      return false;
  }
}

}  // namespace

bool Threatened(const Position &pos, int sq) {
  int man = pos.board[sq];
  if (PieceKind(man) == KING || man == 0) return false;
  return Threat(pos, man, AttacksTo(pos, sq));
}

bool MoveLandsThreatened(const Position &pos, int m) {
  int from = From(m), to = To(m);
  int man = pos.board[from];
  if (PieceKind(man) == KING || man == 0) return false;
  U64 att = AttacksTo(pos, to) & clear_mask[from];
  int d = dir_step[from][to];
  if (d) att |= Uncovered(pos, from, d);
  return Threat(pos, man, att);
}

namespace {

// The exchange on m's to-square. As a test (THRESHOLD), whether the value
// reaches threshold: the bounds settle that before the exchange ends.
template <bool THRESHOLD>
int Exchange(Position &pos, int m, int threshold) {
  int from = From(m), to = To(m);
  // gain: what the last capture wins for its side if the exchange stops
  // there. The value is min(g0, max(-g1, min(g2, ...))) over the captures
  // in turn; lo and hi bound it as far as the captures so far decide.
  int gain, standing;
  if (Promo(m)) {
    gain = see_value[Captured(m)] + 800;
    standing = 900;
  } else {
    gain = see_value[Captured(m)];
    standing = see_value[Mover(m)];
  }
  if (THRESHOLD) {
    // The first capture bounds the value from above, losing the man that
    // made it from below.
    if (gain < threshold) return false;
    if (gain - standing >= threshold) return true;
  }
  U64 att = Attackers(pos, to) & clear_mask[from];
  if (dir_step[from][to]) att |= Uncovered(pos, from, dir_step[from][to]);
  int lo = INT_MIN, hi = gain;
  bool reply = false;
  int side = pos.stm;
  for (int n = 1; n < 33 && att; n++) {
    side ^= 8;
    U64 mine = att & pos.bbd[side];
    if (!mine) break;
    static constexpr int ORDER[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
    int kind = KING;
    for (int k : ORDER)
      if (mine & pos.bbd[side + k]) {
        kind = k;
        break;
      }
    int sq = std::countr_zero(mine & pos.bbd[side + kind]);
    gain = standing - gain;
    standing = see_value[kind];
    reply = n & 1;
    if (reply) {
      if (-gain >= hi) return THRESHOLD ? hi >= threshold : hi;
      lo = std::max(lo, -gain);
      if (THRESHOLD && lo >= threshold) return true;
    } else {
      if (gain <= lo) return THRESHOLD ? lo >= threshold : lo;
      hi = std::min(hi, gain);
      if (THRESHOLD && hi < threshold) return false;
    }
    att &= clear_mask[sq];
    if (dir_step[sq][to]) att |= Uncovered(pos, sq, dir_step[sq][to]);
  }
  const int value = reply ? lo : hi;
  return THRESHOLD ? value >= threshold : value;
}

}  // namespace

int SEE(Position &pos, int m) { return Exchange<false>(pos, m, 0); }

bool SeeAtLeast(Position &pos, int m, int threshold) {
  return Exchange<true>(pos, m, threshold);
}
