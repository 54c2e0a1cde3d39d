// The transposition table and the hash memories: set-up, clearing, aging,
// store and probe.
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/memory.h"
#include "search/core/tt.h"

namespace {

using namespace table_entry;

// A table of count entries, not yet zeroed; its start is aligned to a
// cache line, so no two-entry bucket straddles two lines.
TTEntry *AllocateTable(uint64_t count) {
  return static_cast<TTEntry *>(AllocateLarge(size_t(count) * sizeof(TTEntry)));
}

}  // namespace

TranspositionTable::~TranspositionTable() { std::free(entries); }

uint64_t TableEntries(int mb) {
  if (mb <= 1) return 0;
  if (mb > HASH_MB_LIMIT) mb = HASH_MB_LIMIT;
  uint64_t want = uint64_t(mb) * 32768u;
  if (want <= 65535) return 65536;
  return std::bit_floor(want) << 1;
}

bool TranspositionTable::Resize(int mb) {
  const uint64_t count = TableEntries(mb);
  if (count != size) {
    TTEntry *fresh = nullptr;
    // More entries than the address space holds are no table either.
    if (count > 0 &&
        (count > SIZE_MAX / sizeof(TTEntry) || !(fresh = AllocateTable(count))))
      return false;
    std::free(entries);
    entries = fresh;
    size = count;
    mask = count ? count - 2 : 0;
  }
  return true;
}

int TranspositionTable::Megabytes() const {
  return int(size * sizeof(TTEntry) / 1048576);
}

void TranspositionTable::Clear(int part, int parts) {
  if (part == 0) generation = 0;
  if (entries == nullptr) return;
  const uint64_t from = size * uint64_t(part) / uint64_t(parts);
  const uint64_t to = size * uint64_t(part + 1) / uint64_t(parts);
  std::memset(entries + from, 0, size_t(to - from) * sizeof(TTEntry));
}

void TranspositionTable::Age() { generation = (generation + 1) & 15; }

int TranspositionTable::FullPermille() const {
  uint32_t n = size < 1000 ? uint32_t(size) : 1000;
  if (n == 0) return 0;
  uint32_t used = 0;
  for (uint32_t i = 0; i < n; i++) {
    TTEntry &e = entries[i];
    U64 data = Load(e.data);
    if ((Load(e.key) || data) && !IsOld(data, generation)) used++;
  }
  return int(used * 1000 / n);
}

bool TranspositionTable::Old(const TTEntry &e) const {
  return IsOld(e.data, generation);
}

void StoreEntry(TranspositionTable &tt, U64 key, int depth, int bounds,
                int score, int move) {
  if (tt.entries == nullptr) return;
  const int bound = bounds & 3, mate_threat = bounds >> 2;
  TTEntry *s0 = &tt.entries[key & tt.mask];
  TTEntry *s1 = s0 + 1;
  U64 raw0 = Load(s0->key), data0 = Load(s0->data);
  TTEntry *slot;
  // A move with the root check flag leaves the entry old, as if written
  // before this search; the other root flags are dropped.
  U64 move_bits = U64(uint32_t(move));
  if ((raw0 ^ data0) == key) {
    slot = s0;
    if (move == 0) move_bits = StoredMove(data0);
  } else if (IsOld(data0, tt.generation) || depth >= StoredDepth(data0)) {
    U64 data1 = Load(s1->data);
    bool s1_same = (Load(s1->key) ^ data1) == key;
    Save(s1->key, raw0);
    Save(s1->data, data0);
    slot = s0;
    if (move == 0) move_bits = s1_same ? U64(StoredMove(data1)) : 0;
  } else {
    slot = s1;
  }

  U64 gen = move_bits & CHECK_FLAG ? (tt.generation - 1) & 15 : tt.generation;
  if (depth < 0) depth = 0;
  if (depth > DEPTH_MAX) depth = DEPTH_MAX;
  U64 data = U64(bound & 3) | (U64(mate_threat & 1) << 2) |
             ((U64(score + SCORE_BIAS) & SCORE_BITS) << SCORE_SHIFT) |
             (U64(depth) << DEPTH_SHIFT) |
             ((move_bits & MOVE_BITS) << MOVE_SHIFT) | (gen << GEN_SHIFT);
  Save(slot->key, key ^ data);
  Save(slot->data, data);
}

const char *HashKeyText(U64 key) {
  static char text[19];
  std::snprintf(text, sizeof text, "0x%08x%08x", unsigned(key >> 32),
                unsigned(key & 0xFFFFFFFFu));
  return text;
}
