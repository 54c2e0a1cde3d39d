// Setting up a position from FEN, and the rebuild of every derived field.
#pragma once

#include <string>

extern char fen_error[64];

// Run each time SetBoard accepts a position; the search sets it at start-up
// to forget what it learnt about the last one. nullptr: nothing to run.
extern void (*new_position_hook)();

// 1 when accepted; 0 when rejected (start position set, reason in fen_error).
// allow_final: a position without a legal move is accepted too.
int SetBoard(const char *fen, bool allow_final = false);
// The FEN of the game position, or of the position at that ply of a line
// made on it (with the game's move number). Castling in X-FEN (KQkq, a rook
// file where the rook is not the outermost); as rook files (HAha) in Chess960
// when the FEN set up gave them so.
std::string PositionFen(int ply = 0);
// The FEN of Chess960 start position n, 0..959 in the standard numbering
// (518 is the standard start).
std::string Chess960Fen(int n);
// Recomputes every derived field from board, stm, castle[0] and ep[0].
void RebuildPosition();
bool ValidatePieceCounts();
bool EpSquareValid();
