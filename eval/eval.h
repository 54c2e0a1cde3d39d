// The evaluation: the driver with material, imbalance and the lazy exit,
// pawn structure with its hash, passed pawns and races, and the piece, king,
// development, trap and ending terms.
#pragma once

#include "position/position.h"

// ---- Evaluation driver (eval.cpp) ----

// ---- Pawn structure (eval2.cpp) ----

// ---- Pieces, king safety, development, traps and endings (eval3.cpp) ----
