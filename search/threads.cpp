// Search threads: the helpers of the shared-table parallel search. Each
// helper owns its position, search records and evaluation state and
// searches the main thread's root on its own; only the transposition table
// is shared. Helpers are created when the thread count is set and wait,
// parked, between searches.
#include "search/core/threads.h"

#include <algorithm>
#include <iterator>

#include "position/see.h"
#include "search/core/clock.h"
#include "search/core/engine.h"
#include "search/core/order.h"
#include "search/search.h"

namespace {

// Runs helper threads that park in HelperMain on one condition variable guarded by lock_.
// StartHelpers copies the main thread's root into start_, while RunOnEach sets job_; both then set
// running_ and raise generation_, which wakes the helpers. During a search the threads communicate
// through relaxed atomics: node counts, the stop flag, the depths being searched and one packed
// best result. StopHelpers waits until running_ is zero, and only then is the line behind
// HelperLine settled. A thread count set during a search is held in pending_ until that point.
unsigned HardwareThreads() {
  unsigned n = std::thread::hardware_concurrency();
  // The standard library returns 0 when the count is unknown; 1 keeps the upper bound in
  // ClampThreads from falling below its lower bound.
  return n == 0 ? 1 : n;
}

}  // namespace

int ClampThreads(int n) {
  // With 8 hardware threads a request for 100 gives 8 and one for 0 gives 1; with 128 hardware
  // threads the limit is 64.
  int most = int(std::min(HardwareThreads(), unsigned(MAX_SEARCH_THREADS)));
  return std::clamp(n, 1, most);
}

ThreadPool::ThreadPool(Engine &engine)
    : engine_(engine), main_(std::make_unique<Thread>(engine, false)) {}

ThreadPool::~ThreadPool() { Resize(0); }

// Packs depth, helper index, score and move into one word, so that a reader never sees parts of
// two results. The score is biased by 32768 to stay unsigned in its 16 bits: -50 is stored as
// 32718. A score outside -32768 to 32767 would spill into the index bits.
void ThreadPool::PublishIteration(int index, int depth, int move, int score) {
  uint64_t mine = uint64_t(depth) << 56 | uint64_t(index & 0xFF) << 48 |
                  uint64_t(score + 32768) << 32 | uint32_t(move);
  uint64_t seen = helper_best_.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the depth is compared again. The test is strict: of several
  // helpers finishing the same depth, the first keeps its result.
  while ((seen >> 56) < uint64_t(depth) &&
         !helper_best_.compare_exchange_weak(seen, mine,
                                             std::memory_order_relaxed)) {
  }
}

// One helper search: the main thread's iterations without the clock, the
// output or the stopping rules. A helper skips an iteration that enough
// threads search already, so that the threads spread over more than one
// depth and the deeper ones fill the table for the others.
void ThreadPool::HelperSearch(Helper &helper) {
  // StartHelpers fills start_ under lock_ before it raises the generation, so the woken helper can
  // read it without the lock.
  const Start &st = start_;
  Thread &thread = helper.state;
  Worker &worker = thread.worker;
  thread.pos = st.position;
  thread.search_kind = main_->search_kind;
  thread.eval.Prepare(main_->eval.kind, main_->eval.classic.computer_side,
                      *main_->eval.classic.params, main_->eval.network.net);
  AgeHistory(worker);
  if (thread.search_kind == SearchKind::MODERN) {
    thread.modern.Prepare();
    thread.modern.Age();
  }
  s_move *first = worker.move_stack;
  s_move *end = first + st.root_count;
  std::copy(st.root, st.root + st.root_count, first);
  worker.ply_info[0].cur = first;
  worker.ply_info[0].end = end;
  worker.ply_info[0].in_check = InCheck(thread.pos);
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
  // Depth 0 marks the line as empty, so HelperLine can't return one from an earlier search.
  helper.completed.depth = 0;
  for (int d = 2; d <= st.deepest; d++) {
    // An iteration that a quarter of the threads (at least one) search
    // already is left to them, except the last one.
    if (d < st.deepest) {
      // The main thread counts too. With 8 threads the limit is 2, so a third thread moves on to
      // the next depth; with fewer than 8 it is 1.
      int here = searching_depth_[d].load(std::memory_order_relaxed) +
                 (main_depth_.load(std::memory_order_relaxed) == d);
      if (here >= std::max(1, thread_count_ / 4)) continue;
    }
    searching_depth_[d].fetch_add(1, std::memory_order_relaxed);
    worker.iteration_depth = d;
    worker.pv_length[0] = 0;
    int prev_best = first->move;
    SearchIteration(thread, first, end, ONE_PLY * d);
    // Lowered before the stop test, so that a stopped helper leaves no count behind to make
    // helpers skip this depth in the next search.
    searching_depth_[d].fetch_sub(1, std::memory_order_relaxed);
    // An interrupted iteration is neither ordered nor published; completed keeps the last one that
    // finished.
    if (worker.stop_search) break;
    worker.root_state.DropMark();
    OrderAfterIteration(thread, first, end, ONE_PLY * d,
                        first->move != prev_best);
    RootLine &line = helper.completed;
    line.depth = d;
    line.move = first->move;
    line.score = worker.search_score;
    line.pv_length =
        std::clamp(worker.pv_length[0], 0, int(std::size(line.pv)));
    std::copy(worker.pv[0], worker.pv[0] + line.pv_length, line.pv);
    PublishIteration(helper.index, d, first->move, worker.search_score);
  }
}

void ThreadPool::HelperMain(Helper *h) {
  unsigned seen = 0;
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    // The predicate compares generations, so a start signalled before this helper is back in the
    // wait is not lost.
    wake_.wait(guard, [&] { return quit_ || generation_ != seen; });
    if (quit_) break;
    seen = generation_;
    const std::function<void(Thread &, int, int)> *job = job_;
    const int count = int(helpers_.size()) + 1;
    guard.unlock();
    if (job) {
      (*job)(h->state, h->index, count);
    } else {
      HelperSearch(*h);
      // HelperPoll publishes only now and then; this final store makes the totals exact once the
      // helper is done.
      h->state.published_nodes.store(h->state.worker.nodes,
                                     std::memory_order_relaxed);
      h->state.published_tb_hits.store(h->state.worker.tb_hits,
                                       std::memory_order_relaxed);
    }
    guard.lock();
    if (--running_ == 0) done_.notify_all();
  }
}

// Any change of count ends all helpers and builds new ones, so going from 3 to 4 also discards the
// state of the first 3.
void ThreadPool::Resize(int helper_count) {
  if (int(helpers_.size()) == helper_count) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    quit_ = true;
  }
  // Helpers still searching (at exit during a search) end their search.
  stop_helpers_.store(true, std::memory_order_relaxed);
  wake_.notify_all();
  for (Helper *h : helpers_) {
    h->thread.join();
    delete h;
  }
  helpers_.clear();
  quit_ = false;
  // A new helper starts with seen at 0. Any other generation here would wake it at once with no
  // work set.
  generation_ = 0;
  for (int i = 1; i <= helper_count; i++) {
    Helper *h = new Helper(engine_, i);
    helpers_.push_back(h);
    h->thread = std::thread(&ThreadPool::HelperMain, this, h);
  }
}

void ThreadPool::SetCount(int n) {
  n = ClampThreads(n);
  // Helpers can't be replaced in mid-search, so the count waits for StopHelpers. ClampThreads
  // gives at least 1, which leaves 0 in pending_ to mean no change.
  if (searching_)
    pending_ = n;
  else
    Resize(n - 1);
}

// Runs the job as index 0 on the calling thread and as 1 to count - 1 on the helpers, and returns
// when all have finished; helpers may therefore use the caller's job by pointer. The helpers must
// be parked, because running_ is overwritten.
void ThreadPool::RunOnEach(const std::function<void(Thread &, int, int)> &job) {
  const int count = Count();
  if (count > 1) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      job_ = &job;
      running_ = count - 1;
      generation_++;
    }
    wake_.notify_all();
  }
  job(*main_, 0, count);
  if (count == 1) return;
  std::unique_lock<std::mutex> guard(lock_);
  done_.wait(guard, [this] { return running_ == 0; });
  // HelperMain takes a null job as a search, so a job left here would run again at the next
  // StartHelpers.
  job_ = nullptr;
}

void ThreadPool::StartHelpers(int deepest) {
  if (helpers_.empty()) return;
  Start &st = start_;
  const Worker &main = main_->worker;
  {
    std::lock_guard<std::mutex> guard(lock_);
    st.position = main_->pos;
    st.root_count = int(main.ply_info[0].end - main.ply_info[0].cur);
    std::copy(main.ply_info[0].cur, main.ply_info[0].end, st.root);
    st.score = main.search_score;
    st.deepest = std::min(deepest, MAX_PLY - 2);
    st.line_count = main.line_count;
    helper_deepest_ = st.deepest;
    helper_best_.store(0, std::memory_order_relaxed);
    main_depth_.store(1, std::memory_order_relaxed);
    thread_count_ = int(helpers_.size()) + 1;
    for (Helper *h : helpers_) {
      // Clears the last search's counts, which Nodes and TbHits would otherwise add until each
      // helper's first poll.
      h->state.published_nodes.store(0, std::memory_order_relaxed);
      h->state.published_tb_hits.store(0, std::memory_order_relaxed);
    }
    stop_helpers_.store(false, std::memory_order_relaxed);
    running_ = int(helpers_.size());
    generation_++;
    searching_ = true;
  }
  wake_.notify_all();
}

void ThreadPool::StopHelpers() {
  // A search that started no helper has no helper result, not the last
  // search's.
  if (!searching_) {
    helper_best_.store(0, std::memory_order_relaxed);
    return;
  }
  stop_helpers_.store(true, std::memory_order_relaxed);
  {
    std::unique_lock<std::mutex> guard(lock_);
    done_.wait(guard, [this] { return running_ == 0; });
    searching_ = false;
  }
  if (pending_) {
    // Resize locks lock_ itself, so it must come after the block above has released it.
    Resize(pending_ - 1);
    pending_ = 0;
  }
}

void ThreadPool::MainIteration(int depth) {
  if (searching_) main_depth_.store(depth, std::memory_order_relaxed);
}

// Runs on the helper's own thread: copies its plain counters into atomics that the main thread can
// sum, and turns the shared stop flag into the stop_search that ends HelperSearch.
void ThreadPool::HelperPoll(Thread &thread) {
  thread.published_nodes.store(thread.worker.nodes, std::memory_order_relaxed);
  thread.published_tb_hits.store(thread.worker.tb_hits,
                                 std::memory_order_relaxed);
  if (stop_helpers_.load(std::memory_order_relaxed))
    thread.worker.stop_search = 1;
}

void ThreadPool::MainPoll(Thread &thread) {
  CheckTime(thread);
  if (engine_.stop_asked.load(std::memory_order_relaxed))
    thread.worker.stop_search = 1;
  // At a fixed depth the search is done once any thread has reached it.
  if (searching_ && int(helper_best_.load(std::memory_order_relaxed) >> 56) >=
                        helper_deepest_)
    thread.worker.stop_search = 1;
}

int ThreadPool::HelperResult(int *depth, int *move, int *score) const {
  uint64_t best = helper_best_.load(std::memory_order_relaxed);
  // Published depths start at 2, so a zero word can only mean that no helper finished an
  // iteration. The outputs are then left untouched.
  if (helpers_.empty() || best == 0) return 0;
  *depth = int(best >> 56);
  *score = int((best >> 32) & 0xFFFF) - 32768;
  *move = int(uint32_t(best));
  return 1;
}

const RootLine *ThreadPool::HelperLine() const {
  uint64_t best = helper_best_.load(std::memory_order_relaxed);
  const int index = int((best >> 48) & 0xFF);
  // Helper indexes start at 1 because 0 is the main thread; the helper sits at index - 1 in the
  // list.
  if (best == 0 || index < 1 || index > int(helpers_.size())) return nullptr;
  const RootLine &line = helpers_[index - 1]->completed;
  return line.depth > 0 ? &line : nullptr;
}

// Reads the main thread's plain counter directly, while helper counts may lag by one poll during a
// search.
uint64_t ThreadPool::Nodes() const {
  uint64_t sum = main_->worker.nodes;
  for (Helper *h : helpers_)
    sum += h->state.published_nodes.load(std::memory_order_relaxed);
  return sum;
}

uint64_t ThreadPool::TbHits() const {
  uint64_t sum = main_->worker.tb_hits;
  for (Helper *h : helpers_)
    sum += h->state.published_tb_hits.load(std::memory_order_relaxed);
  return sum;
}

void MainPoll(Thread &thread) { thread.engine->pool.MainPoll(thread); }

void HelperPoll(Thread &thread) { thread.engine->pool.HelperPoll(thread); }
