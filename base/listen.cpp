// The counter of input arrivals.
#include "base/listen.h"

std::atomic<unsigned> input_arrivals{0};
