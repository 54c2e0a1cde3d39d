// Pawn structure: the per-colour pawn geometry, the pawn hash, passed pawns,
// pawn races and won king-and-pawn endings.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>

#include "eval/classic/classic.h"
#include "eval/classic/params.h"
#include "eval/classic/pawns.h"

const int pawn_rank7[64] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

// Everything a colour's pawns need to know about the board, by square.
struct PawnGeometry {
  int pawn;            // WP or BP
  int step;            // +8 or -8
  U64 front[64];       // ahead of sq on its file
  U64 passed[64];      // ahead of sq on its file and the neighbouring files
  U64 neighbours[64];  // the neighbouring files
  U64 beside[64];      // left and right of sq on ranks 2..7
  // The square of the pawn on sq: kings within it catch the pawn.
  // [1] with the pawn's side to move, [0] with the other side to move.
  U64 race_square[2][64];
};

PawnGeometry pawn_geo[2];

constexpr U64 Bit(int sq) { return U64(1) << sq; }
constexpr bool OnBoard(int sq) { return sq >= 0 && sq < 64; }
constexpr U64 FileSet(int f) { return FILE_A << f; }

// Rank counted from the colour's own side, 0..7.
int RelRank(int colour, int sq) {
  return colour == WHITE ? Rank(sq) : 7 - Rank(sq);
}

// Moves to promotion; a pawn on its initial rank counts its double step.
int PromotionDistance(int colour, int sq) {
  int r = RelRank(colour, sq);
  return r == 1 ? 5 : 7 - r;
}

int PromotionSquare(int colour, int sq) {
  return colour == WHITE ? File(sq) + 56 : File(sq);
}

// The own pawn on a file nearest its promotion rank (the file holds one).
int MostAdvanced(const Position &pos, int colour, int file) {
  U64 set = pos.bbd[colour + WP] & FileSet(file);
  return colour == WHITE ? 63 - std::countl_zero(set) : std::countr_zero(set);
}

// Own pawns from the rear forwards, each rank from the a-file: the order of
// the Black pawns is the mirror of the order of the White ones.
int TakeRearmost(int colour, U64 &set) {
  int sq;
  if (colour == WHITE) {
    sq = std::countr_zero(set);
  } else {
    int rank_base = (63 - std::countl_zero(set)) & 56;
    sq = std::countr_zero(set & (U64(0xff) << rank_base));
  }
  set &= ~Bit(sq);
  return sq;
}

int Count(U64 set) { return PopCount(set); }

// Links of a file set: pairs of neighbouring files, one per set bit whose
// upper neighbour is set too.
U64 LinkBases(int files) { return U64(files & (files >> 1)); }

// True when a queen on a would attack b (aligned, nothing between).
bool SeesAlong(int a, int b, U64 occupied) {
  return (queen_rays[a] & Bit(b)) && !(between[a][b] & occupied);
}

}  // namespace

void InitPawnGeometry(int colour, int pawn, int step) {
  PawnGeometry &g = pawn_geo[colour >> 3];
  g.pawn = pawn;
  g.step = step;
  for (int sq = 0; sq < 64; sq++) {
    int f = File(sq);
    U64 front = 0, beside = 0, neighbours = 0;
    for (int x = sq + step; OnBoard(x); x += step) front |= Bit(x);
    if (f > 0) neighbours |= FileSet(f - 1);
    if (f < 7) neighbours |= FileSet(f + 1);
    if (Rank(sq) != 0 && Rank(sq) != 7) {
      if (f > 0) beside |= Bit(sq - 1);
      if (f < 7) beside |= Bit(sq + 1);
    }
    g.front[sq] = front;
    g.passed[sq] =
        front | (front << 1 & ~FileSet(0)) | (front >> 1 & ~FileSet(7));
    g.neighbours[sq] = neighbours;
    g.beside[sq] = beside;

    int promo = PromotionSquare(colour, sq);
    int d = PromotionDistance(colour, sq);
    for (int to_move = 0; to_move < 2; to_move++) {
      int reach = to_move ? d : d + 1;
      U64 square = 0;
      for (int k = 0; k < 64; k++)
        if (Distance(k, promo) <= reach) square |= Bit(k);
      g.race_square[to_move][sq] = square;
    }
  }
}

namespace {

// Squares that pawns of colour on the set attack: at least once (one) and
// twice (two).
struct PawnCover {
  U64 one, two;
};

template <int colour>
PawnCover CoverOf(U64 pawns) {
  const U64 left = PawnAttacksWest(pawns, colour);
  const U64 right = PawnAttacksEast(pawns, colour);
  return {left | right, left & right};
}

// Squares one step ahead for colour.
template <int colour>
U64 StepAhead(U64 set) {
  return colour == WHITE ? set << 8 : set >> 8;
}

// The first square of set on the way ahead for colour (set not empty).
template <int colour>
int FirstAhead(U64 set) {
  return colour == WHITE ? std::countr_zero(set) : 63 - std::countl_zero(set);
}

// EvalPawnStr built for each colour.
template <int colour>
int PawnStructure(const Position &pos, ClassicEvalState &eval_state) {
  const EvalParams &weights = eval_state.params->weights;
  const PawnGeometry &g = pawn_geo[colour >> 3];
  constexpr int step = colour == WHITE ? 8 : -8;
  assert(g.step == step);
  const U64 own = pos.bbd[g.pawn];
  const U64 enemy = pos.bbd[g.pawn ^ 8];
  const U64 all = own | enemy;
  if (!own) return 0;

  // The squares of pawn_rank7.
  constexpr U64 RANKS_1278 = 0xFF000000000000FFULL | 0x00FF00000000FF00ULL;
  const PawnCover attacked = CoverOf<colour ^ 8>(enemy);
  const PawnCover defended = CoverOf<colour>(own);
  // More enemy pawns attack these squares than own pawns defend them.
  const U64 outnumbered =
      (attacked.two & ~defended.two) | (attacked.one & ~defended.one);

  // Squares the own pawns reach without being outnumbered on the way.
  U64 safe = own;
  const U64 open = ~(all | RANKS_1278 | outnumbered);
  for (U64 front = StepAhead<colour>(own) & open; front;
       front = StepAhead<colour>(front) & open)
    safe |= front;

  // Attacked squares that the squares of safe hold: defended at least as
  // often as attacked, and at least once.
  const PawnCover held_by = CoverOf<colour>(safe);
  const U64 held = held_by.two | (held_by.one & ~attacked.two);
  // A walk ahead of a pawn ends at a pawn, an attacked square or a square
  // of pawn_rank7.
  const U64 walk_end = all | attacked.one | RANKS_1278;

  int structure = 0, passed = 0;
  int isolated = 0, open_isolated = 0, mobile = 0;
  // This colour's passed files. The other colour's passers in pawn_info
  // are left out so that Black's rule stays the mirror of White's.
  int own_passed = 0;
  for (U64 set = own; set;) {
    int q = TakeRearmost(colour, set);
    int r = RelRank(colour, q);
    int file_bit = 1 << File(q);

    if (outnumbered & Bit(q)) structure -= weights.outnumbered;

    if (g.front[q] & own) {
      structure -= weights.doubled;
    } else if (!(g.passed[q] & enemy)) {
      passed += weights.passed_bonus[r];
      own_passed |= file_bit;
      eval_state.pawn_info.passed_files |= file_bit;
    }

    if (!(g.neighbours[q] & own)) {
      isolated++;
      if (!(g.front[q] & enemy)) open_isolated++;
      continue;
    }

    // Mobile: it can capture, or walk on until a square where its own
    // pawns hold their ground. Only a pawn on its last rank has no walk.
    const U64 stops = g.front[q] & walk_end;
    const int end = stops ? FirstAhead<colour>(stops) : 0;
    const U64 end_bit = stops ? Bit(end) : 0;
    bool is_mobile;
    if (attacked.one & Bit(q))
      is_mobile = true;
    else if (!end_bit || (all & end_bit))
      is_mobile = false;
    else if (attacked.one & end_bit)
      is_mobile = (held & end_bit) != 0;
    else
      is_mobile = true;
    if (is_mobile) mobile++;

    if (g.beside[q] & own) {
      structure += weights.phalanx;
    } else if (!(held_by.one & Bit(q))) {
      structure -=
          (g.front[q] & enemy) ? weights.backward : weights.backward_open;
    }

    if (own_passed & file_bit) {
      if ((defended.one & Bit(q)) || (g.beside[q] & own))
        structure += weights.protected_bonus[r];
      continue;
    }

    // Candidate passer: the first contested square ahead is held.
    if (!(g.front[q] & enemy) && !(attacked.one & Bit(q)) &&
        (attacked.one & held & ~all & end_bit) &&
        !(g.passed[end + step] & enemy))
      eval_state.pawn_info.candidate_files |= file_bit;

    // Breakthrough: blocked on the 6th, backed from the a-side diagonal by
    // a pawn whose only opponent ahead is the blocker.
    const int x = q + step;
    if (OnBoard(x) && pawn_rank7[x] && (enemy & Bit(x)) &&
        (defended.one & Bit(q)) && File(q) > 0) {
      int d = q - step - 1;
      if ((own & Bit(d)) && !(g.passed[d] & enemy & ~Bit(x)))
        structure += weights.breakthrough;
    }
  }

  structure -= weights.isolated_penalty[isolated] +
               weights.open_isolated_penalty[open_isolated];
  if (pos.piece_count[WP] + pos.piece_count[BP] > weights.mobility_min_pawns)
    structure += weights.pawn_mobility[mobile];
  return (weights.structure_weight * structure +
          weights.passed_weight * passed) >>
         6;
}

}  // namespace

int EvalPawnStr(const Position &pos, ClassicEvalState &eval_state, int colour) {
  return colour == WHITE ? PawnStructure<WHITE>(pos, eval_state)
                         : PawnStructure<BLACK>(pos, eval_state);
}

namespace {

// PawnShelter's body, inline at the four calls below where colour and
// square are constants (left to the inliner, it stops doing so as other
// code of the program grows).
[[gnu::always_inline]] inline int Shelter(const Position &pos, int colour,
                                          int square,
                                          const ClassicParams &params) {
  const EvalParams &weights = params.weights;
  const PawnGeometry &g = pawn_geo[colour >> 3];
  const U64 own = pos.bbd[g.pawn];
  const U64 enemy = pos.bbd[g.pawn ^ 8];
  const int dir = File(square) >= 4 ? 1 : -1;
  const int second = square;  // 2nd-rank square of file 0
  const int third = square + g.step;

  auto own_at = [&](int sq, int file) {
    return (own & Bit(sq + file * dir)) != 0;
  };
  auto blocked = [&](int sq, int file) {
    return (g.front[sq + file * dir] & enemy) != 0;
  };

  int v = 0;
  if (own_at(second, 0)) {
    v += blocked(second, 0) ? weights.shelter_home_blocked[0]
                            : weights.shelter_home[0];
  } else if (own_at(third, 0)) {
    v += blocked(third, 0) ? weights.shelter_third_blocked[0]
                           : weights.shelter_third[0];
    if (own_at(third, 1)) v += weights.shelter_third_pair;
  }

  if (own_at(second, 1)) {
    v += blocked(second, 1) ? weights.shelter_home_blocked[1]
                            : weights.shelter_home[1];
  } else if (own_at(third, 1)) {
    v += blocked(third, 1) ? weights.shelter_third_blocked[1]
                           : weights.shelter_third[1];
    if (own_at(second, 0) && own_at(second, 2)) v += weights.shelter_fianchetto;
  }

  if (own_at(second, 2)) {
    v += blocked(second, 2) ? weights.shelter_home_blocked[2]
                            : weights.shelter_home[2];
  } else if (own_at(third, 2)) {
    v += (blocked(third, 2) || own_at(second, 1))
             ? weights.shelter_third_blocked[2]
             : weights.shelter_third[2];
  }

  const U64 all = own | enemy;
  for (int file = 0; file < 3; file++)
    if (!(all & FileSet(File(square) + file * dir))) {
      v >>= weights.shelter_open_file_shift;
      break;
    }
  return v;
}

}  // namespace

int PawnShelter(const Position &pos, int colour, int square,
                const ClassicParams &params) {
  return Shelter(pos, colour, square, params);
}

int EvalPawns(const Position &pos, ClassicEvalState &eval_state) {
  const ClassicParams &params = *eval_state.params;
  const EvalParams &weights = params.weights;
  s_pawn *slot =
      eval_state.pawn_hash
          ? &eval_state.pawn_hash[pos.pawn_key & (PAWN_HASH_SIZE - 1)]
          : nullptr;
  const U64 key = pos.pawn_key ^ params.pawn_salt;
  if (slot && slot->key == key) {
    eval_state.pawn_info = *slot;
    return eval_state.pawn_info.score;
  }

  eval_state.pawn_info = s_pawn{};
  eval_state.pawn_info.key = key;
  const int white_files = FilesOf(pos.bbd[WP]);
  const int black_files = FilesOf(pos.bbd[BP]);
  eval_state.pawn_info.white_files = uint8_t(white_files);
  eval_state.pawn_info.black_files = uint8_t(black_files);

  int s = EvalPawnStr(pos, eval_state, WHITE);
  s -= EvalPawnStr(pos, eval_state, BLACK);
  if (!pos.bbd[WP] && pos.bbd[BP]) s -= weights.no_pawns;
  if (!pos.bbd[BP] && pos.bbd[WP]) s += weights.no_pawns;

  // Outside passers: a passed or candidate file that is an extreme pawn file.
  int files = white_files | black_files;
  if (files) {
    int lo = std::countr_zero(unsigned(files));
    int hi = 31 - std::countl_zero(unsigned(files));
    int runners = eval_state.pawn_info.passed_files |
                  eval_state.pawn_info.candidate_files;
    int outside = 0;
    bool lo_out = runners & (1 << lo);
    bool hi_out = (runners & (1 << hi)) && hi != lo;
    if (lo_out)
      outside |= (white_files & (1 << lo)) ? OUTSIDE_A_WHITE : OUTSIDE_A_BLACK;
    if (hi_out)
      outside |= (white_files & (1 << hi)) ? OUTSIDE_H_WHITE : OUTSIDE_H_BLACK;
    eval_state.pawn_info.outside = uint8_t(outside);
  }

  if (eval_state.pawn_info.passed_files) {
    int w = Count(LinkBases(eval_state.pawn_info.passed_files & white_files));
    int b = Count(LinkBases(eval_state.pawn_info.passed_files & black_files));
    s += (weights.passed_weight *
          (weights.connected_passers[w] - weights.connected_passers[b])) >>
         6;
  }

  if (weights.crossed_pairs_on) {
    int n = Count(pos.bbd[WP] & (pos.bbd[BP] << 8));
    int pen = (weights.crossed_weight * weights.crossed_pairs[n]) >> 6;
    if (eval_state.computer_side == WHITE &&
        pos.piece_count[WP] > weights.crossed_min_pawns)
      s -= pen;
    if (eval_state.computer_side == BLACK &&
        pos.piece_count[BP] > weights.crossed_min_pawns)
      s += pen;
  }

  eval_state.pawn_info.white_shelter = uint8_t(
      Shelter(pos, WHITE, F2, params) + 16 * Shelter(pos, WHITE, C2, params));
  eval_state.pawn_info.black_shelter = uint8_t(
      Shelter(pos, BLACK, F7, params) + 16 * Shelter(pos, BLACK, C7, params));

  eval_state.pawn_info.score = int16_t(s);
  if (slot) *slot = eval_state.pawn_info;
  return s;
}

int PawnRace(const Position &pos, int square) {
  int b1 = square;
  assert((pos.board[b1] & 7) == 1);
  int colour = pos.board[b1] & 8;
  const PawnGeometry &g = pawn_geo[colour >> 3];
  int to_move = pos.stm == colour;
  int enemy_king = pos.king_sq[(colour ^ 8) >> 3];
  if (g.race_square[to_move][b1] & Bit(enemy_king)) return 0;
  return 2 * PromotionDistance(colour, b1) - to_move;
}

namespace {

// Connected passers of colour far advanced, and out of reach of a bare
// king; files: the passed files of colour; that colour's view.
template <int colour>
int ConnectedPassers(const Position &pos, const EvalParams &weights, int files,
                     int enemy_units) {
  int bonus = 0;
  for (U64 links = LinkBases(files); links;) {
    int f = 63 - std::countl_zero(links);
    links &= ~Bit(f);
    int p1 = MostAdvanced(pos, colour, f);
    int p2 = MostAdvanced(pos, colour, f + 1);
    if (RelRank(colour, p1) < weights.connected_rank ||
        RelRank(colour, p2) < weights.connected_rank)
      continue;
    bonus += weights.connected_advanced;
    if (enemy_units <= 1 && (PawnRace(pos, p1) != 0 || PawnRace(pos, p2) != 0))
      bonus += weights.connected_runner;
  }
  return bonus;
}

// Single passers of colour blocked, or escorted by their king; that
// colour's view.
template <int colour>
int SinglePassers(const Position &pos, const EvalParams &weights, int files) {
  constexpr int step = colour == WHITE ? 8 : -8;
  const U64 king_near = king_att[pos.king_sq[colour >> 3]];
  int bonus = 0;
  for (; files; files &= files - 1) {
    int p = MostAdvanced(pos, colour, std::countr_zero(unsigned(files)));
    int x = p + step;
    if (!OnBoard(x)) continue;
    int r = RelRank(colour, p);
    if (pos.board[x]) bonus -= weights.blocked_passer[r];
    if (king_near & Bit(x)) bonus += weights.king_supported_passer[r];
  }
  return bonus;
}

}  // namespace

int EvalPassedPawns(const Position &pos, ClassicEvalState &eval_state) {
  const EvalParams &weights = eval_state.params->weights;
  const int units_w = Pieces(pos, WHITE) + pos.piece_count[WQ];
  const int units_b = Pieces(pos, BLACK) + pos.piece_count[BQ];
  const int passed_w =
      eval_state.pawn_info.passed_files & eval_state.pawn_info.white_files;
  const int passed_b =
      eval_state.pawn_info.passed_files & eval_state.pawn_info.black_files;
  int bonus = 0;

  if (passed_w) {
    bonus += ConnectedPassers<WHITE>(pos, weights, passed_w, units_b);
    bonus += SinglePassers<WHITE>(pos, weights, passed_w);
  }
  if (passed_b) {
    bonus -= ConnectedPassers<BLACK>(pos, weights, passed_b, units_w);
    bonus -= SinglePassers<BLACK>(pos, weights, passed_b);
  }

  const int p = weights.outside_passer[std::min(units_w, 7)];
  const int q = weights.outside_passer[std::min(units_b, 7)];
  switch (eval_state.pawn_info.outside) {
    case OUTSIDE_A_WHITE:
    case OUTSIDE_H_WHITE:
      bonus += p / weights.outside_one_wing_divisor;
      break;
    case OUTSIDE_A_WHITE | OUTSIDE_H_WHITE:
      bonus += p;
      break;
    case OUTSIDE_A_BLACK:
    case OUTSIDE_H_BLACK:
      bonus -= q / weights.outside_one_wing_divisor;
      break;
    case OUTSIDE_A_BLACK | OUTSIDE_H_BLACK:
      bonus -= q;
      break;
    default:
      break;
  }

  // Pawn races against a side without pieces.
  int h = 99, w = 99, pw = 0, pb = 0, white_pawn = 0, black_pawn = 0;
  if (units_b == 0 && passed_w) {
    for (int files = passed_w; files; files &= files - 1) {
      int sq = MostAdvanced(pos, WHITE, std::countr_zero(unsigned(files)));
      int plies = PawnRace(pos, sq);
      if (plies != 0 && plies < h) {
        h = plies;
        white_pawn = sq;
        pw = PromotionSquare(WHITE, sq);
      }
    }
  }
  if (units_w == 0 && passed_b) {
    for (int files = passed_b; files; files &= files - 1) {
      int sq = MostAdvanced(pos, BLACK, std::countr_zero(unsigned(files)));
      int plies = PawnRace(pos, sq);
      if (plies != 0 && plies < w) {
        w = plies;
        black_pawn = sq;
        pb = PromotionSquare(BLACK, sq);
      }
    }
  }
  if (h != 99 || w != 99) {
    if (h < w - 1) {
      bonus += weights.race_win - weights.race_ply * h;
    } else if (w < h - 1) {
      bonus += weights.race_ply * w - weights.race_win;
    } else {
      // Close race: does the first new queen check or cover the other's
      // promotion square?
      const U64 occupied = (pos.bbd[WHITE] | pos.bbd[BLACK]) &
                           ~Bit(white_pawn) & ~Bit(black_pawn);
      const int wk = pos.king_sq[0], bk = pos.king_sq[1];
      if (h < w) {
        if (SeesAlong(pw, bk, occupied) ||
            (SeesAlong(pw, pb, occupied) && Distance(bk, pb) != 1))
          bonus += weights.race_win - weights.race_ply * w;
      } else {
        // The mirror of White's rule: counted by the other side's pawn.
        if (SeesAlong(pb, wk, occupied) ||
            (SeesAlong(pb, pw, occupied) && Distance(wk, pw) != 1))
          bonus += weights.race_ply * h - weights.race_win;
      }
    }
  }

  return (weights.passed_weight * bonus) >> 6;
}

int PawnEndingWin(const Position &pos, int colour,
                  const ClassicParams &params) {
  const EvalParams &weights = params.weights;
  const PawnGeometry &g = pawn_geo[colour >> 3];
  const int own_king = pos.king_sq[colour >> 3];
  const int other_king = pos.king_sq[(colour ^ 8) >> 3];
  const bool to_move = pos.stm == colour;
  // Ranks counted from the promotion rank.
  auto togo = [&](int sq) { return 7 - RelRank(colour, sq); };

  for (U64 set = pos.bbd[g.pawn]; set;) {
    int b = TakeRearmost(colour, set);
    if (PawnRace(pos, b) != 0) return 0;
    if (!(g.race_square[1][b] & Bit(own_king))) continue;
    int d_other = Distance(other_king, b);
    int d_own = Distance(own_king, b) - (to_move ? 1 : 0);
    if (d_own > d_other) continue;

    int v = weights.pawn_ending_win +
            weights.pawn_ending_progress * (14 - togo(b) - togo(own_king));
    int ahead = togo(b) - togo(own_king);  // ranks the king stands ahead of b
    if (File(b) != 0 && File(b) != 7) {
      if (ahead == 0) {
        if (to_move && !(king_att[own_king] & king_att[other_king])) return v;
      } else if (ahead >= 2) {
        return v;
      } else if (ahead == 1) {
        int dr = std::abs(Rank(own_king) - Rank(other_king));
        int df = std::abs(File(own_king) - File(other_king));
        if ((dr != 2 && dr != 3) || df > 1) return v;
        bool even = ((dr | df) & 1) == 0;
        if ((!to_move && even) || (to_move && !even)) return v;
      }
    } else {
      int king_file = File(b) == 0 ? 1 : 6;
      int corner = PromotionSquare(colour, b);
      if (File(own_king) == king_file && Rank(own_king) != Rank(b) &&
          Distance(own_king, corner) < Distance(other_king, corner))
        return v;
    }
  }
  return 0;
}
