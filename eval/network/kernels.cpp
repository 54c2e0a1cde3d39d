// The network's vector kernels. The SSE2 and AVX2 versions are compiled
// for their instruction sets whatever the build's target, and used only
// where the processor has them; KARVO_NETWORK_PORTABLE leaves them out.
#include "eval/network/kernels.h"

#include <initializer_list>

#if (defined(__x86_64__) || defined(__i386__)) && \
    !defined(KARVO_NETWORK_PORTABLE)
#define KARVO_NETWORK_X86 1
#include <immintrin.h>
#endif

namespace {

// Row by row over the whole layer, so that the compiler can vectorise each
// pass for whatever processor the build targets.
void UpdatePortable(int16_t *out, const int16_t *in, const int16_t *const *add,
                    int adds, const int16_t *const *sub, int subs, int n) {
  // RefreshAccumulator passes its partial sum as both in and out when it has more than 32 men to
  // add; the copy is then not needed.
  if (out != in)
    for (int i = 0; i < n; i++) out[i] = in[i];
  for (int a = 0; a < adds; a++) {
    const int16_t *row = add[a];
    // Sums wrap modulo 65536, so a passing overflow does no harm once the total fits again: 32000
    // + 1000 wraps to -32536, and taking 1000 off gives 32000.
    for (int i = 0; i < n; i++) out[i] = int16_t(out[i] + row[i]);
  }
  for (int s = 0; s < subs; s++) {
    const int16_t *row = sub[s];
    for (int i = 0; i < n; i++) out[i] = int16_t(out[i] - row[i]);
  }
}

// Each value is clamped to 0..255, squared and weighted: 300 with weight -2 adds 255 * 255 * -2 =
// -130050, and -5 adds nothing. The sum is unsigned so that it wraps modulo 2^32, which lets the
// vector versions add in another order and still agree.
uint32_t OutputPortable(const int16_t *acc, const int16_t *w, int n, bool) {
  uint32_t sum = 0;
  for (int i = 0; i < n; i++) {
    const int v = acc[i] < 0 ? 0 : acc[i] > 255 ? 255 : acc[i];
    sum += uint32_t(v * v) * uint32_t(int32_t(w[i]));
  }
  return sum;
}

constexpr NetworkKernels PORTABLE = {SimdLevel::PORTABLE, "portable",
                                     UpdatePortable, OutputPortable};

#ifdef KARVO_NETWORK_X86

// Takes eight columns at a time through all the rows before storing them, so each block of the
// accumulator is loaded and stored once. The load comes before the store, so out may be in. n must
// be a multiple of 8. Loads and stores are the unaligned kind, since the weight rows lie in
// ordinary vectors.
[[gnu::target("sse2")]] void UpdateSse2(int16_t *out, const int16_t *in,
                                        const int16_t *const *add, int adds,
                                        const int16_t *const *sub, int subs,
                                        int n) {
  for (int i = 0; i < n; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
    for (int a = 0; a < adds; a++)
      v = _mm_add_epi16(
          v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(add[a] + i)));
    for (int s = 0; s < subs; s++)
      v = _mm_sub_epi16(
          v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(sub[s] + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), v);
  }
}

// Weights beyond +-128 take the portable sum: v * w would not fit 16 bits.
[[gnu::target("sse2")]] uint32_t OutputSse2(const int16_t *acc,
                                            const int16_t *w, int n,
                                            bool narrow) {
  if (!narrow) return OutputPortable(acc, w, n, narrow);
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
  __m128i sum = zero;
  for (int i = 0; i < n; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(acc + i));
    v = _mm_min_epi16(_mm_max_epi16(v, zero), top);
    // With narrow weights the low 16 bits are the whole product, at most 255 * 128 = 32640 in
    // size. The madd then multiplies by v once more in 32 bits and adds neighbouring pairs, giving
    // v * v * w for two columns in each lane.
    const __m128i vw = _mm_mullo_epi16(
        v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(w + i)));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(vw, v));
  }
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(lanes), sum);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

// As UpdateSse2 but sixteen columns at a time, so n must be a multiple of 16.
[[gnu::target("avx2")]] void UpdateAvx2(int16_t *out, const int16_t *in,
                                        const int16_t *const *add, int adds,
                                        const int16_t *const *sub, int subs,
                                        int n) {
  for (int i = 0; i < n; i += 16) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
    for (int a = 0; a < adds; a++)
      v = _mm256_add_epi16(v, _mm256_loadu_si256(
                                  reinterpret_cast<const __m256i *>(add[a] + i)));
    for (int s = 0; s < subs; s++)
      v = _mm256_sub_epi16(v, _mm256_loadu_si256(
                                  reinterpret_cast<const __m256i *>(sub[s] + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), v);
  }
}

[[gnu::target("avx2")]] uint32_t OutputAvx2(const int16_t *acc,
                                            const int16_t *w, int n,
                                            bool narrow) {
  const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(255);
  __m256i sum = zero;
  for (int i = 0; i < n; i += 16) {
    __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(acc + i));
    v = _mm256_min_epi16(_mm256_max_epi16(v, zero), top);
    const __m256i wv =
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w + i));
    // Wide weights stay in vectors here because AVX2 has a 32-bit low multiply, which SSE2 lacks.
    if (narrow) {
      sum = _mm256_add_epi32(sum,
                             _mm256_madd_epi16(_mm256_mullo_epi16(v, wv), v));
    } else {
      // In 32 bits: v * v fits, times w the low 32 bits are the sum's.
      for (int half = 0; half < 2; half++) {
        // The first pass widens the low eight columns, the second the high eight. Sign extension
        // keeps negative weights negative.
        const __m256i v32 = _mm256_cvtepi16_epi32(
            half ? _mm256_extracti128_si256(v, 1) : _mm256_castsi256_si128(v));
        const __m256i w32 = _mm256_cvtepi16_epi32(
            half ? _mm256_extracti128_si256(wv, 1) : _mm256_castsi256_si128(wv));
        sum = _mm256_add_epi32(
            sum, _mm256_mullo_epi32(_mm256_mullo_epi32(v32, v32), w32));
      }
    }
  }
  // Folds the upper four lanes onto the lower four; the scalar additions below finish the sum.
  const __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum),
                                  _mm256_extracti128_si256(sum, 1));
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(lanes), s);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

constexpr NetworkKernels SSE2 = {SimdLevel::SSE2, "sse2", UpdateSse2,
                                 OutputSse2};
constexpr NetworkKernels AVX2 = {SimdLevel::AVX2, "avx2", UpdateAvx2,
                                 OutputAvx2};

#endif

}  // namespace

// Null means the level cannot run here, so callers must test the result; PORTABLE is there in
// every build.
const NetworkKernels *KernelsOf(SimdLevel level) {
  switch (level) {
    case SimdLevel::PORTABLE:
      return &PORTABLE;
#ifdef KARVO_NETWORK_X86
    case SimdLevel::SSE2:
      // Asks the processor the program is running on, not the build's target: an instruction it
      // lacks would stop the program.
      return __builtin_cpu_supports("sse2") ? &SSE2 : nullptr;
    case SimdLevel::AVX2:
      return __builtin_cpu_supports("avx2") ? &AVX2 : nullptr;
#else
    // Without the x86 kernels the other levels end here and give null.
    default:
      break;
#endif
  }
  return nullptr;
}

// Chosen at the first call and kept. All levels give the same sums for the same input, so the
// choice changes speed, not scores.
const NetworkKernels &BestKernels() {
  static const NetworkKernels *best = [] {
    // Widest first, since the first level the processor supports is taken.
    for (SimdLevel level : {SimdLevel::AVX2, SimdLevel::SSE2})
      if (const NetworkKernels *k = KernelsOf(level)) return k;
    return &PORTABLE;
  }();
  return *best;
}
