// The network evaluation's weights and their file (.knn). The file: a
// header of 32 bytes (char magic[4] "KVNN", u32 version 1, u32 inputs 768,
// u32 hidden, u32 output buckets 1, u32 reserved 0, u64 FNV-1a 64 hash of
// the payload), then the little-endian payload: i16 ft_weight[768][hidden],
// i16 ft_bias[hidden], i16 out_weight[buckets][2 * hidden], i32
// out_bias[buckets].
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int NETWORK_VERSION = 1;
constexpr int NETWORK_INPUTS = 768;
// hidden is a multiple of NETWORK_HIDDEN_STEP up to NETWORK_MAX_HIDDEN.
constexpr int NETWORK_HIDDEN_STEP = 16;
constexpr int NETWORK_MAX_HIDDEN = 1024;
constexpr size_t NETWORK_HEADER_BYTES = 32;
// Quantisation: first layer and activations QA, output weights QB, and
// the scale from the output to centipawns.
constexpr int NETWORK_QA = 255, NETWORK_QB = 64, NETWORK_SCALE = 400;

struct Network {
  int hidden = 0;
  std::vector<int16_t> ft_weight;   // [768][hidden]
  std::vector<int16_t> ft_bias;     // [hidden]
  std::vector<int16_t> out_weight;  // [2 * hidden]: the side to move's first
  int32_t out_bias = 0;
  uint64_t hash = 0;
  // Every output weight lies within +-128, so that an activation (at most
  // 255) times a weight fits 16 bits.
  bool narrow_output = false;
  // Different for every network read, so that a state can tell a new
  // network from one that had the same address.
  uint64_t serial = 0;
};

// Why a file was refused.
enum class NetworkError {
  NONE,
  MISSING,        // no such file, or it cannot be read
  EMPTY,          // no bytes
  TRUNCATED,      // shorter than its header says
  WRONG_MAGIC,    // not "KVNN"
  WRONG_VERSION,  // not version 1
  WRONG_SHAPE,    // inputs, hidden, buckets or reserved not as the engine has
  WRONG_SIZE,     // longer than its header says
  WRONG_HASH,     // the payload's hash is not the header's
};
// The reason in English words: "no such file", "truncated", ...
const char *NetworkErrorText(NetworkError error);

uint64_t Fnv1a64(const unsigned char *data, size_t size);
// The network of the file's bytes into net; net untouched when refused.
NetworkError ReadNetwork(const unsigned char *data, size_t size, Network &net);
// The same for the file at path.
NetworkError LoadNetworkFile(const char *path, Network &net);
// The file of net, its hash computed.
std::vector<unsigned char> NetworkBytes(const Network &net);

// The network built into the program.
const Network &EmbeddedNetwork();

// The input of a man of colour colour (0 White) and kind kind in the file's
// order (0 pawn, 1 knight, 2 bishop, 3 rook, 4 queen, 5 king) on square sq
// (a1 = 0) seen from side perspective: own men first, Black's view mirrored.
constexpr int NetworkInput(int perspective, int colour, int kind, int sq) {
  return (colour == perspective ? 0 : 384) + 64 * kind +
         (perspective == 0 ? sq : sq ^ 56);
}

// The same for a man of Karvo's piece code.
inline int FeatureIndex(int perspective, int piece, int sq) {
  // Karvo's kinds (1 pawn, 2 king, 3 knight, 5 bishop, 6 rook, 7 queen) to
  // the file's.
  constexpr int KIND[8] = {0, 0, 5, 1, 0, 2, 3, 4};
  return NetworkInput(perspective, piece >> 3, KIND[piece & 7], sq);
}
