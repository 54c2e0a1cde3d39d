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

// Runs at compile time. Ahead means higher ranks for White and lower ranks for Black, and the
// square's own rank belongs to neither. For sq 28 (e4), file[0] holds 36, 44, 52 and 60, and
// file[1] holds 20, 12 and 4.
constexpr AheadMasks MakeAheadMasks() {
  AheadMasks m;
  for (int sq = 0; sq < 64; sq++) {
    const int f = sq & 7, r = sq >> 3;
    U64 up = 0, down = 0;
    for (int rr = r + 1; rr < 8; rr++) up |= U64(0xFF) << (rr * 8);
    for (int rr = 0; rr < r; rr++) down |= U64(0xFF) << (rr * 8);
    U64 own = FILE_A << f, near = 0;
    // The edge files have one neighbour. Without these tests file 0 would shift by a negative
    // count, and file 7 would shift by 8 and wrap onto file a one rank up.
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

// The square tables of PieceWeights by kind.
enum { KNIGHT, BISHOP, ROOK, QUEEN };

// Knight on q for colour c (0 White, 1 Black); White's view of the value.
template <int c>
int KnightTerm(const Position &pos, int q, const EvalParams &p,
               const PieceWeights &w) {
  const int s = w.square[c][KNIGHT][q];
  // The outpost value is unsigned for both colours, while the square value already carries White's
  // view. So the bonus grows in the knight's own view and takes its sign in the return.
  const int o = w.outpost[c][q];
  constexpr int enemy_pawn = c ? WP : BP;
  // An enemy pawn ahead on a neighbouring file could still advance and attack the knight, so no
  // bonus below applies, the one for blocking a pawn included.
  if (o == 0 || (ahead.sides[c][q] & pos.bbd[enemy_pawn])) return s;
  int bonus = o;
  // Own pawns diagonally behind q.
  const U64 defenders = pawn_att[c ? WHITE : BLACK][q] & pos.bbd[c ? BP : WP];
  if (defenders) {
    bonus += o;
    // With o = 10 and a weight of 2, two defenders and no enemy pawn ahead on the file give 10 +
    // 10 + 20 = 40. One defender, or two with such a pawn, can reach 30 through the other branch.
    if (PopCount(defenders) == 2 && !(ahead.file[c][q] & pos.bbd[enemy_pawn])) {
      bonus += p.outpost_two_defenders * o;
    } else {
      const U64 colour_squares =
          (DARK_SQUARES & bit_mask[q]) ? DARK_SQUARES : ~DARK_SQUARES;
      constexpr int en = c ? WN : BN, eb = c ? WB : BB;
      // Pays when the enemy has no minor piece that could take the knight: no knights at all, and
      // no bishop on the colour of q.
      if (!pos.bbd[en] && !(pos.bbd[eb] & colour_squares)) bonus += o;
    }
  }
  const int rel = c ? q ^ 56 : q;
  // The enemy pawn directly ahead still stands on its starting square, d7 or e7 for a White
  // knight, and cannot move while the knight stays.
  if ((rel == D6 || rel == E6) && pos.board[c ? q - 8 : q + 8] == enemy_pawn)
    bonus += p.knight_blocks_pawn;
  return s + (c ? -bonus : bonus);
}

template <int c>
int BishopTerm(const Position &pos, int q, const ClassicParams &params,
               const PieceWeights &w) {
  // One lookup replaces counting along both diagonals. The block comes from BuildBishopMobility
  // and must be indexed by the same magic here. Its values are unsigned, so the colour is applied
  // below.
  const int mobility =
      params.bishop_block[q][MagicIndex(bishop_magic[q], Occupancy(pos))];
  return w.square[c][BISHOP][q] + (c ? -mobility : mobility);
}

// Rooks and queens on the 7th rank against a king on the 8th or pawns on
// the 7th, more when doubled along the rank; White's view.
template <int c>
int SeventhRank(const Position &pos, const EvalParams &p) {
  const U64 seventh = rank_mask[c ? 1 : 6];
  const U64 majors = pos.bbd[c ? BQ : WQ] | pos.bbd[c ? BR : WR];
  if (!(majors & seventh)) return 0;
  const int enemy_king = pos.king_sq[c ^ 1];
  constexpr int their_back = c ? 0 : 7;
  const U64 their_pawns_7th = pos.bbd[c ? WP : BP] & seventh;
  if (Rank(enemy_king) != their_back && !their_pawns_7th) return 0;
  int s = 0;
  // Two majors that see each other along the rank both earn the doubled bonus: with weights 24 and
  // 12 the pair scores 72.
  for (U64 b = majors & seventh; b; b &= b - 1) {
    s += p.seventh_rank;
    if (RankAttacks(pos, std::countr_zero(b)) & majors)
      s += p.seventh_rank_doubled;
  }
  return c ? -s : s;
}

// phase: game_phase; own_files, their_files: the pawn files of the rook's
// side and of the other.
template <int c>
int RookTerm(const Position &pos, ClassicEvalState &eval_state, int q,
             int phase, const PieceWeights &w, int own_files, int their_files) {
  const int f = File(q);
  int s = w.square[c][ROOK][q];
  if (phase >= PHASE_MIDDLE)
    s += w.rook_mobility[c][mob_rank[q][RankIndex(pos, q)]];
  if (own_files & (1 << f)) {
    // The own pawn must be ahead of the rook, so a rook standing in front of its passer gets no
    // file term.
    if ((eval_state.pawn_info.passed_files & (1 << f)) &&
        (ahead.file[c][q] & pos.bbd[c ? BP : WP]))
      s += w.rook_file[c][ROOK_BEHIND_PASSER];
    return s;
  }
  // From here the rook's file has no own pawn. Exactly one rook_file entry is added, because
  // BuildPieceWeights already sums the smaller bonuses into the larger ones.
  int k = ROOK_HALF_OPEN;
  if (!(their_files & (1 << f))) {
    // A rook attacks along its rank and file only.
    k = (RookAttacks(pos, q) & pos.bbd[c ? BR : WR]) ? ROOK_OPEN_DOUBLED
                                                     : ROOK_OPEN;
  }
  return s + w.rook_file[c][k];
}

template <int c>
int QueenTerm(const Position &pos, int q, int phase, const PieceWeights &w) {
  int s = w.square[c][QUEEN][q];
  // The line counts are ORed, not added, so the index stays below 8 as long as each count does: 3
  // and 4 give 7, 5 and 1 give 5.
  if (phase == PHASE_ENDING)
    s += w.queen_mobility[c][mob_rank[q][RankIndex(pos, q)] |
                             mob_file[q][FileIndex(pos, q)] |
                             mob_a1h8[q][A1H8Index(pos, q)] |
                             mob_a8h1[q][A8H1Index(pos, q)]];
  return s;
}

// The set with its ranks mirrored (a square sq goes to sq ^ 56).
constexpr U64 Mirror(U64 set) {
  U64 m = 0;
  for (int r = 0; r < 8; r++) m |= ((set >> (8 * r)) & 0xFF) << (8 * (7 - r));
  return m;
}

}  // namespace

// game_phase and pawn_info must be set for this position before the call. Each term is already in
// White's view, so both colours are simply added. The loops visit each man by clearing the lowest
// set bit.
int PieceTerms(const Position &pos, ClassicEvalState &eval_state) {
  const ClassicParams &params = *eval_state.params;
  const EvalParams &p = params.weights;
  const int phase = eval_state.game_phase;
  const PieceWeights &w = *params.phase_weights[phase];
  const int white_files = eval_state.pawn_info.white_files;
  const int black_files = eval_state.pawn_info.black_files;
  int s = 0;
  for (U64 b = pos.bbd[WN]; b; b &= b - 1)
    s += KnightTerm<0>(pos, std::countr_zero(b), p, w);
  for (U64 b = pos.bbd[BN]; b; b &= b - 1)
    s += KnightTerm<1>(pos, std::countr_zero(b), p, w);
  for (U64 b = pos.bbd[WB]; b; b &= b - 1)
    s += BishopTerm<0>(pos, std::countr_zero(b), params, w);
  for (U64 b = pos.bbd[BB]; b; b &= b - 1)
    s += BishopTerm<1>(pos, std::countr_zero(b), params, w);
  for (U64 b = pos.bbd[WR]; b; b &= b - 1)
    s += RookTerm<0>(pos, eval_state, std::countr_zero(b), phase, w,
                     white_files, black_files);
  for (U64 b = pos.bbd[BR]; b; b &= b - 1)
    s += RookTerm<1>(pos, eval_state, std::countr_zero(b), phase, w,
                     black_files, white_files);
  for (U64 b = pos.bbd[WQ]; b; b &= b - 1)
    s += QueenTerm<0>(pos, std::countr_zero(b), phase, w);
  for (U64 b = pos.bbd[BQ]; b; b &= b - 1)
    s += QueenTerm<1>(pos, std::countr_zero(b), phase, w);
  return s + SeventhRank<0>(pos, p) + SeventhRank<1>(pos, p);
}

void BuildPieceWeights(ClassicParams &params) {
  const EvalParams &p = params.weights;
  // These pointers aim into params itself, so a memberwise copy would keep reading the source
  // object's weights until it is built again.
  for (int phase = 0; phase < 5; phase++)
    params.phase_weights[phase] = &params.piece_weights[HalfOf(phase)];
  for (int half = 0; half < 2; half++) {
    PieceWeights &w = params.piece_weights[half];
    // The order must match the enum KNIGHT, BISHOP, ROOK, QUEEN, which indexes w.square.
    const int *table[4] = {p.knight_table[half], p.bishop_table[half],
                           p.rook_table[half], p.queen_table[half]};
    for (int k = 0; k < 4; k++)
      for (int q = 0; q < 64; q++) {
        w.square[0][k][q] = table[k][q];
        // Black reads the rank-mirrored entry, negated: a Black knight on 42 (c6) uses the entry
        // of 18 (c3), so a 7 there becomes -7.
        w.square[1][k][q] = -table[k][q ^ 56];
      }
    for (int q = 0; q < 64; q++) {
      w.outpost[0][q] = p.knight_outpost[q];
      w.outpost[1][q] = p.knight_outpost[q ^ 56];
    }
    for (int n = 0; n < 8; n++) {
      w.rook_mobility[0][n] = p.rook_rank_mobility[n];
      w.rook_mobility[1][n] = -p.rook_rank_mobility[n];
      w.queen_mobility[0][n] = p.queen_mobility[n];
      w.queen_mobility[1][n] = -p.queen_mobility[n];
    }
    int file[ROOK_FILE_CASES];
    file[ROOK_CLOSED] = 0;
    file[ROOK_HALF_OPEN] = p.rook_half_open;
    // The open-file entries are cumulative: weights of 4, 12 and 8 give 4, 16 and 24. The passer
    // entry stands alone, since that rook has an own pawn on its file.
    file[ROOK_OPEN] = p.rook_half_open + p.rook_open;
    file[ROOK_OPEN_DOUBLED] =
        p.rook_half_open + p.rook_open + p.rook_open_doubled;
    file[ROOK_BEHIND_PASSER] = p.rook_behind_passer;
    for (int k = 0; k < ROOK_FILE_CASES; k++) {
      w.rook_file[0][k] = file[k];
      w.rook_file[1][k] = -file[k];
    }
  }
}

void BuildBishopMobility(ClassicParams &params) {
  int used = 0;
  for (int sq = 0; sq < 64; sq++) {
    const SliderMagic &m = bishop_magic[sq];
    // Blocks lie back to back, each with one slot per magic index, so a shift of 55 takes 512
    // entries. Their total must fit the table before anything is written.
    assert(used + (1 << (64 - m.shift)) <= BISHOP_MAGIC_ENTRIES);
    int16_t *block = params.bishop_mobility + used;
    params.bishop_block[sq] = block;
    used += 1 << (64 - m.shift);
    // Every occupancy of the lines inside the board edges.
    U64 occ = 0;
    // The subtraction steps through every subset of the mask and returns to 0 after the full one:
    // mask 101 gives 000, 001, 100, 101. The test comes last because the empty set is both the
    // first case and the stop signal.
    do {
      const int lines =
          mob_a1h8[sq][A1H8Index(sq, occ)] | mob_a8h1[sq][A8H1Index(sq, occ)];
      // The weights must be filled in beforehand and fit 16 bits, as the cast would cut off larger
      // values.
      block[MagicIndex(m, occ)] =
          int16_t(params.weights.bishop_mobility[lines]);
      occ = (occ - m.mask) & m.mask;
    } while (occ);
  }
}

int EvalTrap(const Position &pos, const ClassicParams &params) {
  const EvalParams &p = params.weights;
  int s = 0;
  // A bishop in the corner behind a pawn it cannot win.
  static constexpr int bishop_sq[4] = {B1, G1, A2, H2};
  // Paired by index with bishop_sq: a bishop on b1 goes with a pawn on c2, one on a2 with a pawn
  // on b3.
  static constexpr int pawn_sq[4] = {C2, F2, B3, G3};
  // The squares the patterns need the man on, for a Black man; the White
  // man's are their mirrors.
  constexpr U64 BISHOP_CORNERS =
      (1ULL << B1) | (1ULL << G1) | (1ULL << A2) | (1ULL << H2);
  // Both corner masks must cover every square tested in their blocks. A pattern added for another
  // square would be skipped unless its bit is added here.
  constexpr U64 KNIGHT_CORNERS =
      (1ULL << A1) | (1ULL << H1) | (1ULL << A2) | (1ULL << H2);
  if (pos.bbd[BB] & BISHOP_CORNERS) {
    for (int i = 0; i < 4; i++)
      if (pos.board[bishop_sq[i]] == BB && pos.board[pawn_sq[i]] == WP &&
          !Threatened(pos, pawn_sq[i]))
        s += p.trapped_bishop;
  }
  if (pos.bbd[WB] & Mirror(BISHOP_CORNERS)) {
    for (int i = 0; i < 4; i++)
      if (pos.board[bishop_sq[i] ^ 56] == WB &&
          pos.board[pawn_sq[i] ^ 56] == BP && !Threatened(pos, pawn_sq[i] ^ 56))
        s -= p.trapped_bishop;
  }
  // A knight in the corner whose way out is covered.
  if (pos.bbd[BN] & KNIGHT_CORNERS) {
    // From a1 a knight can go only to b3 and c2. A White pawn on a2 or c2 covers b3, which leaves
    // c2 to be tested for a White attack.
    if (pos.board[A1] == BN && (pos.board[A2] == WP || pos.board[C2] == WP) &&
        SquareAttacked(pos, C2, WHITE))
      s += p.trapped_knight;
    if (pos.board[H1] == BN && (pos.board[F2] == WP || pos.board[H2] == WP) &&
        SquareAttacked(pos, F2, WHITE))
      s += p.trapped_knight;
    // Here the b2 pawn covers c3, and a pawn on a3 or c3 covers b4.
    if (pos.board[A2] == BN && pos.board[B2] == WP &&
        (pos.board[A3] == WP || pos.board[C3] == WP))
      s += p.trapped_knight;
    if (pos.board[H2] == BN && pos.board[G2] == WP &&
        (pos.board[F3] == WP || pos.board[H3] == WP))
      s += p.trapped_knight;
  }
  // These four tests mirror the Black ones with colours swapped and the sign reversed. Change both
  // sets together, or equal positions will score differently for the two sides.
  if (pos.bbd[WN] & Mirror(KNIGHT_CORNERS)) {
    if (pos.board[A8] == WN && (pos.board[A7] == BP || pos.board[C7] == BP) &&
        SquareAttacked(pos, C7, BLACK))
      s -= p.trapped_knight;
    if (pos.board[H8] == WN && (pos.board[F7] == BP || pos.board[H7] == BP) &&
        SquareAttacked(pos, F7, BLACK))
      s -= p.trapped_knight;
    if (pos.board[A7] == WN && pos.board[B7] == BP &&
        (pos.board[A6] == BP || pos.board[C6] == BP))
      s -= p.trapped_knight;
    if (pos.board[H7] == WN && pos.board[G7] == BP &&
        (pos.board[F6] == BP || pos.board[H6] == BP))
      s -= p.trapped_knight;
  }
  return s;
}
