// The late-ending recognisers (endings.cpp).
#pragma once

// Recognised late endings by material signature, White's view.
int EvalEnding();
// Per-kind men counts packed into one integer (kings excluded).
int MaterialSignature();
