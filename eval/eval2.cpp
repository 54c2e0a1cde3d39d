// Pawn structure: the per-colour pawn geometry, the pawn hash, passed pawns,
// pawn races and won king-and-pawn endings.
#include "eval/eval.h"

s_pawn pawn_info;
s_pawn *pawn_hash = nullptr;

const int pawn_rank7[64] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

void InitPawnGeometry(int, int, int) {}
int EvalPawns() { return 0; }
int EvalPawnStr(int) { return 0; }
int PawnShelter(int, int) { return 0; }
int PawnRace(int) { return 0; }
int EvalPassedPawns() { return 0; }
int PawnEndingWin(int) { return 0; }
