// The parameter sets of the styles and the flat form.
#include "eval/classic/params.h"

#include <cstddef>
#include <cstring>

namespace {

// ---- Weights of the Normal style ----

// Square tables, rows from rank 1 up; both halves alike.
#define KNIGHT_TABLE                                                           \
  {                                                                            \
    -12, -10, -6, -4, -4, -6, -12, -12, -8, 2, 2, 4, 2, 2, 2, -8, -8, 5, 8, 7, \
        7, 8, 5, -8, -3, 3, 6, 8, 8, 3, 3, -3, -3, 4, 8, 12, 12, 4, 4, -3, -4, \
        6, 10, 16, 16, 6, 6, -4, -8, 4, 5, 5, 5, 4, 4, -8, -12, -8, -3, 2, 2,  \
        -3, -8, -12                                                            \
  }
// Knight outposts: counted once on the square, once more when an own pawn
// defends it, and more again as outpost_two_defenders says.
#define KNIGHT_OUTPOST                                                         \
  {                                                                            \
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, \
        0, 0, 4, 4, 0, 0, 0, 0, 0, 6, 10, 10, 6, 0, 0, 0, 4, 8, 12, 12, 8, 4,  \
        0, 0, 0, 4, 8, 8, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0                      \
  }
#define BISHOP_TABLE                                                           \
  {                                                                            \
    -6, -6, -12, -4, -4, -12, -6, -6, -6, 6, -2, 0, 4, -2, 6, -6, -4, 1, 6,    \
        -2, -2, 6, -1, -5, -3, 0, 6, 6, 6, 4, 0, -4, -4, 6, 6, 6, 6, 6, 6, -4, \
        -5, -1, 6, 8, 8, 6, -1, -5, -12, -2, -1, 0, 0, -1, -2, -12, -12, -12,  \
        -5, -4, -4, -5, -12, -12                                               \
  }
#define ROOK_TABLE                                                             \
  {                                                                            \
    0, 2, 5, 8, 8, 5, 2, 0, 0, 1, 4, 6, 6, 4, 1, 0, 0, 1, 4, 6, 6, 4, 1, 0, 0, \
        1, 4, 6, 6, 4, 1, 0, 0, 1, 4, 6, 6, 4, 1, 0, 0, 1, 4, 6, 6, 4, 1, 0,   \
        4, 5, 6, 8, 8, 6, 5, 4, 4, 4, 6, 6, 6, 6, 4, 4                         \
  }
#define QUEEN_TABLE                                                          \
  {                                                                          \
    -8, -7, -6, -4, -4, -6, -7, -8, -7, -2, 6, 2, 2, 2, -2, -7, -6, 2, 3, 4, \
        4, 9, 2, -6, -4, 2, 4, 8, 8, 4, 2, -4, -4, 2, 4, 8, 8, 4, 2, -4, -6, \
        2, 3, 4, 4, 3, 2, -6, -12, -2, 2, 2, 2, 2, -2, -12, -8, -7, -6, -4,  \
        -4, -6, -7, -8                                                       \
  }

// King safety base danger of the king's square, White king then Black.
#define KING_BASE_DANGER                                                       \
  {                                                                            \
    {2, 0, 0, 0, 0, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3,         \
     3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,         \
     4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},              \
    {                                                                          \
      4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  \
          4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, \
          3, 2, 1, 1, 1, 1, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 2                    \
    }                                                                          \
  }

// King placement in endings: pawns on both wings, on the king side only
// (files e-h), on the queen side only (files a-d).
#define KING_END_TABLE                                                        \
  {                                                                           \
    {-24, -16, -8, -4, -4, -8, -16, -24, -12, -8,  0,  4,  4,  0,  -8,  -12,  \
     -12, -8,  4,  8,  8,  4,  -8,  -12, -12, -8,  4,  12, 12, 4,  -8,  -12,  \
     -12, -8,  4,  12, 12, 4,  -8,  -12, -12, -8,  4,  8,  8,  4,  -8,  -12,  \
     -12, -8,  0,  4,  4,  0,  -8,  -12, -24, -16, -8, -4, -4, -8, -16, -24}, \
        {-36, -28, -20, -12, -8,  -8,  -8,  -12, -28, -20, -12, -4,  0,       \
         0,   0,   -4,  -24, -16, -8,  0,   12,  12,  12,  0,   -24, -16,     \
         -8,  0,   12,  12,  12,  0,   -24, -16, -8,  0,   12,  12,  12,      \
         0,   -24, -16, -8,  0,   12,  12,  12,  0,   -28, -20, -12, -4,      \
         0,   0,   0,   -4,  -36, -28, -20, -12, -8,  -8,  -8,  -12},         \
    {                                                                         \
      -12, -8, -8, -8, -12, -20, -28, -36, -4, 0, 0, 0, -4, -12, -20, -28, 0, \
          12, 12, 12, 0, -8, -16, -24, 0, 12, 12, 12, 0, -8, -16, -24, 0, 12, \
          12, 12, 0, -8, -16, -24, 0, 12, 12, 12, 0, -8, -16, -24, -4, 0, 0,  \
          0, -4, -12, -20, -28, -12, -8, -8, -8, -12, -20, -28, -36           \
    }                                                                         \
  }

// king_danger by danger index i: DANGER_SLOPE_A * i up to DANGER_KNEE,
// then DANGER_SLOPE_B per step, flat from DANGER_CAP on.
constexpr int DANGER_SLOPE_A = 2, DANGER_KNEE = 4, DANGER_SLOPE_B = 24,
              DANGER_CAP = 12;

constexpr int KingDanger(int i) {
  return i <= DANGER_KNEE ? DANGER_SLOPE_A * i
         : i < DANGER_CAP
             ? DANGER_SLOPE_B * (i - DANGER_KNEE) + DANGER_SLOPE_A * DANGER_KNEE
             : DANGER_SLOPE_B * DANGER_CAP + DANGER_SLOPE_A * DANGER_KNEE;
}

constexpr EvalParams MakeNormal() {
  EvalParams p{
      .piece_value = {{0, 100, 0, 300, 0, 300, 500, 900},
                      {0, 100, 0, 300, 0, 300, 500, 900}},
      // Material imbalance, by piece units (a queen counts two, minor
      // pieces and rooks one; majors are rooks and queens).
      // Equal majors, one side with more minor units.
      .imbalance_minor_up = 96,
      // Equal majors and minors: a queen against none.
      .imbalance_queen = 24,
      // Equal majors and minors: the bishop pair against one bishop or none.
      .imbalance_bishop_pair = 24,
      // Equal minors, one side with more major units.
      .imbalance_major_up = 96,
      // One major unit more for at most one minor less: the exchange.
      .imbalance_exchange = 32,
      // Two minors or more for one major unit, three or more for two.
      .imbalance_minors_for_major = 64,
      // Game phase: opening above this many units, or above the next while
      // castling rights remain; middle game above these many with queens on
      // the board and without; late ending with at most this many men.
      .opening_units = 13,
      .opening_castling_units = 11,
      .middle_queen_units = 5,
      .middle_units = 9,
      .late_ending_men = 5,
      // Bonus of the side to move, after the lazy exit.
      .side_to_move = 6,
      // Late endings: the side that alone can mate scores at least this
      // much, and this much more.
      .mating_margin = 25,
      .knight_table = {KNIGHT_TABLE, KNIGHT_TABLE},
      .knight_outpost = KNIGHT_OUTPOST,
      .bishop_table = {BISHOP_TABLE, BISHOP_TABLE},
      .rook_table = {ROOK_TABLE, ROOK_TABLE},
      .queen_table = {QUEEN_TABLE, QUEEN_TABLE},
      // Times the outpost counts again when two pawns defend it and no
      // enemy pawn stands ahead on its file (else once again when no enemy
      // knight or bishop of the square's colour can take it).
      .outpost_two_defenders = 2,
      // A knight on d6 or e6 (d3 or e3 for Black) blocking an enemy pawn.
      .knight_blocks_pawn = 9,
      // Bishops: 3 per line count of the two diagonals (their OR).
      .bishop_mobility = {0, 3, 6, 9, 12, 15, 18, 21},
      // Rooks: 2 per unit of rank mobility, middle game and endings only.
      .rook_rank_mobility = {0, 2, 4, 6, 8, 10, 12, 14},
      // Queens in the ending: the OR of the four line counts.
      .queen_mobility = {0, 1, 2, 3, 4, 5, 6, 7},
      // Rooks behind an own passed pawn on its file; on a file without own
      // pawns; without pawns this much more; with another own rook on the
      // open file this much more again.
      .rook_behind_passer = 32,
      .rook_half_open = 4,
      .rook_open = 12,
      .rook_open_doubled = 8,
      // Rooks and queens on the 7th rank, each; more when doubled along it.
      .seventh_rank = 24,
      .seventh_rank_doubled = 12,
      // Trapped minor pieces.
      .trapped_bishop = 160,
      .trapped_knight = 120,
      .style_weight = 64,
      .king_base_danger = KING_BASE_DANGER,
      .king_danger = {},
      // attack_weight of a pattern: attack_pawns for attacking pawns (the
      // king counting as one), attack_pawns_alone of them needed when no
      // piece attacks; attack_pieces for attack_pieces_min or more pieces;
      // attack_queen for the queen.
      .attack_pawns = 1,
      .attack_pawns_alone = 2,
      .attack_pieces = 1,
      .attack_pieces_min = 2,
      .attack_queen = 1,
      // Bonus by the shelter value of the king's wing.
      .shelter_bonus = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18},
      // Development, opening only: a king that has lost its castling rights
      // standing between its rooks; a d- or e-pawn on its initial square
      // blocked by an own piece; the queen still on its initial square.
      .king_between_rooks = 32,
      .centre_pawn_blocked = 12,
      .queen_at_home = 16,
      .king_end_table = KING_END_TABLE,
      // Scales of the pawn groups, 64 for 1.
      .structure_weight = 64,
      .passed_weight = 64,
      .crossed_weight = 64,
      .crossed_pairs_on = 1,
      // Structure, per pawn: on a square more enemy pawns attack than own
      // pawns defend; with an own pawn ahead on its file; with an own pawn
      // beside it.
      .outnumbered = 14,
      .doubled = 7,
      .phalanx = 3,
      // Backward: no own pawn beside it and none able to come to defend
      // it; with an enemy pawn ahead on its file, and on a file open ahead.
      .backward = 9,
      .backward_open = 14,
      // Breakthrough: a pawn on the 6th (3rd for Black) blocked by an enemy
      // pawn and defended from the a-side diagonal by a pawn that only the
      // blocker stops.
      .breakthrough = 16,
      // pawn_mobility counts with more than this many pawns on the board.
      .mobility_min_pawns = 8,
      // A side without pawns against one with pawns.
      .no_pawns = 64,
      // crossed_pairs counts for the engine's side with more than this many
      // pawns.
      .crossed_min_pawns = 5,
      // Shelter points by file from the shelter square outwards (0: the f-
      // or c-file, 1: the g- or b-file, 2: the h- or a-file): an own pawn
      // on the 2nd rank (7th for Black), and with an enemy pawn ahead on
      // its file; one rank further, and blocked (on file 2 also when the
      // file-1 pawn stands at home).
      .shelter_home = {4, 4, 4},
      .shelter_home_blocked = {5, 5, 5},
      .shelter_third = {1, 2, 2},
      .shelter_third_blocked = {2, 3, 4},
      // Pawns of files 0 and 1 both one rank up.
      .shelter_third_pair = 1,
      // File 1 one rank up with files 0 and 2 at home: the fianchetto.
      .shelter_fianchetto = 2,
      // The value halves (shifts by this) when one of the three files has
      // no pawn at all.
      .shelter_open_file_shift = 1,
      // Indexed by relative rank 0..7 (the pawn's own first rank is 0).
      .passed_bonus = {0, 8, 12, 20, 30, 60, 120, 0},
      .protected_bonus = {0, 0, 6, 12, 24, 48, 96, 0},
      .blocked_passer = {0, 8, 12, 16, 24, 40, 56, 0},
      .king_supported_passer = {0, 0, 0, 4, 12, 60, 96, 0},
      // Indexed by a count.
      .isolated_penalty = {0, 12, 24, 48, 60, 72, 80, 88, 96},
      .open_isolated_penalty = {0, 4, 10, 15, 20, 25, 30, 35, 40},
      .pawn_mobility = {-24, -12, 0, 12, 14, 16, 16, 16, 16},
      .connected_passers = {0, 24, 48, 56, 60, 64, 64, 64},
      .crossed_pairs = {0, 0, 6, 24, 36, 48, 60, 72, 84},
      // Indexed by the piece units of a side, 7 for 7 or more.
      .outside_passer = {120, 96, 64, 48, 32, 24, 16, 12},
      // outside_passer divides by this when the outside passers of one side
      // stand on one wing only.
      .outside_one_wing_divisor = 2,
      // Connected passers both on this relative rank or further; bonus of
      // such a pair, and more again when the enemy has at most one piece
      // unit and its king cannot catch one of them.
      .connected_rank = 4,
      .connected_advanced = 72,
      .connected_runner = 72,
      // Pawn races against a side without pieces: a won race is worth
      // race_win less race_ply per ply to promote.
      .race_win = 425,
      .race_ply = 5,
      // King-and-pawn endings: a won ending is worth pawn_ending_win plus
      // pawn_ending_progress for each rank the pawn and its king have
      // advanced.
      .pawn_ending_win = 375,
      .pawn_ending_progress = 3,
      // Bonus by king distance 0..7.
      .closeness = {32, 32, 20, 14, 9, 5, 2, 0},
      // Bishop and knight: a base, penalties per step of the defending king
      // from a corner of the bishop's colour and from the edge, and a
      // multiple of the kings' closeness.
      .bn_base = 400,
      .bn_corner = 24,
      .bn_edge = 32,
      .bn_kings = 3,
      // Two bishops: a base, penalties per step of the defending king from
      // the edge and from the nearest corner, and a multiple of the kings'
      // closeness.
      .bb_base = 400,
      .bb_edge = 24,
      .bb_corner = 16,
      .bb_kings = 2,
  };
  for (int i = 0; i < 32; i++) p.king_danger[i] = KingDanger(i);
  return p;
}

constexpr EvalParams NORMAL = MakeNormal();

constexpr EvalParams WithStyleWeight(int weight) {
  EvalParams p = NORMAL;
  p.style_weight = weight;
  return p;
}

// The engine's king counts half in the aggressive style, one and a half in
// the conservative one.
constexpr EvalParams AGGRESSIVE = WithStyleWeight(32);
constexpr EvalParams CONSERVATIVE = WithStyleWeight(96);
const EvalParams TUNED = EvalParamsFromValues(tuned_param_values);

// The Tuned set's pawn records are its own.
constexpr U64 TUNED_PAWN_SALT = 0x7d1c3b5a92e4f061ULL;

}  // namespace

const EvalParamField eval_param_fields[] = {
#define KARVO_PARAM_DESCRIBE(name, dims, count, tunable) \
  {#name, int(offsetof(EvalParams, name) / sizeof(int)), count, tunable},
    KARVO_EVAL_PARAMS(KARVO_PARAM_DESCRIBE)
#undef KARVO_PARAM_DESCRIBE
};
const int eval_param_field_count =
    int(sizeof eval_param_fields / sizeof eval_param_fields[0]);

const EvalParams &StyleParams(int style) {
  switch (style) {
    case STYLE_AGGRESSIVE:
      return AGGRESSIVE;
    case STYLE_CONSERVATIVE:
      return CONSERVATIVE;
    case STYLE_TUNED:
      return TUNED;
    default:
      return NORMAL;
  }
}

U64 StylePawnSalt(int style) {
  return style == STYLE_TUNED ? TUNED_PAWN_SALT : 0;
}

void EvalParamsToValues(const EvalParams &p, int *values) {
  std::memcpy(values, &p, sizeof p);
}

EvalParams EvalParamsFromValues(const int *values) {
  EvalParams p;
  std::memcpy(&p, values, sizeof p);
  return p;
}

std::string EvalParamName(int index) {
  for (int f = 0; f < eval_param_field_count; f++) {
    const EvalParamField &field = eval_param_fields[f];
    if (index < field.first || index >= field.first + field.count) continue;
    if (field.count == 1) return field.name;
    return std::string(field.name) + "[" + std::to_string(index - field.first) +
           "]";
  }
  return "?";
}
