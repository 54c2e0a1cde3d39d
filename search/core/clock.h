// The search's clock: the time allotted to a search from its limits, the
// checks of the clock and the input while it runs, and the verdict of the
// front end's input hook.
#pragma once

#include <climits>
#include <cstdint>

#include "search/core/limits.h"

struct Engine;
struct Thread;

// The running or last search's limits and allotment, in milliseconds.
struct SearchClock {
  SearchLimits limits;
  int start = 0;        // the clock reading the allotment counts from
  // The reading the reports count from: the start of the search, also of
  // its pondering, as the node count does.
  int report_start = 0;
  int allow = 0;        // target: stop once the iteration is settled
  int abort_limit = 0;  // stop unconditionally
  // The input hook asked for a stop; cleared by AllocateTime.
  int stop_request = 0;
};
// Millisecond time source of the clock, monotonic.
int MonotonicMs();
// a - b for two readings of the wrapping millisecond clock.
inline int ClockSince(int a, int b) { return int(uint32_t(a) - uint32_t(b)); }
// v within the range of int, its lowest value left out (so that it negates).
inline int SaturateMs(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN + 1) return INT_MIN + 1;
  return int(v);
}

// What the front end's input hook makes of the lines that arrived.
struct InputVerdict {
  enum Kind {
    GO_ON,       // nothing for the search
    ANSWERED,    // lines answered by the hook; the search goes on
    STOP,        // stop at once (the front end knows whether to move)
    MOVE_NOW,    // stop at once and play the best move found
    PONDER_HIT,  // the search goes on as the engine's own, under limits
  };
  InputVerdict() = default;
  InputVerdict(Kind k, const SearchLimits &l = SearchLimits()) : kind(k), limits(l) {}
  Kind kind = GO_ON;
  SearchLimits limits;  // PONDER_HIT: the limits from now on
};

// Starts the clock of a search with these limits, from now.
void AllocateTime(Thread &thread, const SearchLimits &limits);
// Sets stop_search when time is up or a stop was requested; first lets the
// input hook look at lines that arrived since it last looked, and applies
// its verdict.
void CheckTime(Thread &thread);
// Milliseconds since the search began (its pondering included).
int ElapsedMs(Engine &engine);
int TimeUsedPercent(Engine &engine);
int IterationLimitReached(Thread &thread);
// The deepest iteration IterationLimitReached allows.
int DeepestIteration(Engine &engine);
