// King safety, development, trapped pieces and the late-ending recognisers.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "base/settings.h"
#include "eval/eval.h"

int16_t king_danger[32];
uint8_t attack_weight[128];

// Rows from rank 1 up.
const uint8_t king_base_danger[2][64] = {
    {2, 0, 0, 0, 0, 0, 0, 2,
     2, 1, 1, 1, 1, 1, 1, 2,
     3, 3, 3, 3, 3, 3, 3, 3,
     4, 4, 4, 4, 4, 4, 4, 4,
     4, 4, 4, 4, 4, 4, 4, 4,
     4, 4, 4, 4, 4, 4, 4, 4,
     4, 4, 4, 4, 4, 4, 4, 4,
     4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4,
     4, 4, 4, 4, 4, 4, 4, 4,
     4, 4, 4, 4, 4, 4, 4, 4,
     4, 4, 4, 4, 4, 4, 4, 4,
     4, 4, 4, 4, 4, 4, 4, 4,
     3, 3, 3, 3, 3, 3, 3, 3,
     2, 1, 1, 1, 1, 1, 1, 2,
     2, 0, 0, 0, 0, 0, 0, 2}};

const int shelter_bonus[16] = {0, 1, 2, 3, 4, 6, 7, 8,
                               9, 10, 12, 13, 14, 15, 16, 18};

const int closeness[8] = {32, 32, 20, 14, 9, 5, 2, 0};

namespace {

constexpr int DANGER_SLOPE_A = 2, DANGER_KNEE = 4, DANGER_SLOPE_B = 24,
              DANGER_CAP = 12;

// Squares next to which a king may take its shelter bonus.
constexpr U64 WHITE_SHELTER_SQUARES =
    (1ULL << A1) | (1ULL << B1) | (1ULL << C1) | (1ULL << F1) | (1ULL << G1) |
    (1ULL << H1) | (1ULL << A2) | (1ULL << B2) | (1ULL << C2) | (1ULL << F2) |
    (1ULL << G2) | (1ULL << H2);
constexpr U64 BLACK_SHELTER_SQUARES =
    (1ULL << A8) | (1ULL << B8) | (1ULL << C8) | (1ULL << F8) | (1ULL << G8) |
    (1ULL << H8) | (1ULL << A7) | (1ULL << B7) | (1ULL << C7) | (1ULL << F7) |
    (1ULL << G7) | (1ULL << H7);

inline int EdgeDistance(int sq) {
  int f = File(sq), r = Rank(sq);
  return std::min(std::min(f, 7 - f), std::min(r, 7 - r));
}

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
  U64 sum = (a & M2) + ((a >> 2) & M2) + (b & M2) + ((b >> 2) & M2) +
            (c & M2) + ((c >> 2) & M2);
  sum = (sum & M4) + ((sum >> 4) & M4);
  return int((sum * 0x0101010101010101ULL) >> 56);
#endif
}

// What king safety needs of one side's men: every square they attack apart
// from their king's, and which of them attack a square of the other king's
// zone (its neighbours and the squares beyond its front).
struct SideAttacks {
  U64 squares;   // attacked by the men other than the king
  U64 hitters;   // men, the king included, attacking the enemy king's zone
};

template <int C>
SideAttacks Attacks() {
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
    const U64 reach = BishopAttacks(s);
    r.squares |= reach;
    if (reach & enemy_zone) hitters |= bit_mask[s];
  }
  for (U64 b = pos.bbd[C + 6]; b; b &= b - 1) {
    const int s = std::countr_zero(b);
    const U64 reach = RookAttacks(s);
    r.squares |= reach;
    if (reach & enemy_zone) hitters |= bit_mask[s];
  }
  for (U64 b = pos.bbd[C + 7]; b; b &= b - 1) {
    const int s = std::countr_zero(b);
    const U64 reach = BishopAttacks(s) | RookAttacks(s);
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
int KingValue(U64 front, U64 own_squares, const SideAttacks &theirs) {
  const int k = pos.king_sq[colour >> 3];
  constexpr int enemy = colour ^ 8;
  const U64 own = pos.bbd[colour];
  const U64 near = king_att[k];
  const U64 enemy_squares = theirs.squares | king_att[pos.king_sq[enemy >> 3]];

  // One for each neighbour the enemy attacks, one more where no other man
  // of the king's side guards it, and one more for a front square that
  // holds no man of the king's side.
  const U64 hit = near & enemy_squares;
  int danger = king_base_danger[colour >> 3][k];
  if (hit) danger += PopCount3(hit, hit & ~own_squares, hit & front & ~own);

  // The enemy men that attack the zone, and the sliders standing behind
  // those that attack a front square.
  // Every enemy man attacking a front square is among the hitters already;
  // only an enemy slider that is not, on a line through the square, can
  // add to them from behind.
  U64 attacked = theirs.hitters;
  const U64 behind =
      (pos.bbd[enemy + 5] | pos.bbd[enemy + 6] | pos.bbd[enemy + 7]) & ~attacked;
  for (U64 f = hit & front; f; f &= f - 1) {
    const int z = std::countr_zero(f);
    if (!(behind & queen_rays[z])) continue;
    for (U64 b = AttacksTo(z) & pos.bbd[enemy]; b; b &= b - 1) {
      const int from = std::countr_zero(b);
      const int d = dir_step[from][z];
      if (d) attacked |= XrayAttacker(from, d);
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

  int value = -king_danger[attack_weight[v] + danger];

  const s_pawn &pi = eval_state.pawn_info;
  const int shelter = colour == WHITE ? pi.white_shelter : pi.black_shelter;
  // Shifted by 8 the shelter value is 0, which has no bonus.
  return value +
         shelter_bonus[(shelter >> king_zones.shelter_shift[colour >> 3][k]) & 15];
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
inline bool PieceOn(int sq, int colour) {
  const int c = pos.board[sq];
  return c != 0 && (c & 8) == colour && PieceKind(c) != PAWN;
}

// The set with its ranks mirrored (a square sq goes to sq ^ 56).
constexpr U64 Mirror(U64 set) {
  U64 m = 0;
  for (int r = 0; r < 8; r++) m |= ((set >> (8 * r)) & 0xFF) << (8 * (7 - r));
  return m;
}

// Nearest corner distance of the bishop's colour.
int BishopCornerDistance(int king, int bishop) {
  if (DARK_SQUARES & bit_mask[bishop])
    return std::min(Distance(king, A1), Distance(king, H8));
  return std::min(Distance(king, A8), Distance(king, H1));
}

int CornerDistance(int king) {
  return std::min(std::min(Distance(king, A1), Distance(king, H8)),
                  std::min(Distance(king, A8), Distance(king, H1)));
}

}  // namespace

void InitEvalTables() {
  InitBishopMobility();
  for (int i = 0; i < 32; i++) {
    int v;
    if (i <= DANGER_KNEE)
      v = DANGER_SLOPE_A * i;
    else if (i < DANGER_CAP)
      v = DANGER_SLOPE_B * (i - DANGER_KNEE) + DANGER_SLOPE_A * DANGER_KNEE;
    else
      v = DANGER_SLOPE_B * DANGER_CAP + DANGER_SLOPE_A * DANGER_KNEE;
    king_danger[i] = int16_t(v);
  }
  for (int v = 0; v < 128; v++) {
    const int p = (v & 3) + ((v & 64) ? 1 : 0);
    const int m = (v >> 2) & 7;
    const int queen = (v & 32) ? 1 : 0;
    int w;
    if (v == 0)
      w = 0;
    else if (m == 0)
      w = p == 0 ? 0 : (p >= 2 ? 1 : 0) + queen;
    else
      w = (p >= 1 ? 1 : 0) + (m >= 2 ? 1 : 0) + queen;
    attack_weight[v] = uint8_t(w);
  }
}

int EvalKingSafety() {
  const U64 white_front = king_zones.front[0][pos.king_sq[0]];
  const U64 black_front = king_zones.front[1][pos.king_sq[1]];
  const SideAttacks white = Attacks<WHITE>();
  const SideAttacks black = Attacks<BLACK>();
  int kw = KingValue<WHITE>(white_front, white.squares, black);
  int kb = KingValue<BLACK>(black_front, black.squares, white);
  if (game.computer_side == WHITE)
    kw = (kw * settings.style_weight) >> 6;
  else
    kb = (kb * settings.style_weight) >> 6;
  return kw - kb;
}

int EvalDevelopment(int ply) {
  int s = 0;
  int low, high;
  if (!(pos.castle[ply] & (CASTLE_WK | CASTLE_WQ)) && FileSpan(pos.bbd[WR], low, high)) {
    const int f = File(pos.king_sq[0]);
    if (f > low && f < high) s -= 32;
  }
  if (!(pos.castle[ply] & (CASTLE_BK | CASTLE_BQ)) && FileSpan(pos.bbd[BR], low, high)) {
    const int f = File(pos.king_sq[1]);
    if (f > low && f < high) s += 32;
  }
  if ((pos.board[D2] == WP && PieceOn(D3, WHITE)) ||
      (pos.board[E2] == WP && PieceOn(E3, WHITE)))
    s -= 12;
  if ((pos.board[D7] == BP && PieceOn(D6, BLACK)) ||
      (pos.board[E7] == BP && PieceOn(E6, BLACK)))
    s += 12;
  if (pos.board[D1] == WQ) s += 16;
  if (pos.board[D8] == BQ) s -= 16;
  return s;
}

int EvalTrap() {
  int s = 0;
  // A bishop in the corner behind a pawn it cannot win.
  static constexpr int bishop_sq[4] = {B1, G1, A2, H2};
  static constexpr int pawn_sq[4] = {C2, F2, B3, G3};
  // The squares the patterns need the man on, for a Black man; the White
  // man's are their mirrors.
  constexpr U64 BISHOP_CORNERS =
      (1ULL << B1) | (1ULL << G1) | (1ULL << A2) | (1ULL << H2);
  constexpr U64 KNIGHT_CORNERS =
      (1ULL << A1) | (1ULL << H1) | (1ULL << A2) | (1ULL << H2);
  if (pos.bbd[BB] & BISHOP_CORNERS) {
    for (int i = 0; i < 4; i++)
      if (pos.board[bishop_sq[i]] == BB && pos.board[pawn_sq[i]] == WP &&
          !Threatened(pawn_sq[i]))
        s += 160;
  }
  if (pos.bbd[WB] & Mirror(BISHOP_CORNERS)) {
    for (int i = 0; i < 4; i++)
      if (pos.board[bishop_sq[i] ^ 56] == WB && pos.board[pawn_sq[i] ^ 56] == BP &&
          !Threatened(pawn_sq[i] ^ 56))
        s -= 160;
  }
  // A knight in the corner whose way out is covered.
  if (pos.bbd[BN] & KNIGHT_CORNERS) {
    if (pos.board[A1] == BN && (pos.board[A2] == WP || pos.board[C2] == WP) &&
        SquareAttacked(C2, WHITE))
      s += 120;
    if (pos.board[H1] == BN && (pos.board[F2] == WP || pos.board[H2] == WP) &&
        SquareAttacked(F2, WHITE))
      s += 120;
    if (pos.board[A2] == BN && pos.board[B2] == WP &&
        (pos.board[A3] == WP || pos.board[C3] == WP))
      s += 120;
    if (pos.board[H2] == BN && pos.board[G2] == WP &&
        (pos.board[F3] == WP || pos.board[H3] == WP))
      s += 120;
  }
  if (pos.bbd[WN] & Mirror(KNIGHT_CORNERS)) {
    if (pos.board[A8] == WN && (pos.board[A7] == BP || pos.board[C7] == BP) &&
        SquareAttacked(C7, BLACK))
      s -= 120;
    if (pos.board[H8] == WN && (pos.board[F7] == BP || pos.board[H7] == BP) &&
        SquareAttacked(F7, BLACK))
      s -= 120;
    if (pos.board[A7] == WN && pos.board[B7] == BP &&
        (pos.board[A6] == BP || pos.board[C6] == BP))
      s -= 120;
    if (pos.board[H7] == WN && pos.board[G7] == BP &&
        (pos.board[F6] == BP || pos.board[H6] == BP))
      s -= 120;
  }
  return s;
}

namespace {

// One man of each kind in a material signature: two bits per kind and
// colour, White's field below Black's.
constexpr int SIG_WP = 1, SIG_BP = 4, SIG_WN = 16, SIG_BN = 64, SIG_WB = 256,
              SIG_BB = 1024, SIG_WR = 4096, SIG_BR = 16384, SIG_WQ = 65536,
              SIG_BQ = 262144;

}  // namespace

int MaterialSignature() {
  return SIG_WP * pos.piece_count[WP] + SIG_WN * pos.piece_count[WN] +
         SIG_WB * pos.piece_count[WB] + SIG_WR * pos.piece_count[WR] +
         SIG_WQ * pos.piece_count[WQ] + SIG_BP * pos.piece_count[BP] +
         SIG_BN * pos.piece_count[BN] + SIG_BB * pos.piece_count[BB] +
         SIG_BR * pos.piece_count[BR] + SIG_BQ * pos.piece_count[BQ];
}

int EvalEnding() {
  const int wk = pos.king_sq[0], bk = pos.king_sq[1];
  const int kings = closeness[Distance(wk, bk)];
  // Counts of four or more carry into the next field, so a signature may name
  // a man that is absent; FirstSquare keeps every square on the board.
  switch (MaterialSignature()) {
    // Pawns alone: one to three for one side.
    case SIG_WP: case 2 * SIG_WP: case 3 * SIG_WP:
      return PawnEndingWin(WHITE);
    case SIG_BP: case 2 * SIG_BP: case 3 * SIG_BP:
      return -PawnEndingWin(BLACK);
    // Bishop and knight: drive the king to a corner of the bishop's colour.
    case SIG_WB + SIG_WN: {
      const int n = FirstSquare(pos.bbd[WN]), b = FirstSquare(pos.bbd[WB]);
      return closeness[Distance(wk, n)] + 400 -
             24 * BishopCornerDistance(bk, b) - 32 * EdgeDistance(bk) +
             3 * kings;
    }
    case SIG_BB + SIG_BN: {
      const int n = FirstSquare(pos.bbd[BN]), b = FirstSquare(pos.bbd[BB]);
      return -(closeness[Distance(bk, n)] + 400 -
               24 * BishopCornerDistance(wk, b) - 32 * EdgeDistance(wk) +
               3 * kings);
    }
    // Two bishops: drive the king to the edge and a corner.
    case 2 * SIG_WB:
      return 400 - 24 * EdgeDistance(bk) + 2 * kings - 16 * CornerDistance(bk);
    case 2 * SIG_BB:
      return -(400 - 24 * EdgeDistance(wk) + 2 * kings -
               16 * CornerDistance(wk));
    // Rook or queen against the bare king, queen against rook: kings close.
    case SIG_WR: case SIG_WQ: case SIG_WQ + SIG_BR:
      return kings;
    case SIG_BR: case SIG_BQ: case SIG_BQ + SIG_WR:
      return -kings;
    // Knight and pawn against pawn: knight to the enemy pawn, king to its own.
    case SIG_WN + SIG_WP + SIG_BP:
      return closeness[Distance(FirstSquare(pos.bbd[WN]),
                                FirstSquare(pos.bbd[BP]))] +
             closeness[Distance(wk, FirstSquare(pos.bbd[WP]))];
    case SIG_BN + SIG_BP + SIG_WP:
      return -closeness[Distance(FirstSquare(pos.bbd[BN]),
                                 FirstSquare(pos.bbd[WP]))] -
             closeness[Distance(bk, FirstSquare(pos.bbd[BP]))];
    default:
      return 0;
  }
}
