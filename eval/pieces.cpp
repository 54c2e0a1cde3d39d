// The piece terms: square tables, outposts and mobility of knights,
// bishops, rooks and queens, majors on the 7th rank, and trapped bishops and
// knights.
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

#include "eval/eval.h"
#include "eval/pieces.h"
#include "position/attacks.h"
#include "position/see.h"

// ---- Weights ----

// Square tables, rows from rank 1 up.
const int knight_table[64] = {
    -12, -10,  -6,  -4,  -4,  -6, -12, -12,
     -8,   2,   2,   4,   2,   2,   2,  -8,
     -8,   5,   8,   7,   7,   8,   5,  -8,
     -3,   3,   6,   8,   8,   3,   3,  -3,
     -3,   4,   8,  12,  12,   4,   4,  -3,
     -4,   6,  10,  16,  16,   6,   6,  -4,
     -8,   4,   5,   5,   5,   4,   4,  -8,
    -12,  -8,  -3,   2,   2,  -3,  -8, -12
};

// Knight outposts: counted once on the square, once more when an own pawn
// defends it, and more again as below.
const int knight_outpost[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   4,   4,   0,   0,   0,
      0,   0,   6,  10,  10,   6,   0,   0,
      0,   4,   8,  12,  12,   8,   4,   0,
      0,   0,   4,   8,   8,   4,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0
};

const int bishop_table[64] = {
     -6,  -6, -12,  -4,  -4, -12,  -6,  -6,
     -6,   6,  -2,   0,   4,  -2,   6,  -6,
     -4,   1,   6,  -2,  -2,   6,  -1,  -5,
     -3,   0,   6,   6,   6,   4,   0,  -4,
     -4,   6,   6,   6,   6,   6,   6,  -4,
     -5,  -1,   6,   8,   8,   6,  -1,  -5,
    -12,  -2,  -1,   0,   0,  -1,  -2, -12,
    -12, -12,  -5,  -4,  -4,  -5, -12, -12
};

const int rook_table[64] = {
      0,   2,   5,   8,   8,   5,   2,   0,
      0,   1,   4,   6,   6,   4,   1,   0,
      0,   1,   4,   6,   6,   4,   1,   0,
      0,   1,   4,   6,   6,   4,   1,   0,
      0,   1,   4,   6,   6,   4,   1,   0,
      0,   1,   4,   6,   6,   4,   1,   0,
      4,   5,   6,   8,   8,   6,   5,   4,
      4,   4,   6,   6,   6,   6,   4,   4
};

const int queen_table[64] = {
     -8,  -7,  -6,  -4,  -4,  -6,  -7,  -8,
     -7,  -2,   6,   2,   2,   2,  -2,  -7,
     -6,   2,   3,   4,   4,   9,   2,  -6,
     -4,   2,   4,   8,   8,   4,   2,  -4,
     -4,   2,   4,   8,   8,   4,   2,  -4,
     -6,   2,   3,   4,   4,   3,   2,  -6,
    -12,  -2,   2,   2,   2,   2,  -2, -12,
     -8,  -7,  -6,  -4,  -4,  -6,  -7,  -8
};

namespace {

// Knights.
// Times the outpost counts again when two pawns defend it and no enemy
// pawn stands ahead on its file (else once again when no enemy knight or
// bishop of the square's colour can take it).
constexpr int OUTPOST_TWO_DEFENDERS = 2;
// A knight on d6 or e6 (d3 or e3 for Black) blocking an enemy pawn.
constexpr int KNIGHT_BLOCKS_PAWN = 9;

// Bishops: mobility bonus per line count of the two diagonals.
constexpr int BISHOP_MOBILITY = 3;

// Rooks.
// Per unit of rank mobility, middle game and endings only.
constexpr int ROOK_RANK_MOBILITY = 2;
// Behind an own passed pawn on its file.
constexpr int ROOK_BEHIND_PASSER = 32;
// On a file without own pawns.
constexpr int ROOK_HALF_OPEN = 4;
// On a file without pawns: this much more.
constexpr int ROOK_OPEN = 12;
// On an open file with another own rook on it: this much more.
constexpr int ROOK_OPEN_DOUBLED = 8;

// Rooks and queens on the 7th rank, each; more when doubled along it.
constexpr int SEVENTH_RANK = 24;
constexpr int SEVENTH_RANK_DOUBLED = 12;

// Trapped minor pieces.
constexpr int TRAPPED_BISHOP = 160;
constexpr int TRAPPED_KNIGHT = 120;

// Squares ahead of sq for colour (0 White, 1 Black) on its own file, and on
// the two neighbouring files.
struct AheadMasks {
  std::array<std::array<U64, 64>, 2> file{};
  std::array<std::array<U64, 64>, 2> sides{};
};

constexpr AheadMasks MakeAheadMasks() {
  AheadMasks m;
  for (int sq = 0; sq < 64; sq++) {
    const int f = sq & 7, r = sq >> 3;
    U64 up = 0, down = 0;
    for (int rr = r + 1; rr < 8; rr++) up |= U64(0xFF) << (rr * 8);
    for (int rr = 0; rr < r; rr++) down |= U64(0xFF) << (rr * 8);
    U64 own = FILE_A << f, near = 0;
    if (f > 0) near |= FILE_A << (f - 1);
    if (f < 7) near |= FILE_A << (f + 1);
    m.file[0][sq] = own & up;
    m.file[1][sq] = own & down;
    m.sides[0][sq] = near & up;
    m.sides[1][sq] = near & down;
  }
  return m;
}

constexpr AheadMasks ahead = MakeAheadMasks();

// Knight on q for colour c (0 White, 1 Black); White's view of the value.
template <int c>
int KnightTerm(int q) {
  const int rel = c ? q ^ 56 : q;
  int s = knight_table[rel];
  const int o = knight_outpost[rel];
  constexpr int enemy_pawn = c ? WP : BP;
  if (o == 0 || (ahead.sides[c][q] & pos.bbd[enemy_pawn])) return c ? -s : s;
  s += o;
  // Own pawns diagonally behind q.
  const U64 defenders = pawn_att[c ? WHITE : BLACK][q] & pos.bbd[c ? BP : WP];
  if (defenders) {
    s += o;
    if (PopCount(defenders) == 2 &&
        !(ahead.file[c][q] & pos.bbd[enemy_pawn])) {
      s += OUTPOST_TWO_DEFENDERS * o;
    } else {
      const U64 colour_squares =
          (DARK_SQUARES & bit_mask[q]) ? DARK_SQUARES : ~DARK_SQUARES;
      constexpr int en = c ? WN : BN, eb = c ? WB : BB;
      if (!pos.bbd[en] && !(pos.bbd[eb] & colour_squares)) s += o;
    }
  }
  if ((rel == D6 || rel == E6) && pos.board[c ? q - 8 : q + 8] == enemy_pawn)
    s += KNIGHT_BLOCKS_PAWN;
  return c ? -s : s;
}

// The bishop mobility term, BISHOP_MOBILITY x the OR of the line counts of the two
// diagonals, by square and magic index: one block per square, indexed like
// the square's block of bishop attack sets.
uint8_t bishop_mobility[BISHOP_MAGIC_ENTRIES];
const uint8_t *bishop_mobility_block[64];

template <int c>
int BishopTerm(int q) {
  const int mobility =
      bishop_mobility_block[q][MagicIndex(bishop_magic[q], Occupancy())];
  const int s = bishop_table[c ? q ^ 56 : q] + mobility;
  return c ? -s : s;
}

// Rooks and queens on the 7th rank against a king on the 8th or pawns on
// the 7th, more when doubled along the rank; White's view.
template <int c>
int SeventhRank() {
  const U64 seventh = rank_mask[c ? 1 : 6];
  const U64 majors = pos.bbd[c ? BQ : WQ] | pos.bbd[c ? BR : WR];
  if (!(majors & seventh)) return 0;
  const int enemy_king = pos.king_sq[c ^ 1];
  constexpr int their_back = c ? 0 : 7;
  const U64 their_pawns_7th = pos.bbd[c ? WP : BP] & seventh;
  if (Rank(enemy_king) != their_back && !their_pawns_7th) return 0;
  int s = 0;
  for (U64 b = majors & seventh; b; b &= b - 1) {
    s += SEVENTH_RANK;
    if (RankAttacks(std::countr_zero(b)) & majors) s += SEVENTH_RANK_DOUBLED;
  }
  return c ? -s : s;
}

// phase: game_phase; own_files, their_files: the pawn files of the rook's
// side and of the other.
template <int c>
int RookTerm(int q, int phase, int own_files, int their_files) {
  const int rel = c ? q ^ 56 : q;
  const int f = File(q);
  int s = rook_table[rel];
  if (phase >= PHASE_MIDDLE) s += ROOK_RANK_MOBILITY * mob_rank[q][RankIndex(q)];
  if (own_files & (1 << f)) {
    if ((eval_state.pawn_info.passed_files & (1 << f)) &&
        (ahead.file[c][q] & pos.bbd[c ? BP : WP]))
      s += ROOK_BEHIND_PASSER;
  } else {
    s += ROOK_HALF_OPEN;
    if (!(their_files & (1 << f))) {
      s += ROOK_OPEN;
      // A rook attacks along its rank and file only.
      if (RookAttacks(q) & pos.bbd[c ? BR : WR]) s += ROOK_OPEN_DOUBLED;
    }
  }
  return c ? -s : s;
}

template <int c>
int QueenTerm(int q, int phase) {
  int s = queen_table[c ? q ^ 56 : q];
  if (phase == PHASE_ENDING)
    s += mob_rank[q][RankIndex(q)] | mob_file[q][FileIndex(q)] |
         mob_a1h8[q][A1H8Index(q)] | mob_a8h1[q][A8H1Index(q)];
  return c ? -s : s;
}

// The set with its ranks mirrored (a square sq goes to sq ^ 56).
constexpr U64 Mirror(U64 set) {
  U64 m = 0;
  for (int r = 0; r < 8; r++) m |= ((set >> (8 * r)) & 0xFF) << (8 * (7 - r));
  return m;
}

}  // namespace

int PieceTerms() {
  const int phase = eval_state.game_phase;
  const int white_files = eval_state.pawn_info.white_files;
  const int black_files = eval_state.pawn_info.black_files;
  int s = 0;
  for (U64 b = pos.bbd[WN]; b; b &= b - 1) s += KnightTerm<0>(std::countr_zero(b));
  for (U64 b = pos.bbd[BN]; b; b &= b - 1) s += KnightTerm<1>(std::countr_zero(b));
  for (U64 b = pos.bbd[WB]; b; b &= b - 1) s += BishopTerm<0>(std::countr_zero(b));
  for (U64 b = pos.bbd[BB]; b; b &= b - 1) s += BishopTerm<1>(std::countr_zero(b));
  for (U64 b = pos.bbd[WR]; b; b &= b - 1)
    s += RookTerm<0>(std::countr_zero(b), phase, white_files, black_files);
  for (U64 b = pos.bbd[BR]; b; b &= b - 1)
    s += RookTerm<1>(std::countr_zero(b), phase, black_files, white_files);
  for (U64 b = pos.bbd[WQ]; b; b &= b - 1)
    s += QueenTerm<0>(std::countr_zero(b), phase);
  for (U64 b = pos.bbd[BQ]; b; b &= b - 1)
    s += QueenTerm<1>(std::countr_zero(b), phase);
  return s + SeventhRank<0>() + SeventhRank<1>();
}

void InitBishopMobility() {
  int used = 0;
  for (int sq = 0; sq < 64; sq++) {
    const SliderMagic &m = bishop_magic[sq];
    assert(used + (1 << (64 - m.shift)) <= BISHOP_MAGIC_ENTRIES);
    uint8_t *block = bishop_mobility + used;
    bishop_mobility_block[sq] = block;
    used += 1 << (64 - m.shift);
    // Every occupancy of the lines inside the board edges.
    U64 occ = 0;
    do {
      const int lines =
          mob_a1h8[sq][A1H8Index(sq, occ)] | mob_a8h1[sq][A8H1Index(sq, occ)];
      block[MagicIndex(m, occ)] = uint8_t(BISHOP_MOBILITY * lines);
      occ = (occ - m.mask) & m.mask;
    } while (occ);
  }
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
        s += TRAPPED_BISHOP;
  }
  if (pos.bbd[WB] & Mirror(BISHOP_CORNERS)) {
    for (int i = 0; i < 4; i++)
      if (pos.board[bishop_sq[i] ^ 56] == WB && pos.board[pawn_sq[i] ^ 56] == BP &&
          !Threatened(pawn_sq[i] ^ 56))
        s -= TRAPPED_BISHOP;
  }
  // A knight in the corner whose way out is covered.
  if (pos.bbd[BN] & KNIGHT_CORNERS) {
    if (pos.board[A1] == BN && (pos.board[A2] == WP || pos.board[C2] == WP) &&
        SquareAttacked(C2, WHITE))
      s += TRAPPED_KNIGHT;
    if (pos.board[H1] == BN && (pos.board[F2] == WP || pos.board[H2] == WP) &&
        SquareAttacked(F2, WHITE))
      s += TRAPPED_KNIGHT;
    if (pos.board[A2] == BN && pos.board[B2] == WP &&
        (pos.board[A3] == WP || pos.board[C3] == WP))
      s += TRAPPED_KNIGHT;
    if (pos.board[H2] == BN && pos.board[G2] == WP &&
        (pos.board[F3] == WP || pos.board[H3] == WP))
      s += TRAPPED_KNIGHT;
  }
  if (pos.bbd[WN] & Mirror(KNIGHT_CORNERS)) {
    if (pos.board[A8] == WN && (pos.board[A7] == BP || pos.board[C7] == BP) &&
        SquareAttacked(C7, BLACK))
      s -= TRAPPED_KNIGHT;
    if (pos.board[H8] == WN && (pos.board[F7] == BP || pos.board[H7] == BP) &&
        SquareAttacked(F7, BLACK))
      s -= TRAPPED_KNIGHT;
    if (pos.board[A7] == WN && pos.board[B7] == BP &&
        (pos.board[A6] == BP || pos.board[C6] == BP))
      s -= TRAPPED_KNIGHT;
    if (pos.board[H7] == WN && pos.board[G7] == BP &&
        (pos.board[F6] == BP || pos.board[H6] == BP))
      s -= TRAPPED_KNIGHT;
  }
  return s;
}
