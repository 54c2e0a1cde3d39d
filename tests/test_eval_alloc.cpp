// Evaluation allocates nothing: the global allocator is counted around a
// batch of evaluations. The evaluation state owns its caches from its
// construction, so the batch stores into and reads from both.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "alloc_count.h"
#include "positions.h"
#include "test_eval_util.h"

namespace {
// Threads of other tests allocate too.
std::atomic<long> allocations{0};
}

long AllocationCount() { return allocations.load(); }

void *operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

class EvalAlloc : public EvaluateTest {};

TEST_F(EvalAlloc, AllocatesNothing) {
  const char *fens[] = {
      START_FEN,
      KIWIPETE,
      PERFT_POS3,
      "8/8/8/8/8/8/2BN1K2/7k b - - 0 1",
  };
  for (const char *fen : fens) {
    ASSERT_TRUE(EvalTestSet(fen));
    const s_pawn *const pawn_hash = classic.pawn_hash;
    const EvalEntry *const eval_cache = classic.eval_cache;
    ASSERT_NE(pawn_hash, nullptr);
    ASSERT_NE(eval_cache, nullptr);
    const long before = allocations;
    for (int i = 0; i < 100; i++) {
      Evaluate(pos, eval_state, -32767, 32767, 0);
      Evaluate(pos, eval_state, i * 10, i * 10 + 1, 0);
    }
    EXPECT_EQ(allocations, before) << fen;
    EXPECT_EQ(classic.pawn_hash, pawn_hash);
    EXPECT_EQ(classic.eval_cache, eval_cache);
  }
}

}  // namespace
