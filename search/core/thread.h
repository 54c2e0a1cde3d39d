// A search thread's own state: its position, search records and evaluation
// state, and the engine it searches for.
#pragma once

#include <atomic>
#include <cstdint>

#include "eval/eval.h"
#include "position/board.h"
#include "search/core/worker.h"
#include "search/modern/state.h"

struct Engine;

// The kinds of node search.
enum class SearchKind { CLASSIC, MODERN };

struct Thread {
  explicit Thread(Engine &e, bool is_helper) : engine(&e) {
    worker.helper = is_helper;
  }
  Thread(const Thread &) = delete;
  Thread &operator=(const Thread &) = delete;

  // The engine whose table, game and clock the thread searches with.
  Engine *engine;
  Position pos;
  Worker worker;
  // The modern search's histories and ply stack.
  ModernState modern;
  EvalState eval;
  // The node search of the running search, chosen when it starts.
  SearchKind search_kind = SearchKind::CLASSIC;
  // A helper's node and tablebase-hit counts, published at every clock
  // interval for the main thread's reports.
  std::atomic<uint64_t> published_nodes{0};
  std::atomic<uint64_t> published_tb_hits{0};
};
