// Large zeroed blocks for the hash memories.
#pragma once

#include <cstddef>

// bytes of memory, or nullptr, as its user zeroes it. The start is aligned
// to a cache line, and for blocks of 2 MB or more to 2 MB with huge pages
// asked for, which saves most address-translation misses of random probes.
// Freed by std::free.
void *AllocateLarge(size_t bytes);
// The same, zeroed.
void *AllocateZeroed(size_t bytes);
