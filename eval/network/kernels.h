// The network's vector kernels: a portable version, and SSE2 and AVX2
// versions on x86 chosen at run time by what the processor has.
#pragma once

#include <cstdint>

enum class SimdLevel { PORTABLE, SSE2, AVX2 };

struct NetworkKernels {
  SimdLevel level;
  const char *name;
  // out = in + the rows of add - the rows of sub, n values each (a
  // multiple of 16), wrapping as 16-bit values. out may be in.
  void (*update)(int16_t *out, const int16_t *in, const int16_t *const *add,
                 int adds, const int16_t *const *sub, int subs, int n);
  // The sum of clamp(acc[i], 0, 255)^2 * w[i] over n values, modulo 2^32.
  // narrow: every w[i] lies within +-128.
  uint32_t (*output)(const int16_t *acc, const int16_t *w, int n, bool narrow);
};

// The kernels of level; nullptr when this build or processor has none.
const NetworkKernels *KernelsOf(SimdLevel level);
// The fastest kernels this processor runs.
const NetworkKernels &BestKernels();
