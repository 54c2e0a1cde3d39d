// The transposition table, shared by the search threads, and the hash
// memories allocated with it.
#pragma once

#include <cstdint>

#include "eval/eval.h"
#include "position/attacks.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/types.h"
#include "search/worker.h"

// Bound types of a table entry.
constexpr int BOUND_NULL = 0;   // lower bound from the null-move test
constexpr int BOUND_LOWER = 1;
constexpr int BOUND_UPPER = 2;
constexpr int BOUND_EXACT = 3;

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
  // Replaces the table by a zeroed one of mb megabytes, as TableEntries
  // sizes it; false, the table kept as it was, when the memory is not there.
  bool Resize(int mb);
  // The megabytes the table holds.
  int Megabytes() const;
  // Zeroes every entry.
  void Clear();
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

void HashStore(TranspositionTable &tt, const Position &pos, int ply, int depth,
               int bound, int mate_threat, int score, int move);
int HashProbe(TranspositionTable &tt, const Position &pos, int ply, int *depth,
              int *bound, int *mate_threat, int *score, int *move);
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
