// The king: safety and shelter, development in the opening and placement in
// the ending (king.cpp).
#pragma once

#include "eval/classic/params.h"
#include "position/board.h"

// The tables of king placement in endings.
constexpr int KING_END_BOTH = 0, KING_END_KSIDE = 1, KING_END_QSIDE = 2;

// Fills king_danger and attack_weight of params from its weights (part of
// ClassicParams::Build).
void BuildKingTables(ClassicParams &params);
// King safety of both kings, White's view (opening and middle game).
int EvalKingSafety(const Position &pos, ClassicEvalState &eval_state);
// Development in the opening; ply selects the castling state.
int EvalDevelopment(const Position &pos, int ply, const ClassicParams &params);
// King placement by the wings that hold pawns, White's view (endings).
int KingPlacement(const Position &pos, ClassicEvalState &eval_state);
