// The king: safety and shelter, development in the opening and placement in
// the ending (king.cpp).
#pragma once

#include "position/board.h"

#include <cstdint>

// Penalty by attack weight plus zone danger (index 0..31).
extern int16_t king_danger[32];
// Weight of an attack pattern: bits 0-1 pawns, 2-4 minor pieces and rooks,
// bit 5 a queen, bit 6 the king.
extern uint8_t attack_weight[128];
// The tables of king placement in endings.
constexpr int KING_END_BOTH = 0, KING_END_KSIDE = 1, KING_END_QSIDE = 2;

// Fills king_danger and attack_weight (part of InitEvalTables).
void InitKingTables();
// King safety of both kings, White's view (opening and middle game).
int EvalKingSafety(const Position &pos, ClassicEvalState &eval_state);
// Development in the opening; ply selects the castling state.
int EvalDevelopment(const Position &pos, int ply);
// King placement by the wings that hold pawns, White's view (endings).
int KingPlacement(const Position &pos, ClassicEvalState &eval_state);
