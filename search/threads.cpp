// Search threads: the helpers of the shared-table parallel search. Each
// helper owns the thread_local position, search records and pawn hash of
// its thread and searches the main thread's root on its own; only the
// transposition table is shared. Helpers are created when the thread
// count is set and wait, parked, between searches.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "eval/eval.h"
#include "position/board.h"
#include "position/see.h"
#include "position/types.h"
#include "search/clock.h"
#include "search/order.h"
#include "search/search.h"
#include "search/threads.h"


namespace {

struct Helper {
  std::thread thread;
  int index = 0;                   // 1 .. helpers
  std::atomic<uint64_t> nodes{0};         // published at every clock interval
  std::atomic<uint64_t> tb_hits{0};       // likewise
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

std::atomic<bool> stop_helpers{false};

struct Pool {
  std::mutex lock;
  std::condition_variable wake;  // helpers: a search starts, or quit
  std::condition_variable done;  // main thread: a helper has finished
  std::vector<Helper *> helpers;
  unsigned generation = 0;  // searches started
  int running = 0;          // helpers still searching
  bool quit = false;
  bool searching = false;   // main thread: helpers started, not yet stopped
  int pending = 0;          // thread count asked for during a search
  unsigned pawn_clears = 0; // ClearHashTables count the helpers must match
  Start start;

  ~Pool() { Resize(0); }
  void Resize(int helper_count);
};

Pool pool;
// The deepest iteration a helper has completed in this search: depth in
// bits 56-63, score + 32768 in bits 32-47, the best move in bits 0-31.
std::atomic<uint64_t> helper_best{0};
int helper_deepest = 0;  // the deepest iteration the helpers may search
// Helpers searching each iteration now, and the main thread's iteration.
std::atomic<int> searching[MAX_PLY];
std::atomic<int> main_depth{0};
int thread_count = 1;  // of the current search, the main thread included

void PublishIteration(int depth, int move, int score) {
  uint64_t mine = uint64_t(depth) << 56 | uint64_t(score + 32768) << 32 |
                  uint32_t(move);
  uint64_t seen = helper_best.load(std::memory_order_relaxed);
  while ((seen >> 56) < uint64_t(depth) &&
         !helper_best.compare_exchange_weak(seen, mine, std::memory_order_relaxed)) {
  }
}
constinit thread_local Helper *this_helper = nullptr;

unsigned HardwareThreads() {
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

// One helper search: the main thread's iterations without the clock, the
// output or the stopping rules. A helper skips an iteration that enough
// threads search already, so that the threads spread over more than one
// depth and the deeper ones fill the table for the others.
void HelperSearch(const Start &st) {
  pos = st.position;
  AgeHistory();
  s_move *first = worker.move_stack;
  s_move *end = first + st.root_count;
  std::copy(st.root, st.root + st.root_count, first);
  worker.ply_info[0].cur = first;
  worker.ply_info[0].end = end;
  worker.ply_info[0].in_check = InCheck();
  worker.ply_info[0].ext_flags = 0;
  worker.nodes = 0;
  worker.tb_hits = 0;
  worker.time_check_count = 0;
  worker.stop_search = 0;
  worker.search_score = st.score;
  worker.easy_move = 0;
  worker.root_state.Settle();
  worker.root_alpha = -INFINITE_SCORE;
  worker.root_beta = INFINITE_SCORE;
  worker.line_count = st.line_count;
  for (RootLine &line : worker.lines) line.depth = 0;
  for (int d = 2; d <= st.deepest; d++) {
    // An iteration that a quarter of the threads (at least one) search
    // already is left to them, except the last one.
    if (d < st.deepest) {
      int here = searching[d].load(std::memory_order_relaxed) +
                 (main_depth.load(std::memory_order_relaxed) == d);
      if (here >= std::max(1, thread_count / 4)) continue;
    }
    searching[d].fetch_add(1, std::memory_order_relaxed);
    worker.iteration_depth = d;
    worker.pv_length[0] = 0;
    int prev_best = first->move;
    SearchIteration(first, end, ONE_PLY * d);
    searching[d].fetch_sub(1, std::memory_order_relaxed);
    if (worker.stop_search) break;
    worker.root_state.DropMark();
    OrderAfterIteration(first, end, ONE_PLY * d, first->move != prev_best);
    PublishIteration(d, first->move, worker.search_score);
  }
}

void HelperMain(Helper *h) {
  worker.helper = true;
  this_helper = h;
  eval_state.pawn_hash = static_cast<s_pawn *>(std::calloc(PAWN_HASH_SIZE, sizeof(s_pawn)));
  AllocateEvalCache();
  unsigned seen = 0, pawn_clears = 0;
  std::unique_lock<std::mutex> guard(pool.lock);
  for (;;) {
    pool.wake.wait(guard, [&] { return pool.quit || pool.generation != seen; });
    if (pool.quit) break;
    seen = pool.generation;
    if (pawn_clears != pool.pawn_clears && eval_state.pawn_hash) {
      std::memset(eval_state.pawn_hash, 0, PAWN_HASH_SIZE * sizeof(s_pawn));
      pawn_clears = pool.pawn_clears;
    }
    guard.unlock();
    HelperSearch(pool.start);
    h->nodes.store(worker.nodes, std::memory_order_relaxed);
    h->tb_hits.store(worker.tb_hits, std::memory_order_relaxed);
    guard.lock();
    if (--pool.running == 0) pool.done.notify_all();
  }
  std::free(eval_state.pawn_hash);
  eval_state.pawn_hash = nullptr;
  FreeEvalCache();
}

void Pool::Resize(int helper_count) {
  if (int(helpers.size()) == helper_count) return;
  {
    std::lock_guard<std::mutex> guard(lock);
    quit = true;
  }
  // Helpers still searching (at exit during a search) end their search.
  stop_helpers.store(true, std::memory_order_relaxed);
  wake.notify_all();
  for (Helper *h : helpers) {
    h->thread.join();
    delete h;
  }
  helpers.clear();
  quit = false;
  generation = 0;
  for (int i = 1; i <= helper_count; i++) {
    Helper *h = new Helper;
    h->index = i;
    helpers.push_back(h);
    h->thread = std::thread(HelperMain, h);
  }
}

}  // namespace

int ClampThreads(int n) {
  int most = int(std::min(HardwareThreads(), unsigned(MAX_SEARCH_THREADS)));
  return std::clamp(n, 1, most);
}

int SearchThreads() { return int(pool.helpers.size()) + 1; }

void SetSearchThreads(int n) {
  n = ClampThreads(n);
  if (pool.searching)
    pool.pending = n;
  else
    pool.Resize(n - 1);
}

void NoteHashCleared() {
  std::lock_guard<std::mutex> guard(pool.lock);
  pool.pawn_clears++;
}

void StartHelpers(int deepest) {
  if (pool.helpers.empty()) return;
  Start &st = pool.start;
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    st.position = pos;
    st.root_count = int(worker.ply_info[0].end - worker.ply_info[0].cur);
    std::copy(worker.ply_info[0].cur, worker.ply_info[0].end, st.root);
    st.score = worker.search_score;
    st.deepest = std::min(deepest, MAX_PLY - 2);
    st.line_count = worker.line_count;
    helper_deepest = st.deepest;
    helper_best.store(0, std::memory_order_relaxed);
    main_depth.store(1, std::memory_order_relaxed);
    thread_count = int(pool.helpers.size()) + 1;
    for (Helper *h : pool.helpers) {
      h->nodes.store(0, std::memory_order_relaxed);
      h->tb_hits.store(0, std::memory_order_relaxed);
    }
    stop_helpers.store(false, std::memory_order_relaxed);
    pool.running = int(pool.helpers.size());
    pool.generation++;
    pool.searching = true;
  }
  pool.wake.notify_all();
}

void StopHelpers() {
  if (!pool.searching) return;
  stop_helpers.store(true, std::memory_order_relaxed);
  {
    std::unique_lock<std::mutex> guard(pool.lock);
    pool.done.wait(guard, [] { return pool.running == 0; });
    pool.searching = false;
  }
  if (pool.pending) {
    pool.Resize(pool.pending - 1);
    pool.pending = 0;
  }
}

void MainIteration(int depth) {
  if (pool.searching) main_depth.store(depth, std::memory_order_relaxed);
}

void HelperPoll() {
  this_helper->nodes.store(worker.nodes, std::memory_order_relaxed);
  this_helper->tb_hits.store(worker.tb_hits, std::memory_order_relaxed);
  if (stop_helpers.load(std::memory_order_relaxed)) worker.stop_search = 1;
}

void MainPoll() {
  CheckTime();
  // At a fixed depth the search is done once any thread has reached it.
  if (pool.searching &&
      int(helper_best.load(std::memory_order_relaxed) >> 56) >= helper_deepest)
    worker.stop_search = 1;
}

int HelperResult(int *depth, int *move, int *score) {
  uint64_t best = helper_best.load(std::memory_order_relaxed);
  if (pool.helpers.empty() || best == 0) return 0;
  *depth = int(best >> 56);
  *score = int((best >> 32) & 0xFFFF) - 32768;
  *move = int(uint32_t(best));
  return 1;
}

uint64_t SearchNodes() {
  uint64_t sum = worker.nodes;
  if (!worker.helper)
    for (Helper *h : pool.helpers) sum += h->nodes.load(std::memory_order_relaxed);
  return sum;
}

uint64_t SearchTbHits() {
  uint64_t sum = worker.tb_hits;
  if (!worker.helper)
    for (Helper *h : pool.helpers) sum += h->tb_hits.load(std::memory_order_relaxed);
  return sum;
}
