// Evaluation allocates nothing: the global allocator is counted around a
// batch of evaluations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "positions.h"
#include "test_eval_util.h"

namespace {
long allocations = 0;
}

// Replaces the allocator for the whole program. malloc(0) may return null, which would look like
// exhausted memory here, so an empty request asks for one byte.
void *operator new(std::size_t size) {
  allocations++;
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

TEST_F(EvaluateTest, AllocatesNothing) {
  const char *fens[] = {
      START_FEN,
      KIWIPETE,
      PERFT_POS3,
      "8/8/8/8/8/8/2BN1K2/7k b - - 0 1",
  };
  for (const char *fen : fens) {
    ASSERT_TRUE(EvalTestSet(fen));
    // Read after EvalTestSet, so allocations made while setting up the position don't count.
    const long before = allocations;
    for (int i = 0; i < 100; i++) {
      Evaluate(-32767, 32767, 0);
      // One-point windows from 0 to 990 also exercise early exits.
      Evaluate(i * 10, i * 10 + 1, 0);
    }
    EXPECT_EQ(allocations, before) << fen;
  }
}

}  // namespace
