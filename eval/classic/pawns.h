// Pawn structure: the structure terms, passed pawns, races and won
// king-and-pawn endings (pawns.cpp).
#pragma once

#include "eval/classic/classic.h"
#include "eval/classic/params.h"
#include "position/attacks.h"
#include "position/board.h"
#include "position/game.h"
#include "position/see.h"
#include "position/types.h"

// Bit f set for each file f holding a man of set: the ranks folded onto
// rank 1.
inline int FilesOf(U64 set) {
  set |= set >> 32;
  set |= set >> 16;
  set |= set >> 8;
  return int(set & 0xFF);
}

// Outside flags: owner of the outermost passed or candidate file per wing.
constexpr int OUTSIDE_A_WHITE = 1, OUTSIDE_A_BLACK = 2;
constexpr int OUTSIDE_H_WHITE = 4, OUTSIDE_H_BLACK = 8;

// 1 on ranks 1, 2, 7 and 8: squares a pawn walk never enters.
extern const int pawn_rank7[64];

// Structure score of one colour's pawns from that colour's view; adds to the
// passed and candidate file sets of pawn_info.
int EvalPawnStr(const Position &pos, ClassicEvalState &eval_state, int colour);
// Shelter value 0..15 of the three files from square (f2/c2, f7/c7) outwards.
int PawnShelter(const Position &pos, int colour, int square,
                const ClassicParams &params);
// 0 when the enemy king catches the pawn on square, else plies to promote.
int PawnRace(const Position &pos, int square);
// Passed-pawn terms that depend on kings and pieces, White's view.
int EvalPassedPawns(const Position &pos, ClassicEvalState &eval_state);
// Winning score for colour in a king-and-pawn ending, else 0.
int PawnEndingWin(const Position &pos, int colour, const ClassicParams &params);
