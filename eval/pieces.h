// The piece terms of knights, bishops, rooks and queens, and trapped minor
// pieces (pieces.cpp).
#pragma once

// Square tables for White (a1 = 0); Black reads square ^ 56.
extern const int knight_table[64];
extern const int knight_outpost[64];
extern const int bishop_table[64];
extern const int rook_table[64];
extern const int queen_table[64];

// Builds the bishop mobility table from the attack and count tables (part
// of InitEvalTables).
void InitBishopMobility();
// Knights, bishops, rooks and queens of both sides, White's view; reads
// game_phase and pawn_info.
int PieceTerms();
// Trapped bishops and knights, White's view.
int EvalTrap();
