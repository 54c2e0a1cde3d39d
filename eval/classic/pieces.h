// The piece terms of knights, bishops, rooks and queens, and trapped minor
// pieces (pieces.cpp).
#pragma once

#include "eval/classic/params.h"
#include "position/board.h"

// Builds the bishop mobility table of params from its weights and the
// attack and count tables (part of ClassicParams::Build).
void BuildBishopMobility(ClassicParams &params);
// Builds the piece weights PieceTerms reads from params: the square tables,
// knight outposts, rook and queen mobility and the rook's file terms (part
// of ClassicParams::Build).
void BuildPieceWeights(ClassicParams &params);
// Knights, bishops, rooks and queens of both sides, White's view; reads
// game_phase and pawn_info.
int PieceTerms(const Position &pos, ClassicEvalState &eval_state);
// Trapped bishops and knights, White's view.
int EvalTrap(const Position &pos, const ClassicParams &params);
