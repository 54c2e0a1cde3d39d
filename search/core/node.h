// The first steps every node search takes at every node: the count, the
// ply reached and the poll of the clock and the input.
#pragma once

#include "search/core/thread.h"
#include "search/core/worker.h"

// Main thread, at every clock interval: CheckTime, and a stop once a helper
// has completed the deepest iteration. Helper thread: publishes its node
// count and takes over the main thread's stop (threads.cpp).
void MainPoll(Thread &thread);
void HelperPoll(Thread &thread);

// The first steps of every node of both searches: count it, note the ply
// reached, and every 1001 nodes poll (the clock and the input only on the
// main thread). true when the search stops here; the node then returns 0.
[[gnu::always_inline]] inline bool EnterNode(Thread &thread, int ply) {
  Worker &worker = thread.worker;
  worker.nodes += 1;
  if (ply > worker.sel_depth) worker.sel_depth = ply;
  worker.pv_length[ply] = ply;
  if (ply > 63) {
    worker.stop_search = 1;
    return true;
  }
  if (++worker.time_check_count > 1000) {
    worker.time_check_count = 0;
    if (worker.helper)
      HelperPoll(thread);
    else
      MainPoll(thread);
    if (worker.stop_search) return true;
  }
  return false;
}
