// The classic evaluation: its start-up, ClassicEvaluate, the thread's
// classic evaluation state with the pawn hash and the evaluation cache, and
// the score by term groups. The terms themselves share their declarations
// through the topic headers of eval/classic/.
#pragma once

#include "position/board.h"
#include "position/types.h"

// ---- Start-up ----

// Builds the pawn geometry of one colour: InitPawnGeometry(WHITE, WP, 8)
// and InitPawnGeometry(BLACK, BP, -8), both at start-up (pawns.cpp).
void InitPawnGeometry(int colour, int pawn, int step);
// Everything the evaluation needs at start-up: the attack tables, the pawn
// geometry of both colours and the parameter sets of the styles
// (evaluate.cpp).
void InitEvaluation();

// ---- Evaluation driver (evaluate.cpp) ----

struct ClassicEvalState;
struct ClassicParams;

// Static score in centipawns from the side to move's view. alpha and beta
// are the caller's window and serve only the lazy exit; ply selects the
// castling state. Writes game_phase and pawn_info.
int ClassicEvaluate(const Position &pos, ClassicEvalState &eval_state,
                    int alpha, int beta, int ply);

// Starts loading the evaluation-cache entry and the pawn-hash record of the
// current position, ahead of its evaluation.
void ClassicPrefetch(const Position &pos, ClassicEvalState &eval_state);
// The same for the position of hash_key key and pawn_key pawns, side to
// move side.
void ClassicPrefetchOf(ClassicEvalState &eval_state, U64 key, U64 pawns,
                       int side);

// Game phases: Evaluate sets eval_state.game_phase to one of them.
constexpr int PHASE_OPENING = 1, PHASE_MIDDLE = 2, PHASE_ENDING = 3,
              PHASE_LATE_ENDING = 4;
// The lazy exit answers when the window lies this far from the cheap score.
constexpr int lazy_margin = 2 * 100;

// The score by term groups, White's view; Evaluate fills it only while
// eval_terms points at one. The groups sum to the White-view score.
struct s_eval_terms {
  int material;
  int pawns;   // pawn structure
  int passed;  // piece-dependent passed-pawn terms
  int imbalance;
  int traps;
  int king;  // king safety, or king placement and ending recognisers
  int development;
  int mating;  // mating-material correction of late endings
  int pieces;  // knights, bishops, rooks and queens
  int side;    // side-to-move bonus
};

// ---- Evaluation state ----

// The facts about one pawn structure; also the record of the pawn hash.
struct alignas(8) s_pawn {
  U64 key;                // pawn_key of the structure
  int16_t score;          // structure score, White's view
  uint8_t white_files;    // bit f: a White pawn on file f (a = bit 0)
  uint8_t white_shelter;  // low nibble f2-g2-h2, high nibble c2-b2-a2
  uint8_t black_files;
  uint8_t black_shelter;    // low nibble f7-g7-h7, high nibble c7-b7-a7
  uint8_t passed_files;     // files holding a passed pawn of either colour
  uint8_t candidate_files;  // files holding a candidate passer
  uint8_t outside;          // OUTSIDE_* flags (eval/pawns.h)
};
static_assert(sizeof(s_pawn) == 24);

constexpr int PAWN_HASH_SIZE = 16384;  // records; slot = pawn_key & 16383

// The evaluation cache: what Evaluate computed for a position, so a second
// visit skips the terms. An entry holds everything the score depends on
// beyond the position itself, and is used only when all of it agrees.
// 16 bytes, so that no entry straddles two cache lines.
struct EvalEntry {
  U64 key;         // EntryKey of the position
  int16_t cheap;   // the score before the lazy exit, White's view
  int16_t pieces;  // piece terms, White's view; NO_PIECES if not yet
  uint8_t phase;
  uint8_t side;    // computer_side
  uint8_t style;   // tag of the parameter set
  uint8_t castle;  // castling rights of the ply
};
static_assert(sizeof(EvalEntry) == 16);

// One search thread's classic evaluation state: the parameter set it
// evaluates with, the phase and pawn record of the last evaluation and the
// thread's two caches, which it allocates and frees. Without one of them
// the evaluation works without it.
struct ClassicEvalState {
  ClassicEvalState();
  ~ClassicEvalState();
  ClassicEvalState(const ClassicEvalState &) = delete;
  ClassicEvalState &operator=(const ClassicEvalState &) = delete;
  // Zeroes the pawn hash.
  void Clear();
  // The weights and their tables; never null, the Normal set until the
  // search's is chosen (EvalState::Prepare).
  const ClassicParams *params;
  // 1 opening, 2 middle game, 3 ending, 4 late ending; set by every
  // Evaluate.
  int game_phase = 0;
  // The score by groups is written here while it points at a record.
  s_eval_terms *eval_terms = nullptr;
  // The record of the last EvalPawns call.
  s_pawn pawn_info = {};
  // PAWN_HASH_SIZE records (393216 bytes); while it is null EvalPawns
  // works unhashed.
  s_pawn *pawn_hash = nullptr;
  // The evaluation cache; null while not allocated.
  EvalEntry *eval_cache = nullptr;
  // The colour the engine plays, for the terms that favour its own side;
  // set from the search's limits.
  int computer_side = BLACK;
};

// Pawn-structure score, White's view, through the pawn hash; fills pawn_info
// (pawns.cpp).
int EvalPawns(const Position &pos, ClassicEvalState &eval_state);
