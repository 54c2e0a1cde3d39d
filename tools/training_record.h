// One training position in 32 bytes, little-endian; a shard file is a plain
// array of them.
//   0-7    occupancy, bit s set when square s holds a man (a1 = 0, h8 = 63)
//   8-23   a 4-bit code per occupied square in increasing square order, low
//          nibble first: kind (0 pawn .. 5 king) + 8 * colour (0 white);
//          unused nibbles 0
//   24-25  i16 score in centipawns from White's view
//   26     result from White's view: 0 Black won, 1 draw, 2 White won
//   27     side to move: 0 White, 1 Black
//   28-29  u16 ply of the game; 30-31 zero
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct TrainingRecord {
  uint64_t occupancy = 0;
  uint8_t men[16] = {};
  int16_t score = 0;
  uint8_t result = 1;
  uint8_t side_to_move = 0;
  uint16_t ply = 0;
  uint16_t reserved = 0;
};
static_assert(sizeof(TrainingRecord) == 32);
static_assert(offsetof(TrainingRecord, men) == 8);
static_assert(offsetof(TrainingRecord, score) == 24);
static_assert(offsetof(TrainingRecord, result) == 26);
static_assert(offsetof(TrainingRecord, side_to_move) == 27);
static_assert(offsetof(TrainingRecord, ply) == 28);

constexpr size_t TRAINING_RECORD_BYTES = 32;
constexpr int RECORD_NO_MAN = -1;

// The record of a board given as a code (kind + 8 * colour) per square, or
// RECORD_NO_MAN; false when it holds more than 32 men.
inline bool PackRecord(const int board[64], int score, int result,
                       int side_to_move, int ply, TrainingRecord &rec) {
  rec = TrainingRecord{};
  int n = 0;
  for (int s = 0; s < 64; s++) {
    if (board[s] == RECORD_NO_MAN) continue;
    if (n == 32) return false;
    rec.occupancy |= uint64_t{1} << s;
    rec.men[n / 2] |= uint8_t((board[s] & 15) << (4 * (n % 2)));
    n++;
  }
  rec.score = int16_t(score);
  rec.result = uint8_t(result);
  rec.side_to_move = uint8_t(side_to_move);
  rec.ply = uint16_t(ply);
  return true;
}

// The board of rec, a code per square or RECORD_NO_MAN.
inline void UnpackRecord(const TrainingRecord &rec, int board[64]) {
  for (int s = 0; s < 64; s++) board[s] = RECORD_NO_MAN;
  int n = 0;
  for (uint64_t occ = rec.occupancy; occ; occ &= occ - 1, n++)
    board[std::countr_zero(occ)] = (rec.men[n / 2] >> (4 * (n % 2))) & 15;
}

// Whether rec keeps the format's rules: at most 32 men, known codes, unused
// nibbles and the reserved field zero, result and side to move in range.
inline bool RecordIsValid(const TrainingRecord &rec) {
  const int n = std::popcount(rec.occupancy);
  if (n > 32 || rec.result > 2 || rec.side_to_move > 1 || rec.reserved)
    return false;
  for (int i = 0; i < 32; i++) {
    const int code = (rec.men[i / 2] >> (4 * (i % 2))) & 15;
    if (i < n ? (code & 7) > 5 : code != 0) return false;
  }
  return true;
}

namespace training_record_detail {
template <typename T>
inline T Swapped(T v) {
  if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1)
    return v;
  T out;
  unsigned char *o = reinterpret_cast<unsigned char *>(&out);
  const unsigned char *i = reinterpret_cast<const unsigned char *>(&v);
  for (size_t k = 0; k < sizeof(T); k++) o[k] = i[sizeof(T) - 1 - k];
  return out;
}
}  // namespace training_record_detail

// The record stored in bytes[0..31], and back.
inline TrainingRecord ReadRecord(const unsigned char *bytes) {
  using training_record_detail::Swapped;
  TrainingRecord rec;
  std::memcpy(&rec, bytes, TRAINING_RECORD_BYTES);
  rec.occupancy = Swapped(rec.occupancy);
  rec.score = Swapped(rec.score);
  rec.ply = Swapped(rec.ply);
  rec.reserved = Swapped(rec.reserved);
  return rec;
}
inline void WriteRecord(const TrainingRecord &rec, unsigned char *bytes) {
  using training_record_detail::Swapped;
  TrainingRecord out = rec;
  out.occupancy = Swapped(out.occupancy);
  out.score = Swapped(out.score);
  out.ply = Swapped(out.ply);
  out.reserved = Swapped(out.reserved);
  std::memcpy(bytes, &out, TRAINING_RECORD_BYTES);
}
