// The transposition table, shared by the search threads, and the hash
// memories allocated with it.
#pragma once

#include <atomic>
#include <cstdint>

#include "eval/eval.h"
#include "position/attacks.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/types.h"
#include "search/core/worker.h"

// Bound types of a table entry.
constexpr int BOUND_NULL = 0;   // lower bound from the null-move test
constexpr int BOUND_LOWER = 1;
constexpr int BOUND_UPPER = 2;
constexpr int BOUND_EXACT = 3;

// The words of an entry, for the table's own functions.
namespace table_entry {

// Data word layout.
constexpr int SCORE_SHIFT = 3;
constexpr U64 SCORE_BITS = 0x1FFFF;
constexpr int SCORE_BIAS = 65536;
constexpr int DEPTH_SHIFT = 20;
constexpr int DEPTH_MAX = 4095;
constexpr int MOVE_SHIFT = 32;
constexpr U64 MOVE_BITS = 0xFFFFFFF;  // bits 32-59
constexpr int GEN_SHIFT = 60;
constexpr U64 GEN_MASK = U64(15) << GEN_SHIFT;
constexpr U64 CHECK_FLAG = U64(1) << 28;  // root_mv_check in a move word

inline bool IsOld(U64 data, U64 generation) {
  return (data & GEN_MASK) >> GEN_SHIFT != generation;
}

inline int StoredMove(U64 data) {
  return int((data >> MOVE_SHIFT) & MOVE_BITS);
}
inline int StoredDepth(U64 data) { return int((data >> DEPTH_SHIFT) & 4095); }

// Entry words are read and written whole, as relaxed atomics: the search
// threads share the table without a lock, and a torn entry (words of two
// different writes) fails the key check instead of being used.
static_assert(std::atomic_ref<U64>::is_always_lock_free);
inline U64 Load(const U64 &word) {
  return std::atomic_ref<U64>(const_cast<U64 &>(word))
      .load(std::memory_order_relaxed);
}
inline void Save(U64 &word, U64 value) {
  std::atomic_ref<U64>(word).store(value, std::memory_order_relaxed);
}

}  // namespace table_entry

// One table entry: the full key and the packed data word
// (bits 0-1 bound, 2 mate threat, 3-19 score + 65536, 20-31 depth,
// 32-59 move, 60-63 generation: the search that wrote or last found it).
// The key word holds the key XOR the data word, so an entry whose two
// words come from different writes matches no key.
struct TTEntry {
  U64 key;
  U64 data;
};
static_assert(sizeof(TTEntry) == 16);
// The position key an entry was stored for.
inline U64 EntryKey(const TTEntry &e) { return e.key ^ e.data; }

// Largest table requests in megabytes, larger ones being lowered to them:
// UCI's Hash, and karvo.ini's hash and the memory command.
constexpr int HASH_MB_LIMIT = 65536;
constexpr int HASH_MB_INI_LIMIT = 1024;
// Entries of a table of mb megabytes: 0 for mb <= 1, else the largest
// power-of-two size in megabytes not above the request.
uint64_t TableEntries(int mb);

// The table the search threads share.
struct TranspositionTable {
  TranspositionTable() = default;
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable &) = delete;
  TranspositionTable &operator=(const TranspositionTable &) = delete;
  // Replaces the table by one of mb megabytes, as TableEntries sizes it,
  // which Clear must zero before use; a table of that size stays as it is.
  // false, the table kept as it was, when the memory is not there.
  bool Resize(int mb);
  // The megabytes the table holds.
  int Megabytes() const;
  // Zeroes part of parts equal slices of the entries; the threads that
  // share the work call it at once. Part 0 starts the generations anew.
  void Clear(int part = 0, int parts = 1);
  // Starts a new generation, so that every entry counts as old.
  void Age();
  // Whether the entry was written or last found before the current search.
  bool Old(const TTEntry &e) const;
  // Permille of the first thousand entries written by the current search.
  int FullPermille() const;

  TTEntry *entries = nullptr;  // nullptr when there is no table
  uint64_t size = 0;           // entries, a power of two, 0 without a table
  uint64_t mask = 0;           // size - 2: buckets of two entries
  // The search generation, in four bits: an entry of another generation is
  // old. Clearing the table starts again at 0, which the zeroed entries hold.
  U64 generation = 0;
};

// Stores an entry for the position of key; bounds holds the bound in bits
// 0-1 and the mate threat in bit 2, a mate score counts from that position.
void StoreEntry(TranspositionTable &tt, U64 key, int depth, int bounds,
                int score, int move);
// Stores the result of a search of pos at ply.
[[gnu::always_inline]] inline void HashStore(TranspositionTable &tt,
                                             const Position &pos, int ply,
                                             int depth, int bound,
                                             int mate_threat, int score,
                                             int move) {
  if (score > MATE_THRESHOLD)
    score += ply;
  else if (score < -MATE_THRESHOLD)
    score -= ply;
  StoreEntry(tt, pos.hash_key, depth, bound | (mate_threat & 1) << 2, score,
             move);
}
// The entry of pos at ply: 1 and its fields (a mate score counted from the
// root's distance), or 0 when there is none. Renews the entry's generation.
inline int HashProbe(TranspositionTable &tt, const Position &pos, int ply,
                     int *depth, int *bound, int *mate_threat, int *score,
                     int *move) {
  using namespace table_entry;
  if (tt.entries == nullptr) return 0;
  TTEntry *e = &tt.entries[pos.hash_key & tt.mask];
  U64 d = Load(e->data);
  if ((Load(e->key) ^ d) != pos.hash_key) {
    e++;
    d = Load(e->data);
    if ((Load(e->key) ^ d) != pos.hash_key) return 0;
  }
  *move = StoredMove(d);
  *bound = int(d & 3);
  *mate_threat = int((d >> 2) & 1);
  int s = int((d >> SCORE_SHIFT) & SCORE_BITS) - SCORE_BIAS;
  if (s > MATE_THRESHOLD)
    s -= ply;
  else if (s < -MATE_THRESHOLD)
    s += ply;
  *score = s;
  *depth = StoredDepth(d);
  U64 current = (d & ~GEN_MASK) | (tt.generation << GEN_SHIFT);
  if (current != d) {
    Save(e->data, current);
    Save(e->key, pos.hash_key ^ current);
  }
  return 1;
}

// Starts loading the bucket of the position, ahead of its probe.
inline void PrefetchBucket(const TranspositionTable &tt, const Position &pos) {
  Prefetch(tt.entries + (pos.hash_key & tt.mask));
}
// The same, before the move m of kind normal is made, for its child: the
// evaluation entries, and the bucket where the child searches on (full).
inline void PrefetchChild(const TranspositionTable &tt, const Position &pos,
                          EvalState &eval_state, int m, int ply, bool full) {
  const U64 key = KeyAfterNormal(pos, m, ply);
  if (full) Prefetch(tt.entries + (key & tt.mask));
  PrefetchEvaluationOf(eval_state, key, PawnKeyAfterNormal(pos, m),
                       pos.stm ^ 8);
}
// "0x" and 16 lower-case hex digits, in a static buffer.
const char *HashKeyText(U64 key);
