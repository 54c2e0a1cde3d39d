// The quantised network and its file (.knn): a 32-byte header (magic
// "KVNN", version 1, inputs 768, hidden per side, output buckets, zero, the
// FNV-1a 64 hash of the payload), then little-endian i16 ft_weight[768]
// [hidden], i16 ft_bias[hidden], i16 out_weight[buckets][2 * hidden], i32
// out_bias[buckets]. With the integer evaluation that defines its score.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The file's hash is the engine's (one definition for the whole program).
#include "eval/network/network.h"

constexpr int KNN_INPUTS = 768;
constexpr int KNN_QA = 255;
constexpr int KNN_QB = 64;
constexpr int KNN_SCALE = 400;
constexpr uint32_t KNN_VERSION = 1;
constexpr size_t KNN_HEADER_BYTES = 32;

// The input of a man of colour colour (0 white), kind kind (0 pawn .. 5
// king) on square square (a1 = 0), seen from perspective (0 white).
constexpr int KnnFeature(int perspective, int colour, int kind, int square) {
  return (colour == perspective ? 0 : 384) + 64 * kind +
         (perspective == 0 ? square : square ^ 56);
}

struct KnnNetwork {
  int hidden = 0;
  int buckets = 1;
  std::vector<int16_t> ft_weight;   // [768][hidden]
  std::vector<int16_t> ft_bias;     // [hidden]
  std::vector<int16_t> out_weight;  // [buckets][2 * hidden]
  std::vector<int32_t> out_bias;    // [buckets]

  void Resize(int h, int b) {
    hidden = h;
    buckets = b;
    ft_weight.assign(size_t(KNN_INPUTS) * h, 0);
    ft_bias.assign(h, 0);
    out_weight.assign(size_t(b) * 2 * h, 0);
    out_bias.assign(b, 0);
  }
  size_t PayloadBytes() const {
    return 2 * (ft_weight.size() + ft_bias.size() + out_weight.size()) +
           4 * out_bias.size();
  }
};

namespace knn_detail {
inline void Put(std::vector<unsigned char> &out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out.push_back((v >> (8 * i)) & 0xff);
}
inline uint64_t Get(const unsigned char *p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; i++) v |= uint64_t(p[i]) << (8 * i);
  return v;
}
}  // namespace knn_detail

// The file's bytes.
inline std::vector<unsigned char> EncodeKnn(const KnnNetwork &net) {
  using knn_detail::Put;
  std::vector<unsigned char> payload;
  payload.reserve(net.PayloadBytes());
  for (int16_t v : net.ft_weight) Put(payload, uint16_t(v), 2);
  for (int16_t v : net.ft_bias) Put(payload, uint16_t(v), 2);
  for (int16_t v : net.out_weight) Put(payload, uint16_t(v), 2);
  for (int32_t v : net.out_bias) Put(payload, uint32_t(v), 4);
  std::vector<unsigned char> file;
  file.reserve(KNN_HEADER_BYTES + payload.size());
  for (char c : {'K', 'V', 'N', 'N'}) file.push_back(c);
  Put(file, KNN_VERSION, 4);
  Put(file, KNN_INPUTS, 4);
  Put(file, uint32_t(net.hidden), 4);
  Put(file, uint32_t(net.buckets), 4);
  Put(file, 0, 4);
  Put(file, Fnv1a64(payload.data(), payload.size()), 8);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

// Reads the file's bytes into net; the reason when they are refused, else
// an empty text.
inline std::string DecodeKnn(const unsigned char *data, size_t size,
                             KnnNetwork &net) {
  using knn_detail::Get;
  if (size < KNN_HEADER_BYTES) return "shorter than its header";
  if (std::memcmp(data, "KVNN", 4) != 0) return "not a network file";
  if (Get(data + 4, 4) != KNN_VERSION) return "unknown version";
  const uint64_t hidden = Get(data + 12, 4), buckets = Get(data + 16, 4);
  if (Get(data + 8, 4) != KNN_INPUTS || hidden == 0 || hidden > 65536 ||
      buckets == 0 || buckets > 64)
    return "unknown architecture";
  const uint64_t payload =
      2 * (KNN_INPUTS * hidden + hidden + buckets * 2 * hidden) + 4 * buckets;
  if (size != KNN_HEADER_BYTES + payload)
    return "size does not match its header";
  const unsigned char *p = data + KNN_HEADER_BYTES;
  if (Fnv1a64(p, payload) != Get(data + 24, 8))
    return "hash does not match its contents";
  net.Resize(int(hidden), int(buckets));
  for (int16_t &v : net.ft_weight) v = int16_t(Get(p, 2)), p += 2;
  for (int16_t &v : net.ft_bias) v = int16_t(Get(p, 2)), p += 2;
  for (int16_t &v : net.out_weight) v = int16_t(Get(p, 2)), p += 2;
  for (int32_t &v : net.out_bias) v = int32_t(Get(p, 4)), p += 4;
  return "";
}

// The accumulator of one perspective: ft_bias plus the rows of its n
// inputs, in 32 bits.
inline void KnnAccumulate(const KnnNetwork &net, const int *inputs, int n,
                          int32_t *acc) {
  for (int i = 0; i < net.hidden; i++) acc[i] = net.ft_bias[i];
  for (int f = 0; f < n; f++) {
    const int16_t *row = &net.ft_weight[size_t(inputs[f]) * net.hidden];
    for (int i = 0; i < net.hidden; i++) acc[i] += row[i];
  }
}

// The largest magnitudes an evaluation met: of an accumulator (the engine
// keeps them in 16 bits) and of the output's sum before / QA.
struct KnnRanges {
  int32_t accumulator = 0;
  int64_t sum = 0;
};

// The score in centipawns from the side to move's view of the position
// whose inputs are us[] from its perspective and them[] from the other's,
// with output bucket bucket: sum v^2 * w over both sides (v the accumulator
// clamped to [0, QA]), / QA, + bias, * SCALE / (QA * QB), in 64 bits with
// C++'s division. acc holds 2 * hidden scratch values; ranges, when given,
// is raised to the magnitudes met.
inline int KnnEvaluate(const KnnNetwork &net, const int *us, int n_us,
                       const int *them, int n_them, int bucket, int32_t *acc,
                       KnnRanges *ranges = nullptr) {
  const int h = net.hidden;
  KnnAccumulate(net, us, n_us, acc);
  KnnAccumulate(net, them, n_them, acc + h);
  const int16_t *w = &net.out_weight[size_t(bucket) * 2 * h];
  int64_t sum = 0;
  for (int i = 0; i < 2 * h; i++) {
    const int64_t v = std::clamp(acc[i], 0, KNN_QA);
    sum += v * v * w[i];
  }
  if (ranges) {
    for (int i = 0; i < 2 * h; i++)
      ranges->accumulator = std::max(ranges->accumulator, std::abs(acc[i]));
    ranges->sum = std::max(ranges->sum, sum < 0 ? -sum : sum);
  }
  const int64_t out = sum / KNN_QA + net.out_bias[bucket];
  return int(out * KNN_SCALE / (KNN_QA * KNN_QB));
}
