// The piece terms of knights, bishops, rooks and queens, and trapped minor
// pieces (pieces.cpp).
#pragma once

#include "position/board.h"

// Builds the bishop mobility table from the attack and count tables (part
// of InitEvalTables).
void InitBishopMobility();
// Builds the piece weights PieceTerms reads from the active set: the square
// tables, knight outposts, rook and queen mobility and the rook's file
// terms (part of InitEvalTables).
void InitPieceWeights();
// Knights, bishops, rooks and queens of both sides, White's view; reads
// game_phase and pawn_info.
int PieceTerms(const Position &pos, ClassicEvalState &eval_state);
// Trapped bishops and knights, White's view.
int EvalTrap(const Position &pos);
