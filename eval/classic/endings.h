// The late-ending recognisers (endings.cpp).
#pragma once

#include "eval/classic/params.h"
#include "position/board.h"

// Recognised late endings by material signature, White's view.
int EvalEnding(const Position &pos, const ClassicParams &params);
// Per-kind men counts packed into one integer (kings excluded).
int MaterialSignature(const Position &pos);
