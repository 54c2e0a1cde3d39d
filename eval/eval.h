// The evaluation: the driver with material, imbalance and the lazy exit,
// pawn structure with its hash, passed pawns and races, and the piece, king,
// development, trap and ending terms.
#pragma once

#include "position/position.h"

// ---- Evaluation driver (eval.cpp) ----

// ---- Pawn structure (eval2.cpp) ----


// The facts about one pawn structure; also the record of the pawn hash.
struct s_pawn {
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

// The record of the last EvalPawns call.
extern s_pawn pawn_info;
// PAWN_HASH_SIZE records (393216 bytes). The pointer lives in eval2.cpp;
// InitHashTables allocates and zeroes it, ClearHashTables zeroes it,
// FreeHashTables releases it. While it is null EvalPawns works unhashed.
extern s_pawn *pawn_hash;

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
