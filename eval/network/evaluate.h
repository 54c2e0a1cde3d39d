// The network evaluation: a search thread's accumulators, one per ply,
// brought up to date from the nearest ply they hold along the path make
// recorded (Position::ply_move), or from scratch, when a score is asked for.
#pragma once

#include <cstdint>

#include "eval/network/kernels.h"
#include "eval/network/network.h"
#include "position/board.h"
#include "position/types.h"

// The first layer's sums for the position of key, one row per side
// (0 White, 1 Black).
struct NetworkAccumulator {
  alignas(64) int16_t side[2][NETWORK_MAX_HIDDEN];
  U64 key = 0;
};

struct NetworkEvalState {
  const Network *net = nullptr;
  const NetworkKernels *kernels = nullptr;
  uint64_t serial = 0;
  NetworkAccumulator acc[MAX_PLY];

  // Set before each search; another network forgets the accumulators.
  void Prepare(const Network &network, const NetworkKernels &k) {
    if (net != &network || serial != network.serial) Clear();
    net = &network;
    serial = network.serial;
    kernels = &k;
  }
  void Clear() {
    for (NetworkAccumulator &a : acc) a.key = 0;
  }
};

// Score in centipawns from the side to move's view, at search ply ply.
int NetworkEvaluate(const Position &pos, NetworkEvalState &state, int ply);

// The accumulator of pos from scratch.
void RefreshAccumulator(const Position &pos, const Network &net,
                        const NetworkKernels &kernels, NetworkAccumulator &acc);
// The output for side to move stm (WHITE or BLACK) of acc.
int NetworkOutput(const Network &net, const NetworkKernels &kernels,
                  const NetworkAccumulator &acc, int stm);
