// The evaluation: the driver with material, imbalance and the lazy exit,
// pawn structure with its hash, passed pawns and races, and the piece, king,
// development, trap and ending terms.
#pragma once

#include "position/types.h"

// Bit f set for each file f holding a man of set: the ranks folded onto
// rank 1.
inline int FilesOf(U64 set) {
  set |= set >> 32;
  set |= set >> 16;
  set |= set >> 8;
  return int(set & 0xFF);
}

// ---- Evaluation driver (eval.cpp) ----

// Static score in centipawns from the side to move's view. alpha and beta
// are the caller's window and serve only the lazy exit; ply selects the
// castling state. Writes game_phase and pawn_info.
int Evaluate(int alpha, int beta, int ply);

// Builds the bishop mobility table from the attack and count tables (part
// of InitEvalTables).
void InitBishopMobility();

// The evaluation cache of the calling thread, allocated with its pawn hash;
// without one Evaluate computes every call.
bool AllocateEvalCache();
void FreeEvalCache();
// Starts loading the evaluation-cache entry and the pawn-hash record of the
// current position, ahead of its evaluation.
void PrefetchEvaluation();
// The same for the position of hash_key key and pawn_key pawns, side to
// move side.
void PrefetchEvaluationOf(U64 key, U64 pawns, int side);

// Game phases: Evaluate sets eval_state.game_phase to one of them.
constexpr int PHASE_OPENING = 1, PHASE_MIDDLE = 2, PHASE_ENDING = 3,
              PHASE_LATE_ENDING = 4;
// The lazy exit answers when the window lies this far from the cheap score.
extern int lazy_margin;
// Score of a position where neither side can mate.
extern int draw_score;

// Square tables for White (a1 = 0); Black reads square ^ 56.
extern const int knight_table[64];
extern const int knight_outpost[64];
extern const int bishop_table[64];
extern const int rook_table[64];
extern const int queen_table[64];
// King placement in endings, symmetric between rank r and 9 - r.
constexpr int KING_END_BOTH = 0, KING_END_KSIDE = 1, KING_END_QSIDE = 2;
extern const int king_end_table[3][64];

// The score by term groups, White's view; Evaluate fills it only while
// eval_terms points at one. The groups sum to the White-view score.
struct s_eval_terms {
  int material;
  int pawns;        // pawn structure
  int passed;       // piece-dependent passed-pawn terms
  int imbalance;
  int traps;
  int king;         // king safety, or king placement and ending recognisers
  int development;
  int mating;       // mating-material correction of late endings
  int pieces;       // knights, bishops, rooks and queens
  int side;         // side-to-move bonus
};

// ---- Pawn structure (eval2.cpp) ----


// The facts about one pawn structure; also the record of the pawn hash.
struct alignas(8) s_pawn {
  U64 key;                  // pawn_key of the structure
  int16_t score;            // structure score, White's view
  uint8_t white_files;      // bit f: a White pawn on file f (a = bit 0)
  uint8_t white_shelter;    // low nibble f2-g2-h2, high nibble c2-b2-a2
  uint8_t black_files;
  uint8_t black_shelter;    // low nibble f7-g7-h7, high nibble c7-b7-a7
  uint8_t passed_files;     // files holding a passed pawn of either colour
  uint8_t candidate_files;  // files holding a candidate passer
  uint8_t outside;          // OUTSIDE_* flags
};
static_assert(sizeof(s_pawn) == 24);

// Outside flags: owner of the outermost passed or candidate file per wing.
constexpr int OUTSIDE_A_WHITE = 1, OUTSIDE_A_BLACK = 2;
constexpr int OUTSIDE_H_WHITE = 4, OUTSIDE_H_BLACK = 8;

constexpr int PAWN_HASH_SIZE = 16384;  // records; slot = pawn_key & 16383

// The evaluation cache: what Evaluate computed for a position, so a second
// visit skips the terms. An entry holds everything the score depends on
// beyond the position itself, and is used only when all of it agrees.
// 16 bytes, so that no entry straddles two cache lines.
struct EvalEntry {
  U64 key;          // EntryKey of the position
  int16_t cheap;    // the score before the lazy exit, White's view
  int16_t pieces;   // piece terms, White's view; NO_PIECES if not yet
  uint8_t phase;
  uint8_t side;     // computer_side
  uint8_t style;    // style_weight
  uint8_t castle;   // castling rights of the ply
};
static_assert(sizeof(EvalEntry) == 16);

// One search thread's evaluation state: the phase and pawn record of the
// last evaluation and the thread's two caches. Each thread has its own
// (eval_state).
struct EvalState {
  // 1 opening, 2 middle game, 3 ending, 4 late ending; set by every
  // Evaluate.
  int game_phase = 0;
  // The score by groups is written here while it points at a record.
  s_eval_terms *eval_terms = nullptr;
  // The record of the last EvalPawns call.
  s_pawn pawn_info = {};
  // PAWN_HASH_SIZE records (393216 bytes). InitHashTables allocates and
  // zeroes it, ClearHashTables zeroes it, FreeHashTables releases it. While
  // it is null EvalPawns works unhashed.
  s_pawn *pawn_hash = nullptr;
  // The evaluation cache; null while not allocated.
  EvalEntry *eval_cache = nullptr;
};
// The calling thread's evaluation state.
extern constinit thread_local EvalState eval_state;

// 1 on ranks 1, 2, 7 and 8: squares a pawn walk never enters.
extern const int pawn_rank7[64];

// Builds the pawn geometry of one colour: InitPawnGeometry(WHITE, WP, 8)
// and InitPawnGeometry(BLACK, BP, -8), both at start-up.
void InitPawnGeometry(int colour, int pawn, int step);

// Pawn-structure score, White's view, through the pawn hash; fills pawn_info.
int EvalPawns();
// Structure score of one colour's pawns from that colour's view; adds to the
// passed and candidate file sets of pawn_info.
int EvalPawnStr(int colour);
// Shelter value 0..15 of the three files from square (f2/c2, f7/c7) outwards.
int PawnShelter(int colour, int square);
// 0 when the enemy king catches the pawn on square, else plies to promote.
int PawnRace(int square);
// Passed-pawn terms that depend on kings and pieces, White's view.
int EvalPassedPawns();
// Winning score for colour in a king-and-pawn ending, else 0.
int PawnEndingWin(int colour);

// ---- Pieces, king safety, development, traps and endings (eval3.cpp) ----

// Penalty by attack weight plus zone danger (index 0..31).
extern int16_t king_danger[32];
// Weight of an attack pattern: bits 0-1 pawns, 2-4 minor pieces and rooks,
// bit 5 a queen, bit 6 the king.
extern uint8_t attack_weight[128];
// Base danger of each king square, White king [0] and Black king [1].
extern const uint8_t king_base_danger[2][64];
// Bonus by a shelter value 0..15.
extern const int shelter_bonus[16];
// Bonus by king distance 0..7.
extern const int closeness[8];

// Fills king_danger, attack_weight and the bishop mobility table; once at
// start-up, after the attack tables.
void InitEvalTables();
// King safety of both kings, White's view (opening and middle game).
int EvalKingSafety();
// Development in the opening; ply selects the castling state.
int EvalDevelopment(int ply);
// Trapped bishops and knights.
int EvalTrap();
// Recognised late endings by material signature.
int EvalEnding();
// Per-kind men counts packed into one integer (kings excluded).
int MaterialSignature();
