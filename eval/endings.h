// The late-ending recognisers (endings.cpp).
#pragma once

// Bonus by king distance 0..7.
extern const int closeness[8];

// Recognised late endings by material signature, White's view.
int EvalEnding();
// Per-kind men counts packed into one integer (kings excluded).
int MaterialSignature();
