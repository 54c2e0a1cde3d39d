// The bench speed measurement.
#pragma once

#include <cstdint>

struct Engine;

struct BenchPosition {
  const char *fen;
  int depth;
};
// The six positions bench searches, with their depths.
extern const BenchPosition bench_positions[6];

// Searches the six bench positions to their depths (six plies deeper with
// the modern search) with the thinking output off and prints
// " n/s = NODES/SECONDS = RATE"; the game comes back afterwards and the
// search is forgotten. Returns the node total.
uint64_t Bench(Engine &engine);
// The same searches with the given number of threads (clamped as the
// setting is), printing the time to reach the depths, the nodes of all
// threads and their rate; the thread count is restored afterwards. With
// extra_depth > 0 every position is searched that many plies deeper.
uint64_t BenchThreads(Engine &engine, int threads, int extra_depth = 0);
