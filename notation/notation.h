// Move notation: reading moves typed in algebraic or coordinate notation in
// the current language, and writing moves as SAN, protocol coordinates and
// fixed-width texts.
#pragma once

#include "position/game.h"
#include "position/types.h"

// ---- Move input (parse.cpp) ----

// Kind 1..7 of a piece letter of the current language (either case), 0 when
// the character is no piece letter.
int PieceKindOfLetter(int c);

// Picks the single move of first..end that the text describes. In Chess960
// castling is O-O, O-O-O or the king taking its own rook in coordinates. Returns the
// move word as stored in the list (root flags included), or
//   -1 the text cannot be read as a move,
//   -2 no move of the list fits (or the list is empty); also for O-O and
//      O-O-O without that castling in the list,
//   -3 more than one move fits.
// Reads only the first word of the text and changes nothing.
int ParseMove(const Position &pos, const char *text, const s_move *first,
              const s_move *end);

// ---- Move output (write.cpp) ----
// Each writer returns a static buffer of its own, overwritten by its next
// call.

// Standard algebraic notation in the current language's letters. With a
// game the origin is added where the other moves of its root_moves require
// it (the move must belong to the game position); without one never.
// "+" or "#" follows when the move carries the root check / mate flags.
// move must not be 0.
const char *MoveToSan(int move, const Game *game);

// Protocol coordinates: e2e4, e7e8q, castling as the king's move e1g1; in
// Chess960 castling as the king taking its own rook, e1h1.
const char *MoveToCoord(const Position &pos, int move);

// xboard's move text: MoveToCoord, but castling in Chess960 as O-O and
// O-O-O.
const char *MoveToXboard(const Position &pos, int move);

// Exactly five characters, blank-filled: "Nf3  ", "exd5 ", "e8Q  ", "Null ".
const char *MoveToFixed(int move);

// Exactly six characters, blank-filled: "Ng1-f3", "e4xd5 ", "O-O   ".
const char *MoveToLong(int move);
