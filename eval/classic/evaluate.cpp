// The evaluation driver: material, imbalance, game phase, the lazy exit and
// the evaluation cache.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/memory.h"
#include "eval/classic/classic.h"
#include "eval/classic/endings.h"
#include "eval/classic/king.h"
#include "eval/classic/params.h"
#include "eval/classic/pawns.h"
#include "eval/classic/pieces.h"
#include "position/attacks.h"

// ---- Weights ----

namespace {

// w_units, b_units: the piece units of each side.
int Imbalance(const Position &pos, const EvalParams &p, int w_units,
              int b_units) {
  // Units count a minor piece or a rook as one and a queen as two. With at most one on each side,
  // such as rook against knight, there is no imbalance term.
  if (w_units <= 1 && b_units <= 1) return 0;
  // Major units; the minor pieces are the rest of the units.
  const int mw = pos.piece_count[WR] + 2 * pos.piece_count[WQ];
  const int mb = pos.piece_count[BR] + 2 * pos.piece_count[BQ];
  const int nw = w_units - mw, nb = b_units - mb;
  if (mw == mb) {
    // Equal majors: any lead in minor pieces earns the same fixed term, however large it is, and
    // the queen and bishop-pair terms are then not looked at.
    if (nw != nb) return nw > nb ? p.imbalance_minor_up : -p.imbalance_minor_up;
    int s = 0;
    // Majors can be equal with a queen on one side only, as with queen against two rooks, both two
    // units.
    if (pos.piece_count[WQ] && !pos.piece_count[BQ])
      s += p.imbalance_queen;
    else if (pos.piece_count[BQ] && !pos.piece_count[WQ])
      s -= p.imbalance_queen;
    if (pos.piece_count[WB] == 2 && pos.piece_count[BB] <= 1)
      s += p.imbalance_bishop_pair;
    else if (pos.piece_count[BB] == 2 && pos.piece_count[WB] <= 1)
      s -= p.imbalance_bishop_pair;
    return s;
  }
  if (nw == nb) return mw > mb ? p.imbalance_major_up : -p.imbalance_major_up;
  // One side ahead in both.
  if ((mw > mb) == (nw > nb)) return 0;
  // Here White leads in majors and Black in minors, since the equal cases and a lead in both have
  // returned.
  if (mw > mb) {
    // One major unit up: against one extra minor it is the exchange, in White's favour. Against
    // two or more, as with a rook for two knights, the term goes to Black.
    if (mb == mw - 1)
      return nb <= nw + 1 ? p.imbalance_exchange
                          : -p.imbalance_minors_for_major;
    // Two major units up, such as a queen for minor pieces: only three or more extra minors bring
    // a term, and it favours the minors.
    if (mb == mw - 2 && nb > nw + 2) return -p.imbalance_minors_for_major;
    return 0;
  }
  // The same cases with the colours exchanged; the signs must stay opposite to those above.
  if (mw == mb - 1)
    return nw <= nb + 1 ? -p.imbalance_exchange : p.imbalance_minors_for_major;
  if (mw == mb - 2 && nw > nb + 2) return p.imbalance_minors_for_major;
  return 0;
}

inline int PhaseOf(const Position &pos, const EvalParams &p, int units,
                   int ply) {
  // units is the sum of both sides. Any castling right left at this ply, of either colour, keeps
  // the opening going down to the second threshold.
  if (units > p.opening_units ||
      (units > p.opening_castling_units && pos.castle[ply]))
    return PHASE_OPENING;
  const bool queens = pos.piece_count[WQ] || pos.piece_count[BQ];
  if ((queens && units > p.middle_queen_units) ||
      (!queens && units > p.middle_units))
    return PHASE_MIDDLE;
  // The last split counts men and not units, so pawns matter here.
  return pos.total_pieces <= p.late_ending_men ? PHASE_LATE_ENDING
                                               : PHASE_ENDING;
}

// 4 MB a thread: a larger cache saves more evaluations than its misses cost.
constexpr int EVAL_CACHE_SIZE = 1 << 18;
constexpr int16_t NO_PIECES = INT16_MIN;

// INT16_MIN is refused because it is NO_PIECES: -32767 fits, while a real score of -32768 would
// read as "not computed yet".
inline bool Fits16(int v) { return v > INT16_MIN && v <= INT16_MAX; }

// The key of the board with White to move, which places the entry: both
// sides to move share one slot.
inline U64 WhiteToMoveKey(U64 key, int side) {
  return side == WHITE ? key : key ^ zob_side;
}

// key with the material and the pawn-structure score (which must fit 16
// bits) folded in, each into bits of its own: an entry of another material
// or pawn score has another key.
inline U64 EntryKey(const Position &pos, U64 key, int pawns) {
  // The pawn score takes bits 0 to 15 and the material bits 16 to 47. The unsigned casts keep a
  // negative value from spreading its sign into the higher bits.
  return key ^ (U64(uint32_t(pos.material)) << 16) ^ uint16_t(pawns);
}

}  // namespace

namespace {

bool MaterialValuesDiffer(const EvalParams &p) {
  for (int half = 0; half < 2; half++)
    for (int k = 0; k < 8; k++)
      if (p.piece_value[half][k] != piece_value[k]) return true;
  return false;
}

// What the evaluation builds from a value of the set, by value index.
enum : uint8_t {
  // Zero, so a value whose field has no route gets this by default: it is read straight from the
  // weights and needs no rebuild.
  BUILDS_NOTHING,
  BUILDS_MATERIAL_FLAG,
  BUILDS_BISHOP_MOBILITY,
  BUILDS_PIECE_WEIGHTS,
  BUILDS_KING_TABLES
};

// Maps each value index to the table built from it by matching field names. A route whose name
// matches no field has no effect and raises no error, so a renamed field must be renamed here too.
// A new field that feeds a built table needs a route, or ValueMoved leaves that table as it was.
std::array<uint8_t, EVAL_PARAM_VALUES> BuiltFromValues() {
  static constexpr struct {
    const char *field;
    uint8_t builds;
  } routes[] = {
      {"piece_value", BUILDS_MATERIAL_FLAG},
      {"bishop_mobility", BUILDS_BISHOP_MOBILITY},
      {"knight_table", BUILDS_PIECE_WEIGHTS},
      {"knight_outpost", BUILDS_PIECE_WEIGHTS},
      {"bishop_table", BUILDS_PIECE_WEIGHTS},
      {"rook_table", BUILDS_PIECE_WEIGHTS},
      {"queen_table", BUILDS_PIECE_WEIGHTS},
      {"rook_rank_mobility", BUILDS_PIECE_WEIGHTS},
      {"queen_mobility", BUILDS_PIECE_WEIGHTS},
      {"rook_behind_passer", BUILDS_PIECE_WEIGHTS},
      {"rook_half_open", BUILDS_PIECE_WEIGHTS},
      {"rook_open", BUILDS_PIECE_WEIGHTS},
      {"rook_open_doubled", BUILDS_PIECE_WEIGHTS},
      {"king_danger", BUILDS_KING_TABLES},
      {"attack_pawns", BUILDS_KING_TABLES},
      {"attack_pawns_alone", BUILDS_KING_TABLES},
      {"attack_pieces", BUILDS_KING_TABLES},
      {"attack_pieces_min", BUILDS_KING_TABLES},
      {"attack_queen", BUILDS_KING_TABLES},
  };
  std::array<uint8_t, EVAL_PARAM_VALUES> built{};
  for (int f = 0; f < eval_param_field_count; f++)
    for (const auto &route : routes)
      if (std::strcmp(eval_param_fields[f].name, route.field) == 0)
        for (int i = 0; i < eval_param_fields[f].count; i++)
          built[eval_param_fields[f].first + i] = route.builds;
  return built;
}

// The sets of the styles, tagged by their style numbers.
struct StyleSets {
  ClassicParams set[STYLE_COUNT];
  StyleSets() {
    // Repeated here because the sets can be asked for before InitEvaluation runs, for instance by
    // the constructor of a ClassicEvalState.
    InitAttackTables();
    for (int style = 0; style < STYLE_COUNT; style++)
      set[style].Build(StyleParams(style), uint8_t(style),
                       StylePawnSalt(style));
  }
};

}  // namespace

void ClassicParams::Build(const EvalParams &p, uint8_t set_tag, U64 salt) {
  // The weights go in first: the builders receive only this object and have no other source for
  // them.
  weights = p;
  tag = set_tag;
  pawn_salt = salt;
  material_values_differ = MaterialValuesDiffer(p);
  BuildBishopMobility(*this);
  BuildPieceWeights(*this);
  BuildKingTables(*this);
}

// Written by hand because phase_weights and bishop_block point into the object's own arrays; a
// memberwise copy would leave them pointing into other. A member added to the class must be added
// here as well.
ClassicParams &ClassicParams::operator=(const ClassicParams &other) {
  weights = other.weights;
  tag = other.tag;
  pawn_salt = other.pawn_salt;
  material_values_differ = other.material_values_differ;
  std::copy(std::begin(other.king_danger), std::end(other.king_danger),
            king_danger);
  std::copy(std::begin(other.attack_weight), std::end(other.attack_weight),
            attack_weight);
  std::copy(std::begin(other.piece_weights), std::end(other.piece_weights),
            piece_weights);
  // Each pointer keeps its offset: if the other's points 64 entries into its piece_weights, this
  // one points 64 entries into its own.
  for (int phase = 0; phase < 5; phase++)
    phase_weights[phase] =
        piece_weights + (other.phase_weights[phase] - other.piece_weights);
  std::copy(std::begin(other.bishop_mobility), std::end(other.bishop_mobility),
            bishop_mobility);
  for (int sq = 0; sq < 64; sq++)
    bishop_block[sq] =
        bishop_mobility + (other.bishop_block[sq] - other.bishop_mobility);
  return *this;
}

// Call it after weights has been changed at index. It rebuilds only what depends on that value,
// which is cheaper than a full Build. The index is not checked and must lie below
// EVAL_PARAM_VALUES.
void ClassicParams::ValueMoved(int index) {
  static const std::array<uint8_t, EVAL_PARAM_VALUES> built = BuiltFromValues();
  switch (built[index]) {
    case BUILDS_MATERIAL_FLAG:
      material_values_differ = MaterialValuesDiffer(weights);
      break;
    case BUILDS_BISHOP_MOBILITY:
      BuildBishopMobility(*this);
      break;
    case BUILDS_PIECE_WEIGHTS:
      BuildPieceWeights(*this);
      break;
    case BUILDS_KING_TABLES:
      BuildKingTables(*this);
      break;
    default:
      break;
  }
}

const ClassicParams &StyleParamSet(int style) {
  // The first call builds the sets of all styles, and later calls only index them. They live until
  // the program ends, so a state may keep a pointer to one.
  static const StyleSets sets;
  if (style < 0 || style >= STYLE_COUNT) style = STYLE_NORMAL;
  return sets.set[style];
}

void InitEvaluation() {
  InitAttackTables();
  InitPawnGeometry(WHITE, WP, 8);
  InitPawnGeometry(BLACK, BP, -8);
  // Called for its effect alone: the sets are built now and not during the first evaluation.
  StyleParamSet(STYLE_NORMAL);
}

ClassicEvalState::ClassicEvalState() : params(&StyleParamSet(STYLE_NORMAL)) {
  // The results are not checked here; each user of a cache tests its pointer first.
  pawn_hash =
      static_cast<s_pawn *>(AllocateZeroed(PAWN_HASH_SIZE * sizeof(s_pawn)));
  eval_cache = static_cast<EvalEntry *>(
      AllocateZeroed(EVAL_CACHE_SIZE * sizeof(EvalEntry)));
}

ClassicEvalState::~ClassicEvalState() {
  // The memory must be of a kind that std::free takes, which binds AllocateZeroed. A null pointer
  // is harmless, and as copying is deleted no block is freed twice.
  std::free(pawn_hash);
  std::free(eval_cache);
}

// The evaluation cache holds everything its scores depend on, so it is
// never wrong and stays.
void ClassicEvalState::Clear() {
  if (pawn_hash) std::memset(pawn_hash, 0, PAWN_HASH_SIZE * sizeof(s_pawn));
}

void ClassicPrefetch(const Position &pos, ClassicEvalState &eval_state) {
  ClassicPrefetchOf(eval_state, pos.hash_key, pos.pawn_key, pos.stm);
}

void ClassicPrefetchOf(ClassicEvalState &eval_state, U64 key, U64 pawns,
                       int side) {
  // The slots must be computed just as the evaluation computes them, or the wrong lines are
  // loaded. key must already include the side to move given by side.
  if (eval_state.eval_cache)
    Prefetch(&eval_state.eval_cache[WhiteToMoveKey(key, side) &
                                    (EVAL_CACHE_SIZE - 1)]);
  if (eval_state.pawn_hash)
    Prefetch(&eval_state.pawn_hash[pawns & (PAWN_HASH_SIZE - 1)]);
}

// The score is gathered from White's view and turned to the side to move on return. EvalPawns
// comes first, since the cache key needs its score and the passed-pawn terms its record. A cache
// hit then skips to the lazy exit; otherwise the cheap terms are summed, a late ending returns on
// its own path, and the piece terms are added only if the window calls for them.
int ClassicEvaluate(const Position &pos, ClassicEvalState &eval_state,
                    int alpha, int beta, int ply) {
  const ClassicParams &params = *eval_state.params;
  const EvalParams &p = params.weights;
  s_eval_terms *terms = eval_state.eval_terms;
  const int pawns = EvalPawns(pos, eval_state);

  // A queen counts twice; Pieces counts every man but the pawns and the king.
  const int w_units = Pieces(pos, WHITE) + pos.piece_count[WQ];
  // A queen, two rooks, a bishop and a knight make five pieces and so six units.
  const int b_units = Pieces(pos, BLACK) + pos.piece_count[BQ];

  // The entry of the position, where every field fits one. Without pawn
  // races (each side keeps more than one piece unit) no term depends on
  // the side to move, and both sides to move share the entry.
  EvalEntry *cached = nullptr;
  U64 key = 0;
  // A request for the term groups goes round the cache, as a hit could not fill them. The colour
  // must fit the entry's eight bits to be compared later.
  if (eval_state.eval_cache && !terms && Fits16(pawns) &&
      eval_state.computer_side >= 0 && eval_state.computer_side < 256) {
    const U64 white_key = WhiteToMoveKey(pos.hash_key, pos.stm);
    cached = &eval_state.eval_cache[white_key & (EVAL_CACHE_SIZE - 1)];
    // When a pawn race is possible the key includes the side to move, but the slot does not, so
    // the two sides then replace each other's entry.
    key = EntryKey(pos, w_units > 1 && b_units > 1 ? white_key : pos.hash_key,
                   pawns);
    if (cached->key == key && cached->side == eval_state.computer_side &&
        cached->style == params.tag && cached->castle == pos.castle[ply]) {
      // Set before any return, so a hit leaves the same phase behind as a full evaluation.
      eval_state.game_phase = cached->phase;
      const int c = cached->cheap;
      const int r = pos.stm == WHITE ? c : -c;
      // The same test as on the full path, so a hit and a miss agree. With r = 50 and a margin of
      // 200, alpha = 300 returns 50 at once, while alpha = 250 goes on to the piece terms.
      if (r + lazy_margin < alpha || r - lazy_margin > beta) return r;
      int pieces = cached->pieces;
      // The visit that stored the entry left by the lazy exit, or its piece score did not fit.
      // They are computed now and kept for the next visit if they fit.
      if (pieces == NO_PIECES) {
        pieces = PieceTerms(pos, eval_state);
        if (Fits16(pieces)) cached->pieces = int16_t(pieces);
      }
      // The side to move's bonus counts for it whichever colour it is.
      return r + (pos.stm == WHITE ? pieces : -pieces) + p.side_to_move;
    }
  }

  int s = pos.material + pawns;
  int passed = 0;
  // The flags come from the EvalPawns call above; without a passed pawn or an outside flag the
  // call is saved.
  if (eval_state.pawn_info.passed_files || eval_state.pawn_info.outside)
    passed = EvalPassedPawns(pos, eval_state);
  s += passed;

  // The phase must be known before the material correction, which picks its half of the values by
  // it, and before the choice of king terms.
  eval_state.game_phase = PhaseOf(pos, p, w_units + b_units, ply);
  int material = pos.material;
  if (params.material_values_differ) {
    const int *value = p.piece_value[HalfOf(eval_state.game_phase)];
    // Only the difference to the standard values is added, as pos.material already holds those. If
    // the set values a knight 20 higher and White has one more, White gains 20. k + 8 is the Black
    // man of the same kind.
    for (int k : {WP, WN, WB, WR, WQ})
      material += (value[k] - piece_value[k]) *
                  (pos.piece_count[k] - pos.piece_count[k + 8]);
    s += material - pos.material;
  }

  const int imbalance = Imbalance(pos, p, w_units, b_units);
  s += imbalance;
  const int traps = EvalTrap(pos, params);
  s += traps;

  int king = 0, development = 0;
  // The phases are compared as numbers, so their order from opening to late ending must be kept.
  if (eval_state.game_phase <= PHASE_MIDDLE) {
    king = EvalKingSafety(pos, eval_state);
    if (eval_state.game_phase == PHASE_OPENING)
      development = EvalDevelopment(pos, ply, params);
  } else {
    king = KingPlacement(pos, eval_state);
  }
  s += king + development;

  // The record is cleared first, so the groups a shorter path never reaches stay 0 and the sum
  // still equals the score returned.
  if (terms) {
    *terms = s_eval_terms{};
    terms->material = material;
    terms->pawns = pawns;
    terms->passed = passed;
    terms->imbalance = imbalance;
    terms->traps = traps;
    terms->king = king;
    terms->development = development;
  }

  // Late endings skip the piece terms, the side-to-move bonus and the lazy exit, and nothing is
  // stored for them.
  if (eval_state.game_phase == PHASE_LATE_ENDING) {
    const int ending = EvalEnding(pos, params);
    s += ending;
    const int before = s;
    switch (MatingMaterial(pos)) {
      case 0:
        s = draw_score;
        break;
      case 1:
        // The margin is added and also serves as a floor. With a margin of 100, a score of 30
        // becomes 130 and one of -50 becomes 100, so the sign is White's in either case.
        s = std::max(s + p.mating_margin, p.mating_margin);
        break;
      case 2:
        s = std::min(s - p.mating_margin, -p.mating_margin);
        break;
      default:
        break;
    }
    if (terms) {
      terms->king += ending;
      // Taken as a difference, so the groups still add up after the floor or the draw score
      // replaced the sum: from -50 to 100 the group is 150.
      terms->mating = s - before;
    }
    return pos.stm == WHITE ? s : -s;
  }

  // Cached when every field fits; the ending's recognisers are not.
  if (cached && !Fits16(s)) cached = nullptr;
  // Stored before the lazy exit, so that a visit ending there still leaves its cheap score. pieces
  // must be reset, or the new key would stand beside the piece score of the slot's former
  // position.
  if (cached) {
    cached->key = key;
    cached->cheap = int16_t(s);
    cached->pieces = NO_PIECES;
    cached->phase = uint8_t(eval_state.game_phase);
    cached->side = uint8_t(eval_state.computer_side);
    cached->style = params.tag;
    cached->castle = uint8_t(pos.castle[ply]);
  }

  const int r = pos.stm == WHITE ? s : -s;
  // s lacks the piece terms and the side-to-move bonus here, so a return at this point gives an
  // estimate that is good enough only outside the window.
  if (r + lazy_margin < alpha || r - lazy_margin > beta) return r;

  const int pieces = PieceTerms(pos, eval_state);
  if (cached && Fits16(pieces)) cached->pieces = int16_t(pieces);
  // In White's view the bonus is negative for Black to move; the sign change on return makes it a
  // gain for Black.
  const int side = pos.stm == WHITE ? p.side_to_move : -p.side_to_move;
  s += side + pieces;
  if (terms) {
    terms->side = side;
    terms->pieces = pieces;
  }
  return pos.stm == WHITE ? s : -s;
}
