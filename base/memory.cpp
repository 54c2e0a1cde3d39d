// Large zeroed blocks for the hash memories.

#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "base/memory.h"

void *AllocateLarge(size_t bytes) {
  constexpr size_t HUGE_PAGE = size_t(2) << 20;
  constexpr size_t LINE = 64;
  const size_t align = bytes >= HUGE_PAGE ? HUGE_PAGE : LINE;
  // aligned_alloc wants a multiple of the alignment.
  const size_t size = (bytes + align - 1) / align * align;
  void *p = std::aligned_alloc(align, size);
  if (p == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  if (align == HUGE_PAGE) madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

void *AllocateZeroed(size_t bytes) {
  void *p = AllocateLarge(bytes);
  if (p != nullptr) std::memset(p, 0, bytes);
  return p;
}
