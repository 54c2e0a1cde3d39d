// How a search hears of input that arrived while it runs: a counter the
// input reader bumps, and a hook the front end sets.
#pragma once

#include <atomic>

// Counts every line queued and the end of input: a changed value tells the
// search that the input is worth a look. Relaxed loads are enough.
extern std::atomic<unsigned> input_arrivals;

// Set by the front end: called by the search's clock check when
// input_arrivals changed; nonzero stops the search at once.
extern int (*input_hook)();
