// The transposition table and the hash memories: set-up, clearing, aging,
// store and probe.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "base/settings.h"
#include "eval/eval.h"
#include "search/search.h"

TTEntry *trans_table = nullptr;
uint32_t tt_size = 0;
// Clears the lowest index bit as well as the high ones, so a masked key lands on the even first
// entry of a two-entry bucket.
uint32_t tt_mask = 0;

namespace {

// Data word layout.
constexpr int SCORE_SHIFT = 3;
constexpr U64 SCORE_BITS = 0x1FFFF;
// Makes the score non-negative for its 17-bit field: -100 is stored as 65436 and read back as
// -100. Scores must lie in -65536 .. 65535 or they wrap.
constexpr int SCORE_BIAS = 65536;
constexpr int DEPTH_SHIFT = 20;
constexpr int DEPTH_MAX = 4095;
constexpr int MOVE_SHIFT = 32;
constexpr U64 MOVE_BITS = 0xFFFFFFF;  // bits 32-59
constexpr U64 OLD_BIT = U64(1) << 60;

// The mask drops bits 60-63, so neither the age mark nor root flags come back as part of a move.
inline int StoredMove(U64 data) { return int((data >> MOVE_SHIFT) & MOVE_BITS); }
inline int StoredDepth(U64 data) { return int((data >> DEPTH_SHIFT) & 4095); }

// A zeroed table of count entries. Its start is aligned to a cache line, so
// no two-entry bucket straddles two lines, and for large tables to 2 MB with
// huge pages asked for, which saves most translation misses.
TTEntry *AllocateTable(uint32_t count) {
  const size_t bytes = size_t(count) * sizeof(TTEntry);
  constexpr size_t HUGE_PAGE = size_t(2) << 20;
  const size_t align = bytes >= HUGE_PAGE ? HUGE_PAGE : 64;
  void *p = std::aligned_alloc(align, bytes);
  if (p == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  if (align == HUGE_PAGE) madvise(p, bytes, MADV_HUGEPAGE);
#endif
  std::memset(p, 0, bytes);
  return static_cast<TTEntry *>(p);
}

void FreeTable() {
  std::free(trans_table);
  trans_table = nullptr;
  tt_size = 0;
  tt_mask = 0;
}

}  // namespace

// Rounds down to a power of two, which the index mask needs: 100 gives 3276800, floored to 2097152
// and doubled to 4194304 entries, the same as 64.
uint32_t TableEntries(int mb) {
  if (mb <= 1) return 0;
  if (mb > HASH_MB_LIMIT) mb = HASH_MB_LIMIT;
  uint32_t want = uint32_t(mb) * 32768u;
  if (want <= 65535) return 65536;
  return std::bit_floor(want) << 1;
}

// Fails only when the pawn table can't be had. Without a transposition table the search still
// runs, since store and probe return at once on null.
int InitHashTables() {
  if (pawn_hash == nullptr) {
    pawn_hash = static_cast<s_pawn *>(std::malloc(PAWN_HASH_SIZE * sizeof(s_pawn)));
    if (pawn_hash == nullptr) return 1;
  }

  FreeTable();
  int mb = hash_mb > HASH_MB_LIMIT ? HASH_MB_LIMIT : hash_mb;
  while (mb > 1) {
    uint32_t count = TableEntries(mb);
    trans_table = AllocateTable(count);
    if (trans_table != nullptr) {
      tt_size = count;
      // The count is a power of two, so 131072 gives 0x1FFFE: every even index.
      tt_mask = count - 2;
      break;
    }
    mb--;
  }
  // Writes back the size obtained, which may be less than was asked for; 0 when there is no table.
  hash_mb = int(U64(tt_size) * sizeof(TTEntry) / 1048576);

  std::memset(pawn_hash, 0, PAWN_HASH_SIZE * sizeof(s_pawn));
  return 0;
}

void FreeHashTables() {
  std::free(pawn_hash);
  pawn_hash = nullptr;
  FreeTable();
}

void ClearHashTables() {
  if (trans_table != nullptr)
    std::memset(trans_table, 0, size_t(tt_size) * sizeof(TTEntry));
  if (pawn_hash != nullptr)
    std::memset(pawn_hash, 0, PAWN_HASH_SIZE * sizeof(s_pawn));
}

void ForgetSearch() {
  search_score = 0;
  ClearHashTables();
  ClearHistory();
}

namespace {

// Registered before main runs, so that every SetBoard forgets the search.
const bool forget_registered = (new_position_hook = ForgetSearch, true);

}  // namespace

// Entries stay usable after aging; the mark only lets a new position displace them from the first
// slot whatever their depth.
void AgeSearchTables() {
  for (uint32_t i = 0; i < tt_size; i++) trans_table[i].data |= OLD_BIT;
  AgeHistory();
}

// Mate scores are stored relative to this node, not the root, so that a position reached at
// another ply reads correctly: stored at ply 6 a winning mate gains 6, and probed at ply 4 it
// loses 4.
void HashStore(int ply, int depth, int bound, int mate_threat, int score,
               int move) {
  if (trans_table == nullptr) return;
  if (score > MATE_THRESHOLD)
    score += ply;
  else if (score < -MATE_THRESHOLD)
    score -= ply;

  TTEntry *s0 = &trans_table[uint32_t(hash_key) & tt_mask];
  TTEntry *s1 = s0 + 1;
  TTEntry *slot;
  // The whole move word goes into bits 32-63: root flags land in 60-62.
  U64 move_bits = U64(uint32_t(move));
  // The same position is overwritten even by a shallower result, but a store without a move keeps
  // the move already known.
  if (s0->key == hash_key) {
    slot = s0;
    if (move == 0) move_bits = StoredMove(s0->data);
  } else if ((s0->data & OLD_BIT) || depth >= StoredDepth(s0->data)) {
    // Read the second slot before the first is copied over it, or its move for this same position
    // would be lost.
    bool s1_same = s1->key == hash_key;
    int s1_move = StoredMove(s1->data);
    *s1 = *s0;
    slot = s0;
    if (move == 0) move_bits = s1_same ? U64(s1_move) : 0;
  } else {
    // A deeper, current entry holds the first slot, so the second takes the newcomer regardless of
    // its own depth.
    slot = s1;
  }

  if (depth < 0) depth = 0;
  if (depth > DEPTH_MAX) depth = DEPTH_MAX;
  slot->key = hash_key;
  slot->data = U64(bound & 3) | (U64(mate_threat & 1) << 2) |
               ((U64(score + SCORE_BIAS) & SCORE_BITS) << SCORE_SHIFT) |
               (U64(depth) << DEPTH_SHIFT) | (move_bits << MOVE_SHIFT);
}

// On a miss it returns 0 and leaves the outputs untouched.
int HashProbe(int ply, int *depth, int *bound, int *mate_threat, int *score,
              int *move) {
  if (trans_table == nullptr) return 0;
  TTEntry *e = &trans_table[uint32_t(hash_key) & tt_mask];
  if (e->key != hash_key) {
    e++;
    if (e->key != hash_key) return 0;
  }
  U64 d = e->data;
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
  // A hit makes the entry current again, so its depth protects it once more.
  e->data = d & ~OLD_BIT;
  return 1;
}

const char *HashKeyText(U64 key) {
  // Holds "0x", 16 digits and the terminator. The next call overwrites it, so use or copy the text
  // first.
  static char text[19];
  std::snprintf(text, sizeof text, "0x%08x%08x", unsigned(key >> 32),
                unsigned(key & 0xFFFFFFFFu));
  return text;
}
