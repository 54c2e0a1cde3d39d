// The counter of input arrivals and the search's input hook.
#include "base/listen.h"

std::atomic<unsigned> input_arrivals{0};
int (*input_hook)() = nullptr;
