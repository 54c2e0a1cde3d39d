// The king: safety and shelter in the opening and middle game, development
// in the opening, placement in the ending.
#include <algorithm>
#include <bit>

#include "eval/classic/classic.h"
#include "eval/classic/king.h"
#include "eval/classic/params.h"
#include "eval/classic/pawns.h"

namespace {

// Squares next to which a king may take its shelter bonus.
constexpr U64 WHITE_SHELTER_SQUARES =
    (1ULL << A1) | (1ULL << B1) | (1ULL << C1) | (1ULL << F1) | (1ULL << G1) |
    (1ULL << H1) | (1ULL << A2) | (1ULL << B2) | (1ULL << C2) | (1ULL << F2) |
    (1ULL << G2) | (1ULL << H2);
constexpr U64 BLACK_SHELTER_SQUARES =
    (1ULL << A8) | (1ULL << B8) | (1ULL << C8) | (1ULL << F8) | (1ULL << G8) |
    (1ULL << H8) | (1ULL << A7) | (1ULL << B7) | (1ULL << C7) | (1ULL << F7) |
    (1ULL << G7) | (1ULL << H7);

// The squares around a king on each square, by the king's colour (0 White,
// 1 Black): its front (the squares it guards that lie ahead of it, towards
// the enemy), its zone (its neighbours and the squares one rank beyond the
// front), the squares from which an enemy pawn or the enemy king attacks
// the zone, and the shift that picks its shelter value (8 where it takes
// no shelter bonus).
struct KingZones {
  U64 front[2][64];
  U64 zone[2][64];
  U64 pawn_sources[2][64];
  U64 king_sources[2][64];
  uint8_t shelter_shift[2][64];
};

// The squares next to k.
constexpr U64 Neighbours(int k) {
  U64 near = 0;
  for (int dr = -1; dr <= 1; dr++)
    for (int df = -1; df <= 1; df++) {
      const int r = Rank(k) + dr, f = File(k) + df;
      if ((dr || df) && r >= 0 && r < 8 && f >= 0 && f < 8)
        near |= U64(1) << (8 * r + f);
    }
  return near;
}

constexpr KingZones MakeKingZones() {
  KingZones z{};
  for (int k = 0; k < 64; k++) {
    const U64 near = Neighbours(k);
    const int kr = Rank(k);
    const U64 white_front = kr < 7 ? near & (RANK_1 << (8 * (kr + 1))) : 0;
    const U64 black_front = kr > 0 ? near & (RANK_1 << (8 * (kr - 1))) : 0;
    const U64 white_zone = near | (white_front & ~RANK_8) << 8;
    const U64 black_zone = near | (black_front & ~RANK_1) >> 8;
    z.front[0][k] = white_front;
    z.front[1][k] = black_front;
    z.zone[0][k] = white_zone;
    z.zone[1][k] = black_zone;
    // A Black pawn attacks the White king's zone from the squares a White
    // pawn on the zone would attack, and the other way round.
    z.pawn_sources[0][k] = PawnAttacksOf(white_zone, WHITE);
    z.pawn_sources[1][k] = PawnAttacksOf(black_zone, BLACK);
    for (int sq = 0; sq < 64; sq++) {
      if ((white_zone >> sq) & 1) z.king_sources[0][k] |= Neighbours(sq);
      if ((black_zone >> sq) & 1) z.king_sources[1][k] |= Neighbours(sq);
    }
    // Files f to h read the low nibble, files a to c the high one.
    const int nibble = File(k) >= 5 ? 0 : 4;
    z.shelter_shift[0][k] =
        uint8_t((WHITE_SHELTER_SQUARES >> k) & 1 ? nibble : 8);
    z.shelter_shift[1][k] =
        uint8_t((BLACK_SHELTER_SQUARES >> k) & 1 ? nibble : 8);
  }
  return z;
}

constexpr KingZones king_zones = MakeKingZones();

// PopCount(a) + PopCount(b) + PopCount(c). Without a population-count
// instruction the three arithmetic counts share their last steps: the
// nibble counts (4 at most each) add up to 12 at most.
inline int PopCount3(U64 a, U64 b, U64 c) {
#if defined(__POPCNT__) || defined(__ARM_NEON)
  return PopCount(a) + PopCount(b) + PopCount(c);
#else
  constexpr U64 M1 = 0x5555555555555555ULL, M2 = 0x3333333333333333ULL,
                M4 = 0x0F0F0F0F0F0F0F0FULL;
  a -= (a >> 1) & M1;
  b -= (b >> 1) & M1;
  c -= (c >> 1) & M1;
  U64 sum = (a & M2) + ((a >> 2) & M2) + (b & M2) + ((b >> 2) & M2) + (c & M2) +
            ((c >> 2) & M2);
  sum = (sum & M4) + ((sum >> 4) & M4);
  return int((sum * 0x0101010101010101ULL) >> 56);
#endif
}

// What king safety needs of one side's men: every square they attack apart
// from their king's, and which of them attack a square of the other king's
// zone (its neighbours and the squares beyond its front).
struct SideAttacks {
  U64 squares;  // attacked by the men other than the king
  U64 hitters;  // men, the king included, attacking the enemy king's zone
};

template <int C>
SideAttacks Attacks(const Position &pos) {
  constexpr int enemy = (C ^ 8) >> 3;
  const int enemy_king = pos.king_sq[enemy];
  const U64 enemy_zone = king_zones.zone[enemy][enemy_king];
  const U64 pawns = pos.bbd[C + 1];
  SideAttacks r;
  U64 hitters = pawns & king_zones.pawn_sources[enemy][enemy_king];
  r.squares = PawnAttacksOf(pawns, C);
  for (U64 b = pos.bbd[C + 3]; b; b &= b - 1) {
    const int s = std::countr_zero(b);
    const U64 reach = knight_att[s];
    r.squares |= reach;
    if (reach & enemy_zone) hitters |= bit_mask[s];
  }
  for (U64 b = pos.bbd[C + 5]; b; b &= b - 1) {
    const int s = std::countr_zero(b);
    const U64 reach = BishopAttacks(pos, s);
    r.squares |= reach;
    if (reach & enemy_zone) hitters |= bit_mask[s];
  }
  for (U64 b = pos.bbd[C + 6]; b; b &= b - 1) {
    const int s = std::countr_zero(b);
    const U64 reach = RookAttacks(pos, s);
    r.squares |= reach;
    if (reach & enemy_zone) hitters |= bit_mask[s];
  }
  for (U64 b = pos.bbd[C + 7]; b; b &= b - 1) {
    const int s = std::countr_zero(b);
    const U64 reach = BishopAttacks(pos, s) | RookAttacks(pos, s);
    r.squares |= reach;
    if (reach & enemy_zone) hitters |= bit_mask[s];
  }
  hitters |= pos.bbd[C + 2] & king_zones.king_sources[enemy][enemy_king];
  r.hitters = hitters;
  return r;
}

// Penalty of one king (negative) plus its shelter bonus, that king's view.
// colour is the king's side; the attackers are the other side.
// front: KingFront of the king; own_squares: attacked by the king's side
// apart from the king; theirs: the enemy's attacks.
template <int colour>
int KingValue(const Position &pos, const ClassicEvalState &eval_state,
              U64 front, U64 own_squares, const SideAttacks &theirs) {
  const ClassicParams &params = *eval_state.params;
  const int k = pos.king_sq[colour >> 3];
  constexpr int enemy = colour ^ 8;
  const U64 own = pos.bbd[colour];
  const U64 near = king_att[k];
  const U64 enemy_squares = theirs.squares | king_att[pos.king_sq[enemy >> 3]];

  // One for each neighbour the enemy attacks, one more where no other man
  // of the king's side guards it, and one more for a front square that
  // holds no man of the king's side.
  const U64 hit = near & enemy_squares;
  int danger = params.weights.king_base_danger[colour >> 3][k];
  if (hit) danger += PopCount3(hit, hit & ~own_squares, hit & front & ~own);

  // The enemy men that attack the zone, and the sliders standing behind
  // those that attack a front square.
  // Every enemy man attacking a front square is among the hitters already;
  // only an enemy slider that is not, on a line through the square, can
  // add to them from behind.
  U64 attacked = theirs.hitters;
  const U64 behind =
      (pos.bbd[enemy + 5] | pos.bbd[enemy + 6] | pos.bbd[enemy + 7]) &
      ~attacked;
  for (U64 f = hit & front; f; f &= f - 1) {
    const int z = std::countr_zero(f);
    if (!(behind & queen_rays[z])) continue;
    for (U64 b = AttacksTo(pos, z) & pos.bbd[enemy]; b; b &= b - 1) {
      const int from = std::countr_zero(b);
      const int d = dir_step[from][z];
      if (d) attacked |= XrayAttacker(pos, from, d);
    }
  }

  // Counts beyond a field's width are capped so the pattern stays in range.
  // Most often no pawn and few pieces attack the zone.
  const U64 pawn_set = attacked & pos.bbd[enemy + 1];
  const U64 piece_set =
      attacked & (pos.bbd[enemy + 3] | pos.bbd[enemy + 5] | pos.bbd[enemy + 6]);
  const int pawns = pawn_set ? std::min(PopCount(pawn_set), 3) : 0;
  const int pieces = piece_set ? std::min(PopCount(piece_set), 7) : 0;
  int v = pawns + 4 * pieces;
  if (attacked & pos.bbd[enemy + 7]) v += 32;
  if (attacked & pos.bbd[enemy + 2]) v += 64;

  int value = -params.king_danger[params.attack_weight[v] + danger];

  const s_pawn &pi = eval_state.pawn_info;
  const int shelter = colour == WHITE ? pi.white_shelter : pi.black_shelter;
  // Shifted by 8 the shelter value is 0, which has no bonus.
  return value +
         params.weights.shelter_bonus
             [(shelter >> king_zones.shelter_shift[colour >> 3][k]) & 15];
}

// Lowest and highest file holding a man of the set; false when empty.
inline bool FileSpan(U64 set, int &low, int &high) {
  if (!set) return false;
  const unsigned files = unsigned(FilesOf(set));
  low = std::countr_zero(files);
  high = 31 - std::countl_zero(files);
  return true;
}

// True when a man of colour other than a pawn stands on sq.
inline bool PieceOn(const Position &pos, int sq, int colour) {
  const int c = pos.board[sq];
  return c != 0 && (c & 8) == colour && PieceKind(c) != PAWN;
}

}  // namespace

void BuildKingTables(ClassicParams &params) {
  const EvalParams &p = params.weights;
  for (int i = 0; i < 32; i++)
    params.king_danger[i] = int16_t(p.king_danger[i]);
  for (int v = 0; v < 128; v++) {
    const int n = (v & 3) + ((v & 64) ? 1 : 0);
    const int m = (v >> 2) & 7;
    const int queen = (v & 32) ? p.attack_queen : 0;
    int w;
    if (v == 0)
      w = 0;
    else if (m == 0)
      w = n == 0 ? 0 : (n >= p.attack_pawns_alone ? p.attack_pawns : 0) + queen;
    else
      w = (n >= 1 ? p.attack_pawns : 0) +
          (m >= p.attack_pieces_min ? p.attack_pieces : 0) + queen;
    params.attack_weight[v] = uint8_t(w);
  }
}

int EvalKingSafety(const Position &pos, ClassicEvalState &eval_state) {
  const U64 white_front = king_zones.front[0][pos.king_sq[0]];
  const U64 black_front = king_zones.front[1][pos.king_sq[1]];
  const SideAttacks white = Attacks<WHITE>(pos);
  const SideAttacks black = Attacks<BLACK>(pos);
  int kw = KingValue<WHITE>(pos, eval_state, white_front, white.squares, black);
  int kb = KingValue<BLACK>(pos, eval_state, black_front, black.squares, white);
  const int style_weight = eval_state.params->weights.style_weight;
  if (eval_state.computer_side == WHITE)
    kw = (kw * style_weight) >> 6;
  else
    kb = (kb * style_weight) >> 6;
  return kw - kb;
}

int EvalDevelopment(const Position &pos, int ply, const ClassicParams &params) {
  const EvalParams &p = params.weights;
  int s = 0;
  int low, high;
  if (!(pos.castle[ply] & (CASTLE_WK | CASTLE_WQ)) &&
      FileSpan(pos.bbd[WR], low, high)) {
    const int f = File(pos.king_sq[0]);
    if (f > low && f < high) s -= p.king_between_rooks;
  }
  if (!(pos.castle[ply] & (CASTLE_BK | CASTLE_BQ)) &&
      FileSpan(pos.bbd[BR], low, high)) {
    const int f = File(pos.king_sq[1]);
    if (f > low && f < high) s += p.king_between_rooks;
  }
  if ((pos.board[D2] == WP && PieceOn(pos, D3, WHITE)) ||
      (pos.board[E2] == WP && PieceOn(pos, E3, WHITE)))
    s -= p.centre_pawn_blocked;
  if ((pos.board[D7] == BP && PieceOn(pos, D6, BLACK)) ||
      (pos.board[E7] == BP && PieceOn(pos, E6, BLACK)))
    s += p.centre_pawn_blocked;
  if (pos.board[D1] == WQ) s += p.queen_at_home;
  if (pos.board[D8] == BQ) s -= p.queen_at_home;
  return s;
}

int KingPlacement(const Position &pos, ClassicEvalState &eval_state) {
  const int files =
      eval_state.pawn_info.white_files | eval_state.pawn_info.black_files;
  int t = KING_END_BOTH;
  if (files && !(files & 0x0F))
    t = KING_END_KSIDE;
  else if (files && !(files & 0xF0))
    t = KING_END_QSIDE;
  const EvalParams &p = eval_state.params->weights;
  return p.king_end_table[t][pos.king_sq[0]] -
         p.king_end_table[t][pos.king_sq[1]];
}
