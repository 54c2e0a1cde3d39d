// Setting up a position from FEN, and the rebuild of every derived field.
#pragma once

#include <string>

#include "position/game.h"

// Sets up the game from fen: 1 when accepted; 0 when rejected, the game as
// it was (the start position if none was set up) and the reason in
// game.setup_error. allow_final: a position without a legal move is
// accepted too. The engine plays the side not to move.
int SetBoard(Game &game, const char *fen, bool allow_final = false);
// The FEN of pos, or of the position at that ply of a line made on it, with
// move_number. Castling in X-FEN (KQkq, a rook file where the rook is not
// the outermost); as rook files (HAha) in Chess960 when the FEN set up gave
// them so.
std::string PositionFen(const Position &pos, int move_number, int ply = 0);
// The same for the game position with the game's move number.
std::string PositionFen(const Game &game, int ply = 0);
// The FEN of Chess960 start position n, 0..959 in the standard numbering
// (518 is the standard start).
std::string Chess960Fen(int n);
// Recomputes every derived field from board, stm, castle[0] and ep[0].
void RebuildPosition(Position &pos);
bool EpSquareValid(const Position &pos);
// Whether every castling right of pos is one of standard chess: the king on
// e1 or e8, the rook in its corner.
bool StandardCastling(const Position &pos);
