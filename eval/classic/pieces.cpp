// The piece terms: square tables, outposts and mobility of knights,
// bishops, rooks and queens, majors on the 7th rank, and trapped bishops and
// knights.
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

#include "eval/classic/classic.h"
#include "eval/classic/params.h"
#include "eval/classic/pieces.h"
#include "position/attacks.h"
#include "position/see.h"

namespace {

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
int KnightTerm(const Position &pos, int q, int half) {
  const int rel = c ? q ^ 56 : q;
  int s = eval_params.knight_table[half][rel];
  const int o = eval_params.knight_outpost[rel];
  constexpr int enemy_pawn = c ? WP : BP;
  if (o == 0 || (ahead.sides[c][q] & pos.bbd[enemy_pawn])) return c ? -s : s;
  s += o;
  // Own pawns diagonally behind q.
  const U64 defenders = pawn_att[c ? WHITE : BLACK][q] & pos.bbd[c ? BP : WP];
  if (defenders) {
    s += o;
    if (PopCount(defenders) == 2 && !(ahead.file[c][q] & pos.bbd[enemy_pawn])) {
      s += eval_params.outpost_two_defenders * o;
    } else {
      const U64 colour_squares =
          (DARK_SQUARES & bit_mask[q]) ? DARK_SQUARES : ~DARK_SQUARES;
      constexpr int en = c ? WN : BN, eb = c ? WB : BB;
      if (!pos.bbd[en] && !(pos.bbd[eb] & colour_squares)) s += o;
    }
  }
  if ((rel == D6 || rel == E6) && pos.board[c ? q - 8 : q + 8] == enemy_pawn)
    s += eval_params.knight_blocks_pawn;
  return c ? -s : s;
}

// The bishop mobility term, bishop_mobility by the OR of the line counts of the
// two diagonals, by square and magic index: one block per square, indexed like
// the square's block of bishop attack sets.
int16_t bishop_mobility[BISHOP_MAGIC_ENTRIES];
const int16_t *bishop_mobility_block[64];

template <int c>
int BishopTerm(const Position &pos, int q, int half) {
  const int mobility =
      bishop_mobility_block[q][MagicIndex(bishop_magic[q], Occupancy(pos))];
  const int s = eval_params.bishop_table[half][c ? q ^ 56 : q] + mobility;
  return c ? -s : s;
}

// Rooks and queens on the 7th rank against a king on the 8th or pawns on
// the 7th, more when doubled along the rank; White's view.
template <int c>
int SeventhRank(const Position &pos) {
  const U64 seventh = rank_mask[c ? 1 : 6];
  const U64 majors = pos.bbd[c ? BQ : WQ] | pos.bbd[c ? BR : WR];
  if (!(majors & seventh)) return 0;
  const int enemy_king = pos.king_sq[c ^ 1];
  constexpr int their_back = c ? 0 : 7;
  const U64 their_pawns_7th = pos.bbd[c ? WP : BP] & seventh;
  if (Rank(enemy_king) != their_back && !their_pawns_7th) return 0;
  int s = 0;
  for (U64 b = majors & seventh; b; b &= b - 1) {
    s += eval_params.seventh_rank;
    if (RankAttacks(pos, std::countr_zero(b)) & majors)
      s += eval_params.seventh_rank_doubled;
  }
  return c ? -s : s;
}

// phase: game_phase; own_files, their_files: the pawn files of the rook's
// side and of the other.
template <int c>
int RookTerm(const Position &pos, ClassicEvalState &eval_state, int q,
             int phase, int half, int own_files, int their_files) {
  const int rel = c ? q ^ 56 : q;
  const int f = File(q);
  int s = eval_params.rook_table[half][rel];
  if (phase >= PHASE_MIDDLE)
    s += eval_params.rook_rank_mobility[mob_rank[q][RankIndex(pos, q)]];
  if (own_files & (1 << f)) {
    if ((eval_state.pawn_info.passed_files & (1 << f)) &&
        (ahead.file[c][q] & pos.bbd[c ? BP : WP]))
      s += eval_params.rook_behind_passer;
  } else {
    s += eval_params.rook_half_open;
    if (!(their_files & (1 << f))) {
      s += eval_params.rook_open;
      // A rook attacks along its rank and file only.
      if (RookAttacks(pos, q) & pos.bbd[c ? BR : WR])
        s += eval_params.rook_open_doubled;
    }
  }
  return c ? -s : s;
}

template <int c>
int QueenTerm(const Position &pos, int q, int phase, int half) {
  int s = eval_params.queen_table[half][c ? q ^ 56 : q];
  if (phase == PHASE_ENDING)
    s += eval_params.queen_mobility[mob_rank[q][RankIndex(pos, q)] |
                                    mob_file[q][FileIndex(pos, q)] |
                                    mob_a1h8[q][A1H8Index(pos, q)] |
                                    mob_a8h1[q][A8H1Index(pos, q)]];
  return c ? -s : s;
}

// The set with its ranks mirrored (a square sq goes to sq ^ 56).
constexpr U64 Mirror(U64 set) {
  U64 m = 0;
  for (int r = 0; r < 8; r++) m |= ((set >> (8 * r)) & 0xFF) << (8 * (7 - r));
  return m;
}

}  // namespace

int PieceTerms(const Position &pos, ClassicEvalState &eval_state) {
  const int phase = eval_state.game_phase;
  const int half = HalfOf(phase);
  const int white_files = eval_state.pawn_info.white_files;
  const int black_files = eval_state.pawn_info.black_files;
  int s = 0;
  for (U64 b = pos.bbd[WN]; b; b &= b - 1)
    s += KnightTerm<0>(pos, std::countr_zero(b), half);
  for (U64 b = pos.bbd[BN]; b; b &= b - 1)
    s += KnightTerm<1>(pos, std::countr_zero(b), half);
  for (U64 b = pos.bbd[WB]; b; b &= b - 1)
    s += BishopTerm<0>(pos, std::countr_zero(b), half);
  for (U64 b = pos.bbd[BB]; b; b &= b - 1)
    s += BishopTerm<1>(pos, std::countr_zero(b), half);
  for (U64 b = pos.bbd[WR]; b; b &= b - 1)
    s += RookTerm<0>(pos, eval_state, std::countr_zero(b), phase, half,
                     white_files, black_files);
  for (U64 b = pos.bbd[BR]; b; b &= b - 1)
    s += RookTerm<1>(pos, eval_state, std::countr_zero(b), phase, half,
                     black_files, white_files);
  for (U64 b = pos.bbd[WQ]; b; b &= b - 1)
    s += QueenTerm<0>(pos, std::countr_zero(b), phase, half);
  for (U64 b = pos.bbd[BQ]; b; b &= b - 1)
    s += QueenTerm<1>(pos, std::countr_zero(b), phase, half);
  return s + SeventhRank<0>(pos) + SeventhRank<1>(pos);
}

void InitBishopMobility() {
  int used = 0;
  for (int sq = 0; sq < 64; sq++) {
    const SliderMagic &m = bishop_magic[sq];
    assert(used + (1 << (64 - m.shift)) <= BISHOP_MAGIC_ENTRIES);
    int16_t *block = bishop_mobility + used;
    bishop_mobility_block[sq] = block;
    used += 1 << (64 - m.shift);
    // Every occupancy of the lines inside the board edges.
    U64 occ = 0;
    do {
      const int lines =
          mob_a1h8[sq][A1H8Index(sq, occ)] | mob_a8h1[sq][A8H1Index(sq, occ)];
      block[MagicIndex(m, occ)] = int16_t(eval_params.bishop_mobility[lines]);
      occ = (occ - m.mask) & m.mask;
    } while (occ);
  }
}

int EvalTrap(const Position &pos) {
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
          !Threatened(pos, pawn_sq[i]))
        s += eval_params.trapped_bishop;
  }
  if (pos.bbd[WB] & Mirror(BISHOP_CORNERS)) {
    for (int i = 0; i < 4; i++)
      if (pos.board[bishop_sq[i] ^ 56] == WB &&
          pos.board[pawn_sq[i] ^ 56] == BP && !Threatened(pos, pawn_sq[i] ^ 56))
        s -= eval_params.trapped_bishop;
  }
  // A knight in the corner whose way out is covered.
  if (pos.bbd[BN] & KNIGHT_CORNERS) {
    if (pos.board[A1] == BN && (pos.board[A2] == WP || pos.board[C2] == WP) &&
        SquareAttacked(pos, C2, WHITE))
      s += eval_params.trapped_knight;
    if (pos.board[H1] == BN && (pos.board[F2] == WP || pos.board[H2] == WP) &&
        SquareAttacked(pos, F2, WHITE))
      s += eval_params.trapped_knight;
    if (pos.board[A2] == BN && pos.board[B2] == WP &&
        (pos.board[A3] == WP || pos.board[C3] == WP))
      s += eval_params.trapped_knight;
    if (pos.board[H2] == BN && pos.board[G2] == WP &&
        (pos.board[F3] == WP || pos.board[H3] == WP))
      s += eval_params.trapped_knight;
  }
  if (pos.bbd[WN] & Mirror(KNIGHT_CORNERS)) {
    if (pos.board[A8] == WN && (pos.board[A7] == BP || pos.board[C7] == BP) &&
        SquareAttacked(pos, C7, BLACK))
      s -= eval_params.trapped_knight;
    if (pos.board[H8] == WN && (pos.board[F7] == BP || pos.board[H7] == BP) &&
        SquareAttacked(pos, F7, BLACK))
      s -= eval_params.trapped_knight;
    if (pos.board[A7] == WN && pos.board[B7] == BP &&
        (pos.board[A6] == BP || pos.board[C6] == BP))
      s -= eval_params.trapped_knight;
    if (pos.board[H7] == WN && pos.board[G7] == BP &&
        (pos.board[F6] == BP || pos.board[H6] == BP))
      s -= eval_params.trapped_knight;
  }
  return s;
}
