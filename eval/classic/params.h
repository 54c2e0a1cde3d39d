// The evaluation's weights as one parameter set: every weight of every term
// is a field of EvalParams, and the styles are parameter sets. A set also
// reads from and writes to a flat list of values in field order, the form
// the tuner works in. The evaluation reads a ClassicParams: the weights
// with the tables built from them, one per style built at start-up and
// chosen per search.
#pragma once

#include <cstdint>
#include <string>

#include "position/attacks.h"
#include "position/types.h"

// The styles, in the order of the Style combo.
constexpr int STYLE_NORMAL = 0, STYLE_AGGRESSIVE = 1, STYLE_CONSERVATIVE = 2,
              STYLE_TUNED = 3, STYLE_COUNT = 4;

// Halves of the terms that have them: opening and middle game, endings.
constexpr int HALF_MIDDLE = 0, HALF_ENDING = 1;
inline int HalfOf(int game_phase) {
  return game_phase >= 3 ? HALF_ENDING : HALF_MIDDLE;
}

// The fields: name, dimensions, number of values, and whether the tuner
// may fit it (the others shape the terms, such as indices, thresholds and
// shifts). Every field is of int, so the set is a flat list of ints.
#define KARVO_EVAL_PARAMS(X)                                      \
  /* Material by half and piece code (the kings' slot unused). */ \
  X(piece_value, [2][8], 16, true)                                \
  /* Imbalance. */                                                \
  X(imbalance_minor_up, , 1, true)                                \
  X(imbalance_queen, , 1, true)                                   \
  X(imbalance_bishop_pair, , 1, true)                             \
  X(imbalance_major_up, , 1, true)                                \
  X(imbalance_exchange, , 1, true)                                \
  X(imbalance_minors_for_major, , 1, true)                        \
  /* Game phase by piece units. */                                \
  X(opening_units, , 1, false)                                    \
  X(opening_castling_units, , 1, false)                           \
  X(middle_queen_units, , 1, false)                               \
  X(middle_units, , 1, false)                                     \
  X(late_ending_men, , 1, false)                                  \
  X(side_to_move, , 1, true)                                      \
  X(mating_margin, , 1, false)                                    \
  /* Pieces: square tables by half, rows from rank 1 up. */       \
  X(knight_table, [2][64], 128, true)                             \
  X(knight_outpost, [64], 64, true)                               \
  X(bishop_table, [2][64], 128, true)                             \
  X(rook_table, [2][64], 128, true)                               \
  X(queen_table, [2][64], 128, true)                              \
  X(outpost_two_defenders, , 1, false)                            \
  X(knight_blocks_pawn, , 1, true)                                \
  /* Mobility by line count 0..7. */                              \
  X(bishop_mobility, [8], 8, true)                                \
  X(rook_rank_mobility, [8], 8, true)                             \
  X(queen_mobility, [8], 8, true)                                 \
  X(rook_behind_passer, , 1, true)                                \
  X(rook_half_open, , 1, true)                                    \
  X(rook_open, , 1, true)                                         \
  X(rook_open_doubled, , 1, true)                                 \
  X(seventh_rank, , 1, true)                                      \
  X(seventh_rank_doubled, , 1, true)                              \
  X(trapped_bishop, , 1, true)                                    \
  X(trapped_knight, , 1, true)                                    \
  /* King safety: the engine king's share in 64ths. */            \
  X(style_weight, , 1, false)                                     \
  X(king_base_danger, [2][64], 128, false)                        \
  X(king_danger, [32], 32, true)                                  \
  X(attack_pawns, , 1, false)                                     \
  X(attack_pawns_alone, , 1, false)                               \
  X(attack_pieces, , 1, false)                                    \
  X(attack_pieces_min, , 1, false)                                \
  X(attack_queen, , 1, false)                                     \
  X(shelter_bonus, [16], 16, true)                                \
  /* Development. */                                              \
  X(king_between_rooks, , 1, true)                                \
  X(centre_pawn_blocked, , 1, true)                               \
  X(queen_at_home, , 1, true)                                     \
  /* King placement in endings by pawn wings. */                  \
  X(king_end_table, [3][64], 192, true)                           \
  /* Pawn structure. */                                           \
  X(structure_weight, , 1, false)                                 \
  X(passed_weight, , 1, false)                                    \
  X(crossed_weight, , 1, false)                                   \
  X(crossed_pairs_on, , 1, false)                                 \
  X(outnumbered, , 1, true)                                       \
  X(doubled, , 1, true)                                           \
  X(phalanx, , 1, true)                                           \
  X(backward, , 1, true)                                          \
  X(backward_open, , 1, true)                                     \
  X(breakthrough, , 1, true)                                      \
  X(mobility_min_pawns, , 1, false)                               \
  X(no_pawns, , 1, true)                                          \
  X(crossed_min_pawns, , 1, false)                                \
  X(shelter_home, [3], 3, false)                                  \
  X(shelter_home_blocked, [3], 3, false)                          \
  X(shelter_third, [3], 3, false)                                 \
  X(shelter_third_blocked, [3], 3, false)                         \
  X(shelter_third_pair, , 1, false)                               \
  X(shelter_fianchetto, , 1, false)                               \
  X(shelter_open_file_shift, , 1, false)                          \
  X(passed_bonus, [8], 8, true)                                   \
  X(protected_bonus, [8], 8, true)                                \
  X(blocked_passer, [8], 8, true)                                 \
  X(king_supported_passer, [8], 8, true)                          \
  X(isolated_penalty, [9], 9, true)                               \
  X(open_isolated_penalty, [9], 9, true)                          \
  X(pawn_mobility, [9], 9, true)                                  \
  X(connected_passers, [8], 8, true)                              \
  X(crossed_pairs, [9], 9, false)                                 \
  X(outside_passer, [8], 8, true)                                 \
  X(outside_one_wing_divisor, , 1, false)                         \
  X(connected_rank, , 1, false)                                   \
  X(connected_advanced, , 1, true)                                \
  X(connected_runner, , 1, true)                                  \
  X(race_win, , 1, false)                                         \
  X(race_ply, , 1, false)                                         \
  X(pawn_ending_win, , 1, false)                                  \
  X(pawn_ending_progress, , 1, false)                             \
  /* Late-ending recognisers. */                                  \
  X(closeness, [8], 8, false)                                     \
  X(bn_base, , 1, false)                                          \
  X(bn_corner, , 1, false)                                        \
  X(bn_edge, , 1, false)                                          \
  X(bn_kings, , 1, false)                                         \
  X(bb_base, , 1, false)                                          \
  X(bb_edge, , 1, false)                                          \
  X(bb_corner, , 1, false)                                        \
  X(bb_kings, , 1, false)

struct EvalParams {
#define KARVO_PARAM_FIELD(name, dims, count, tunable) int name dims;
  KARVO_EVAL_PARAMS(KARVO_PARAM_FIELD)
#undef KARVO_PARAM_FIELD
};

// The number of values of a set, and the description of each field.
constexpr int EVAL_PARAM_VALUES = 0
#define KARVO_PARAM_COUNT(name, dims, count, tunable) +count
    KARVO_EVAL_PARAMS(KARVO_PARAM_COUNT)
#undef KARVO_PARAM_COUNT
    ;
static_assert(sizeof(EvalParams) == EVAL_PARAM_VALUES * sizeof(int));

struct EvalParamField {
  const char *name;
  int first;  // index of its first value in the flat list
  int count;
  bool tunable;
};
extern const EvalParamField eval_param_fields[];
extern const int eval_param_field_count;

// The parameter set of each style, and the salt of its pawn records.
const EvalParams &StyleParams(int style);
U64 StylePawnSalt(int style);

// The file terms of a rook by case: an own pawn on the file (behind an own
// passer or not), half open, open, open with another own rook on it.
enum {
  ROOK_CLOSED,
  ROOK_BEHIND_PASSER,
  ROOK_HALF_OPEN,
  ROOK_OPEN,
  ROOK_OPEN_DOUBLED,
  ROOK_FILE_CASES
};
// The piece weights of a set as the piece terms read them, for one half.
// The square tables and the mobility and file terms come by colour, signed
// from White's view: Black's entry for square q is the set's entry for
// q ^ 56, negated. The knight outposts come by colour on the colour's own
// squares, unsigned.
struct PieceWeights {
  int square[2][4][64];  // knights, bishops, rooks, queens
  int outpost[2][64];
  int rook_mobility[2][8];   // by the line count of the rank
  int queen_mobility[2][8];  // by the OR of the line counts of the four lines
  int rook_file[2][ROOK_FILE_CASES];
};

// A parameter set as the evaluation reads it: the weights and what is built
// from them. A copy is a set of its own, with pointers into its own tables.
struct ClassicParams {
  EvalParams weights;
  // In every evaluation-cache entry (tag) and folded into the pawn-hash key
  // (pawn_salt), so that no state reads a record made with another set.
  // The Normal set has 0 for both.
  uint8_t tag = 0;
  U64 pawn_salt = 0;
  // The piece values differ from those of the material count.
  bool material_values_differ = false;
  // King safety: the penalty by attack weight plus zone danger (index
  // 0..31), and the weight of an attack pattern: bits 0-1 pawns, 2-4 minor
  // pieces and rooks, bit 5 a queen, bit 6 the king.
  int16_t king_danger[32];
  uint8_t attack_weight[128];
  // The piece weights by HalfOf the game phase, and those of each phase.
  // The piece terms read their block through this pointer, so that every
  // weight is one load off one register.
  PieceWeights piece_weights[2];
  const PieceWeights *phase_weights[5];
  // The bishop mobility term, bishop_mobility by the OR of the line counts
  // of the two diagonals, by square and magic index: one block per square,
  // indexed like the square's block of bishop attack sets.
  int16_t bishop_mobility[BISHOP_MAGIC_ENTRIES];
  const int16_t *bishop_block[64];

  ClassicParams() = default;
  ClassicParams(const ClassicParams &other) { *this = other; }
  ClassicParams &operator=(const ClassicParams &other);

  // Takes p under the tags given and builds everything from it; needs the
  // attack tables.
  void Build(const EvalParams &p, uint8_t set_tag, U64 salt);
  // After value index (flat order) of weights was changed in place, as the
  // tuner moves one value at a time: brings what is built from that value
  // up to date. The tags stay as they are.
  void ValueMoved(int index);
};

// The set of each style (Normal for a number out of range), built on the
// first call (InitEvaluation makes it, before any search) and never
// changed.
const ClassicParams &StyleParamSet(int style);

// The set as values in field order, and back.
void EvalParamsToValues(const EvalParams &p, int *values);
EvalParams EvalParamsFromValues(const int *values);
// The flat position of value index within field f ("name[i]" or "name").
std::string EvalParamName(int index);

// The fitted values of the Tuned style (tuned_params.cpp, written by the
// tuner).
extern const int tuned_param_values[EVAL_PARAM_VALUES];
