// The search threads of an engine: its main thread's state and the helpers
// of the shared-table parallel search.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "position/types.h"
#include "search/core/thread.h"

constexpr int MAX_SEARCH_THREADS = 64;
// n limited to 1 .. the hardware threads (at least 1), at most 64.
int ClampThreads(int n);

class ThreadPool {
 public:
  explicit ThreadPool(Engine &engine);
  ~ThreadPool();
  ThreadPool(const ThreadPool &) = delete;
  ThreadPool &operator=(const ThreadPool &) = delete;

  // The state of the thread that runs the engine's searches.
  Thread &Main() { return *main_; }
  // The number of threads that search, the main thread included (1: no
  // helper thread). Set between searches; a count set during a search
  // takes effect when it ends. Creates or ends the parked helpers.
  void SetCount(int n);
  int Count() const { return int(helpers_.size()) + 1; }
  // Calls f on every thread's state, the main thread's first; only while
  // no search runs.
  template <class F>
  void ForEach(F f) {
    f(*main_);
    for (Helper *h : helpers_) f(h->state);
  }

  // Calls job(thread, index, count) on each of the count threads at once,
  // the main thread's state (index 0) on the calling thread, and returns
  // when every call has; only while no search runs.
  void RunOnEach(const std::function<void(Thread &, int, int)> &job);

  // Main thread: starts the helpers on the root list at ply_info[0] after
  // the first pass, to search at most to iteration deepest; then stops them
  // and waits until every one has finished.
  void StartHelpers(int deepest);
  void StopHelpers();
  // Main thread: the iteration it starts.
  void MainIteration(int depth);
  // Polls at every clock interval (search.h's EnterNode).
  void MainPoll(Thread &thread);
  void HelperPoll(Thread &thread);
  // The deepest iteration a helper completed in the last search, with its
  // best move and score; 0 when none did.
  int HelperResult(int *depth, int *move, int *score) const;
  // That helper's line (depth, score and principal variation), nullptr
  // when none completed an iteration; only once the helpers are stopped.
  const RootLine *HelperLine() const;
  // Nodes and tablebase hits of the current or last search over all
  // threads (main thread only).
  uint64_t Nodes() const;
  uint64_t TbHits() const;

 private:
  struct Helper {
    Helper(Engine &engine, int number) : index(number), state(engine, true) {}
    int index;  // 1 for the first helper
    std::thread thread;
    Thread state;
    RootLine completed;  // of its last completed iteration
  };
  // What a search hands to its helpers; written by the main thread while
  // every helper is parked.
  struct Start {
    Position position;
    s_move root[256];
    int root_count = 0;
    int score = 0;
    int deepest = 0;  // last iteration a helper may search
    int line_count = 1;
  };
  void Resize(int helper_count);
  void HelperMain(Helper *h);
  void HelperSearch(Helper &helper);
  void PublishIteration(int index, int depth, int move, int score);

  Engine &engine_;
  std::unique_ptr<Thread> main_;
  std::vector<Helper *> helpers_;
  std::mutex lock_;
  std::condition_variable wake_;  // helpers: a search starts, or quit
  std::condition_variable done_;  // main thread: a helper has finished
  unsigned generation_ = 0;       // searches and jobs started
  int running_ = 0;               // helpers still searching or working
  // The job of RunOnEach while it runs, else none.
  const std::function<void(Thread &, int, int)> *job_ = nullptr;
  bool quit_ = false;
  bool searching_ = false;  // main thread: helpers started, not yet stopped
  int pending_ = 0;         // thread count asked for during a search
  Start start_;
  std::atomic<bool> stop_helpers_{false};
  // The deepest iteration a helper has completed in this search: depth in
  // bits 56-63, the helper's index in bits 48-55, score + 32768 in bits
  // 32-47, the best move in bits 0-31.
  std::atomic<uint64_t> helper_best_{0};
  int helper_deepest_ = 0;  // the deepest iteration the helpers may search
  // Helpers searching each iteration now, and the main thread's iteration.
  std::atomic<int> searching_depth_[MAX_PLY] = {};
  std::atomic<int> main_depth_{0};
  int thread_count_ = 1;  // of the current search, the main thread included
};
