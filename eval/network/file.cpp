// Reading, checking and writing network files, and the network built in.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "eval/network/network.h"

// The bytes of the network file the build embeds (a generated source).
extern const unsigned char KARVO_EMBEDDED_NETWORK[];
extern const size_t KARVO_EMBEDDED_NETWORK_SIZE;

namespace {

// Assembled byte by byte, low byte first, so the result is the same on any host and p needs no
// alignment: bytes 01 02 00 00 give 513.
uint32_t U32(const unsigned char *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
         uint32_t(p[3]) << 24;
}
uint64_t U64At(const unsigned char *p) {
  return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32;
}
int16_t I16(const unsigned char *p) {
  return int16_t(uint16_t(p[0] | p[1] << 8));
}

void Put32(std::vector<unsigned char> &out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char> &out, int16_t v) {
  const auto u = uint16_t(v);
  out.push_back(static_cast<unsigned char>(u));
  out.push_back(static_cast<unsigned char>(u >> 8));
}

// The payload's size for a hidden layer of hidden per side, one bucket.
size_t PayloadBytes(size_t hidden) {
  // Two bytes for each feature weight, each first-layer bias and each of the 2 * hidden output
  // weights, then four for the output bias. With hidden 16, all but the feature weights come to 2
  // * 48 + 4 = 100 bytes.
  return 2 * (NETWORK_INPUTS * hidden + hidden + 2 * hidden) + 4;
}

// Starts at 1 because NetworkEvalState begins with serial 0. A network read again into the same
// object gets a new number, so Prepare sees the change though the address is the same.
std::atomic<uint64_t> next_serial{1};

}  // namespace

const char *NetworkErrorText(NetworkError error) {
  switch (error) {
    case NetworkError::NONE:
      return "loaded";
    case NetworkError::MISSING:
      return "no such file";
    case NetworkError::EMPTY:
      return "empty file";
    case NetworkError::TRUNCATED:
      return "truncated";
    case NetworkError::WRONG_MAGIC:
      return "not a network file";
    case NetworkError::WRONG_VERSION:
      return "wrong version";
    case NetworkError::WRONG_SHAPE:
      return "wrong layer sizes";
    case NetworkError::WRONG_SIZE:
      return "wrong size";
    case NetworkError::WRONG_HASH:
      return "wrong hash";
  }
  return "?";
}

uint64_t Fnv1a64(const unsigned char *data, size_t size) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < size; i++) {
    h ^= data[i];
    h *= 0x100000001b3ULL;
  }
  return h;
}

// Leaves net untouched unless every check passes. The checks guard the reads that follow them, so
// their order matters.
NetworkError ReadNetwork(const unsigned char *data, size_t size, Network &net) {
  if (size == 0) return NetworkError::EMPTY;
  // Compares only the bytes there are: a file holding just KV passes and is then called truncated,
  // while one holding AB has the wrong magic.
  if (std::memcmp(data, "KVNN", size < 4 ? size : 4) != 0)
    return NetworkError::WRONG_MAGIC;
  if (size < NETWORK_HEADER_BYTES) return NetworkError::TRUNCATED;
  if (U32(data + 4) != NETWORK_VERSION) return NetworkError::WRONG_VERSION;
  const uint32_t inputs = U32(data + 8), hidden = U32(data + 12);
  const uint32_t buckets = U32(data + 16), reserved = U32(data + 20);
  // A hidden size over the maximum would overrun the fixed rows of NetworkAccumulator; one off the
  // step is refused because the vector kernels have no loop for leftover columns.
  if (inputs != NETWORK_INPUTS || hidden == 0 ||
      hidden % NETWORK_HIDDEN_STEP != 0 || hidden > NETWORK_MAX_HIDDEN ||
      buckets != 1 || reserved != 0)
    return NetworkError::WRONG_SHAPE;
  const size_t payload = PayloadBytes(hidden);
  if (size < NETWORK_HEADER_BYTES + payload) return NetworkError::TRUNCATED;
  if (size > NETWORK_HEADER_BYTES + payload) return NetworkError::WRONG_SIZE;
  const unsigned char *p = data + NETWORK_HEADER_BYTES;
  // The hash covers the payload alone; the other header fields are held to fixed values, and
  // hidden to the exact file size.
  const uint64_t hash = U64At(data + 24);
  if (Fnv1a64(p, payload) != hash) return NetworkError::WRONG_HASH;

  Network read;
  read.hidden = int(hidden);
  read.hash = hash;
  // p is captured by reference, so each call goes on where the last one stopped. The calls below
  // must keep the order in which NetworkBytes writes.
  auto take = [&p](std::vector<int16_t> &v, size_t n) {
    v.resize(n);
    for (size_t i = 0; i < n; i++, p += 2) v[i] = I16(p);
  };
  take(read.ft_weight, size_t(NETWORK_INPUTS) * hidden);
  take(read.ft_bias, hidden);
  take(read.out_weight, 2 * size_t(hidden));
  read.out_bias = int32_t(U32(p));
  // Tells the kernels whether a clamped value times a weight fits 16 bits: 255 * 128 = 32640 does,
  // 255 * 129 = 32895 does not. One wider weight settles it for the whole network.
  read.narrow_output = true;
  for (int16_t w : read.out_weight)
    if (w < -128 || w > 128) read.narrow_output = false;
  read.serial = next_serial.fetch_add(1, std::memory_order_relaxed);
  net = std::move(read);
  return NetworkError::NONE;
}

NetworkError LoadNetworkFile(const char *path, Network &net) {
  FILE *f = std::fopen(path, "rb");
  if (!f) return NetworkError::MISSING;
  // One byte more than the largest network says a file is too long.
  const size_t limit =
      NETWORK_HEADER_BYTES + PayloadBytes(NETWORK_MAX_HIDDEN) + 1;
  std::vector<unsigned char> bytes(limit);
  const size_t size = std::fread(bytes.data(), 1, limit, f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return NetworkError::MISSING;
  if (size == limit) return NetworkError::WRONG_SIZE;
  return ReadNetwork(bytes.data(), size, net);
}

// The payload is built first because its hash stands before it in the file: magic at byte 0, five
// words from byte 4, hash at byte 24.
std::vector<unsigned char> NetworkBytes(const Network &net) {
  std::vector<unsigned char> payload;
  for (int16_t v : net.ft_weight) Put16(payload, v);
  for (int16_t v : net.ft_bias) Put16(payload, v);
  for (int16_t v : net.out_weight) Put16(payload, v);
  Put32(payload, uint32_t(net.out_bias));
  std::vector<unsigned char> out = {'K', 'V', 'N', 'N'};
  for (uint32_t v : {uint32_t(NETWORK_VERSION), uint32_t(NETWORK_INPUTS),
                     uint32_t(net.hidden), 1u, 0u})
    Put32(out, v);
  const uint64_t hash = Fnv1a64(payload.data(), payload.size());
  Put32(out, uint32_t(hash));
  Put32(out, uint32_t(hash >> 32));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Read once, at the first call; other threads calling meanwhile wait until it is done.
const Network &EmbeddedNetwork() {
  static const Network net = [] {
    Network n;
    const NetworkError e =
        ReadNetwork(KARVO_EMBEDDED_NETWORK, KARVO_EMBEDDED_NETWORK_SIZE, n);
    if (e != NetworkError::NONE) {
      // The build checks the file's header; only a broken build gets here.
      std::fprintf(stderr, "the embedded network: %s\n", NetworkErrorText(e));
      std::abort();
    }
    return n;
  }();
  return net;
}
