// The evaluation driver: material, imbalance, game phase, the lazy exit and
// the per-piece terms of knights, bishops, rooks and queens.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>

#include "base/memory.h"
#include "base/settings.h"
#include "eval/eval.h"

int lazy_margin = 2 * 100;
int draw_score = 0;
constinit thread_local EvalState eval_state;

// Rows from rank 1 up.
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

// Both wings, king side (files e-h), queen side (files a-d).
const int king_end_table[3][64] = {
    {
     -24, -16,  -8,  -4,  -4,  -8, -16, -24,
     -12,  -8,   0,   4,   4,   0,  -8, -12,
     -12,  -8,   4,   8,   8,   4,  -8, -12,
     -12,  -8,   4,  12,  12,   4,  -8, -12,
     -12,  -8,   4,  12,  12,   4,  -8, -12,
     -12,  -8,   4,   8,   8,   4,  -8, -12,
     -12,  -8,   0,   4,   4,   0,  -8, -12,
     -24, -16,  -8,  -4,  -4,  -8, -16, -24
    },
    {
     -36, -28, -20, -12,  -8,  -8,  -8, -12,
     -28, -20, -12,  -4,   0,   0,   0,  -4,
     -24, -16,  -8,   0,  12,  12,  12,   0,
     -24, -16,  -8,   0,  12,  12,  12,   0,
     -24, -16,  -8,   0,  12,  12,  12,   0,
     -24, -16,  -8,   0,  12,  12,  12,   0,
     -28, -20, -12,  -4,   0,   0,   0,  -4,
     -36, -28, -20, -12,  -8,  -8,  -8, -12
    },
    {
     -12,  -8,  -8,  -8, -12, -20, -28, -36,
      -4,   0,   0,   0,  -4, -12, -20, -28,
       0,  12,  12,  12,   0,  -8, -16, -24,
       0,  12,  12,  12,   0,  -8, -16, -24,
       0,  12,  12,  12,   0,  -8, -16, -24,
       0,  12,  12,  12,   0,  -8, -16, -24,
      -4,   0,   0,   0,  -4, -12, -20, -28,
     -12,  -8,  -8,  -8, -12, -20, -28, -36
    }};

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

// w_units, b_units: the piece units of each side.
int Imbalance(int w_units, int b_units) {
  if (w_units <= 1 && b_units <= 1) return 0;
  // Major units; the minor pieces are the rest of the units.
  const int mw = pos.piece_count[WR] + 2 * pos.piece_count[WQ];
  const int mb = pos.piece_count[BR] + 2 * pos.piece_count[BQ];
  const int nw = w_units - mw, nb = b_units - mb;
  if (mw == mb) {
    if (nw != nb) return nw > nb ? 96 : -96;
    int s = 0;
    if (pos.piece_count[WQ] && !pos.piece_count[BQ])
      s += 24;
    else if (pos.piece_count[BQ] && !pos.piece_count[WQ])
      s -= 24;
    if (pos.piece_count[WB] == 2 && pos.piece_count[BB] <= 1)
      s += 24;
    else if (pos.piece_count[BB] == 2 && pos.piece_count[WB] <= 1)
      s -= 24;
    return s;
  }
  if (nw == nb) return mw > mb ? 96 : -96;
  // One side ahead in both.
  if ((mw > mb) == (nw > nb)) return 0;
  if (mw > mb) {
    if (mb == mw - 1) return nb <= nw + 1 ? 32 : -64;
    if (mb == mw - 2 && nb > nw + 2) return -64;
    return 0;
  }
  if (mw == mb - 1) return nw <= nb + 1 ? -32 : 64;
  if (mw == mb - 2 && nw > nb + 2) return 64;
  return 0;
}

inline int PhaseOf(int units, int ply) {
  if (units > 13 || (units > 11 && pos.castle[ply])) return PHASE_OPENING;
  const bool queens = pos.piece_count[WQ] || pos.piece_count[BQ];
  if ((queens && units > 5) || (!queens && units > 9)) return PHASE_MIDDLE;
  return pos.total_pieces <= 5 ? PHASE_LATE_ENDING : PHASE_ENDING;
}

int KingPlacement() {
  const int files = eval_state.pawn_info.white_files | eval_state.pawn_info.black_files;
  int t = KING_END_BOTH;
  if (files && !(files & 0x0F))
    t = KING_END_KSIDE;
  else if (files && !(files & 0xF0))
    t = KING_END_QSIDE;
  return king_end_table[t][pos.king_sq[0]] - king_end_table[t][pos.king_sq[1]];
}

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
      s += 2 * o;
    } else {
      const U64 colour_squares =
          (DARK_SQUARES & bit_mask[q]) ? DARK_SQUARES : ~DARK_SQUARES;
      constexpr int en = c ? WN : BN, eb = c ? WB : BB;
      if (!pos.bbd[en] && !(pos.bbd[eb] & colour_squares)) s += o;
    }
  }
  if ((rel == D6 || rel == E6) && pos.board[c ? q - 8 : q + 8] == enemy_pawn)
    s += 9;
  return c ? -s : s;
}

// The bishop mobility term, 3 x the OR of the line counts of the two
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
    s += 24;
    if (RankAttacks(std::countr_zero(b)) & majors) s += 12;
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
  if (phase >= PHASE_MIDDLE) s += 2 * mob_rank[q][RankIndex(q)];
  if (own_files & (1 << f)) {
    if ((eval_state.pawn_info.passed_files & (1 << f)) &&
        (ahead.file[c][q] & pos.bbd[c ? BP : WP]))
      s += 32;
  } else {
    s += 4;
    if (!(their_files & (1 << f))) {
      s += 12;
      // A rook attacks along its rank and file only.
      if (RookAttacks(q) & pos.bbd[c ? BR : WR]) s += 8;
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


// 4 MB a thread: a larger cache saves more evaluations than its misses cost.
constexpr int EVAL_CACHE_SIZE = 1 << 18;
constexpr int16_t NO_PIECES = INT16_MIN;

inline bool Fits16(int v) { return v > INT16_MIN && v <= INT16_MAX; }

// The key of the board with White to move, which places the entry: both
// sides to move share one slot.
inline U64 WhiteToMoveKey(U64 key, int side) {
  return side == WHITE ? key : key ^ zob_side;
}

// key with the material and the pawn-structure score (which must fit 16
// bits) folded in, each into bits of its own: an entry of another material
// or pawn score has another key.
inline U64 EntryKey(U64 key, int pawns) {
  return key ^ (U64(uint32_t(pos.material)) << 16) ^ uint16_t(pawns);
}

}  // namespace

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
      block[MagicIndex(m, occ)] = uint8_t(3 * lines);
      occ = (occ - m.mask) & m.mask;
    } while (occ);
  }
}

bool AllocateEvalCache() {
  if (eval_state.eval_cache == nullptr)
    eval_state.eval_cache = static_cast<EvalEntry *>(
        AllocateZeroed(EVAL_CACHE_SIZE * sizeof(EvalEntry)));
  return eval_state.eval_cache != nullptr;
}

void FreeEvalCache() {
  std::free(eval_state.eval_cache);
  eval_state.eval_cache = nullptr;
}

void PrefetchEvaluation() { PrefetchEvaluationOf(pos.hash_key, pos.pawn_key, pos.stm); }

void PrefetchEvaluationOf(U64 key, U64 pawns, int side) {
  if (eval_state.eval_cache)
    Prefetch(&eval_state.eval_cache[WhiteToMoveKey(key, side) & (EVAL_CACHE_SIZE - 1)]);
  if (eval_state.pawn_hash) Prefetch(&eval_state.pawn_hash[pawns & (PAWN_HASH_SIZE - 1)]);
}

int Evaluate(int alpha, int beta, int ply) {
  s_eval_terms *terms = eval_state.eval_terms;
  const int pawns = EvalPawns();

  // A queen counts twice; Pieces counts every man but the pawns and the king.
  const int w_units = Pieces(WHITE) + pos.piece_count[WQ];
  const int b_units = Pieces(BLACK) + pos.piece_count[BQ];
  const int side = pos.stm == WHITE ? 6 : -6;

  // The entry of the position, where every field fits one. Without pawn
  // races (each side keeps more than one piece unit) no term depends on
  // the side to move, and both sides to move share the entry.
  EvalEntry *cached = nullptr;
  U64 key = 0;
  if (eval_state.eval_cache && !terms && Fits16(pawns) && game.computer_side >= 0 &&
      game.computer_side < 256 && settings.style_weight >= 0 && settings.style_weight < 256) {
    const U64 white_key = WhiteToMoveKey(pos.hash_key, pos.stm);
    cached = &eval_state.eval_cache[white_key & (EVAL_CACHE_SIZE - 1)];
    key = EntryKey(w_units > 1 && b_units > 1 ? white_key : pos.hash_key, pawns);
    if (cached->key == key && cached->side == game.computer_side &&
        cached->style == settings.style_weight && cached->castle == pos.castle[ply]) {
      eval_state.game_phase = cached->phase;
      const int c = cached->cheap;
      const int r = pos.stm == WHITE ? c : -c;
      if (r + lazy_margin < alpha || r - lazy_margin > beta) return r;
      if (cached->pieces == NO_PIECES) {
        const int pieces = PieceTerms();
        if (Fits16(pieces)) cached->pieces = int16_t(pieces);
        const int full = c + side + pieces;
        return pos.stm == WHITE ? full : -full;
      }
      const int full = c + side + cached->pieces;
      return pos.stm == WHITE ? full : -full;
    }
  }

  int s = pos.material + pawns;
  int passed = 0;
  if (eval_state.pawn_info.passed_files || eval_state.pawn_info.outside) passed = EvalPassedPawns();
  s += passed;

  eval_state.game_phase = PhaseOf(w_units + b_units, ply);

  const int imbalance = Imbalance(w_units, b_units);
  s += imbalance;
  const int traps = EvalTrap();
  s += traps;

  int king = 0, development = 0;
  if (eval_state.game_phase <= PHASE_MIDDLE) {
    king = EvalKingSafety();
    if (eval_state.game_phase == PHASE_OPENING) development = EvalDevelopment(ply);
  } else {
    king = KingPlacement();
  }
  s += king + development;

  if (terms) {
    *terms = s_eval_terms{};
    terms->material = pos.material;
    terms->pawns = pawns;
    terms->passed = passed;
    terms->imbalance = imbalance;
    terms->traps = traps;
    terms->king = king;
    terms->development = development;
  }

  if (eval_state.game_phase == PHASE_LATE_ENDING) {
    const int ending = EvalEnding();
    s += ending;
    const int before = s;
    switch (MatingMaterial()) {
      case 0: s = draw_score; break;
      case 1: s = std::max(s + 25, 25); break;
      case 2: s = std::min(s - 25, -25); break;
      default: break;
    }
    if (terms) {
      terms->king += ending;
      terms->mating = s - before;
    }
    return pos.stm == WHITE ? s : -s;
  }

  // Cached when every field fits; the ending's recognisers are not.
  if (cached && !Fits16(s)) cached = nullptr;
  if (cached) {
    cached->key = key;
    cached->cheap = int16_t(s);
    cached->pieces = NO_PIECES;
    cached->phase = uint8_t(eval_state.game_phase);
    cached->side = uint8_t(game.computer_side);
    cached->style = uint8_t(settings.style_weight);
    cached->castle = uint8_t(pos.castle[ply]);
  }

  const int r = pos.stm == WHITE ? s : -s;
  if (r + lazy_margin < alpha || r - lazy_margin > beta) return r;

  const int pieces = PieceTerms();
  if (cached && Fits16(pieces)) cached->pieces = int16_t(pieces);
  s += side + pieces;
  if (terms) {
    terms->side = side;
    terms->pieces = pieces;
  }
  return pos.stm == WHITE ? s : -s;
}
