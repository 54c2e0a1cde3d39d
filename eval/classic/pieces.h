// The piece terms of knights, bishops, rooks and queens, and trapped minor
// pieces (pieces.cpp).
#pragma once

#include "position/board.h"

// Builds the bishop mobility table from the attack and count tables (part
// of InitEvalTables).
void InitBishopMobility();
// Knights, bishops, rooks and queens of both sides, White's view; reads
// game_phase and pawn_info.
int PieceTerms(const Position &pos, ClassicEvalState &eval_state);
// Trapped bishops and knights, White's view.
int EvalTrap(const Position &pos);
