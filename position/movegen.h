// Legal move generation by purpose: captures, quiet moves, evasions and
// quiet checks, each in a fixed order of emission, and the full legal list.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/types.h"

// Men of the side to move pinned to their king (cached by hash_key).
U64 ComputePins(Position &pos);
s_move *AddPieceMov(Position &pos, s_move *list, U64 targets, U64 &pins,
                    U64 men);
// Pawn generators of the side to move.
s_move *GenPawnCaptures(Position &pos, s_move *list, U64 targets, U64 pins);
s_move *GenPawnPushes(Position &pos, s_move *list, U64 targets, U64 pins);
// mode 1 queen only, 2 knight/bishop/rook, 3 all four.
s_move *GenPromotions(Position &pos, s_move *list, U64 targets, U64 pins,
                      int mode);
s_move *GenEnPassant(Position &pos, s_move *list, int ep_sq, U64 pins);
s_move *GenCaptures(Position &pos, s_move *list, int ply);
s_move *GenCapturesPseudo(Position &pos, s_move *list, int ply);
s_move *GenNonCaptures(Position &pos, s_move *list, int ply);
s_move *GenEvasions(Position &pos, s_move *list, int ply);
// Whether GenNonCaptures (the side to move not in check) lists the word m
// of kind normal or pawn2, without generating the list.
bool NonCaptureListed(Position &pos, int m);
s_move *GenCheck(Position &pos, s_move *list, int ply);
// Number of legal moves of the side to move, the count of GenEvasions in
// check and of GenCaptures and GenNonCaptures together otherwise.
int CountLegal(Position &pos, int ply);
// Leaf positions of the legal move tree depth plies (>= 1) below pos.
uint64_t Perft(Position &pos, int depth, int ply = 0);
// Every legal move of the side to move at ply: GenEvasions in check, else
// GenCaptures then GenNonCaptures. Returns the end of the list.
s_move *GenLegalMoves(Position &pos, s_move *list, int ply = 0);
