// How a search hears of input that arrived while it runs: a counter the
// input reader bumps (the hook that reads the lines is the search's
// input_hook).
#pragma once

#include <atomic>

// Counts every line queued and the end of input: a changed value tells the
// search that the input is worth a look. Relaxed loads are enough. One
// for the process, as its standard input is.
extern std::atomic<unsigned> input_arrivals;
