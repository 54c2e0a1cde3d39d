// The position checker: every derived field recomputed and compared.
#pragma once

#include "position/board.h"

#include <string>

// Recomputes every derived field from board, stm and the state of ply and
// compares; returns a description of the first mismatch, empty when all agree.
std::string CheckPosition(const Position &pos, int ply = 0);
