// The engine: the game, the transposition table, the search threads, the
// settings, the clock and the reports of one engine, and what a front end
// asks of it. A front end holds one; a fresh Engine is a reset.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/settings.h"
#include "position/game.h"
#include "search/core/clock.h"
#include "search/core/limits.h"
#include "search/core/report.h"
#include "search/core/tablebase.h"
#include "search/core/thread.h"
#include "search/core/threads.h"
#include "search/core/tt.h"

// A root in the tables: the score its best result shows, in place of every
// score of the search but a mate, and the rank and score of each root move
// (the higher the rank, the better the move keeps the result).
struct RootTablebase {
  bool in_tables = false;
  int score = 0;
  int count = 0;
  int moves[256] = {};
  int ranks[256] = {};
  int scores[256] = {};

  int Shown(int s) const {
    return in_tables && MateDistance(s) == 0 ? score : s;
  }
  // The score the line of root move m shows for its search score s.
  int ShownFor(int m, int s) const {
    const int i = Find(m);
    return in_tables && i >= 0 && MateDistance(s) == 0 ? scores[i] : s;
  }
  // 0 for every move of a root not in the tables.
  int Rank(int m) const {
    const int i = Find(m);
    return in_tables && i >= 0 ? ranks[i] : 0;
  }
  int Find(int m) const {
    for (int i = 0; i < count; i++)
      if ((moves[i] & MOVE_MASK) == (m & MOVE_MASK)) return i;
    return -1;
  }
  // Orders first..end by rank, best first, keeping the order within a rank.
  void Group(s_move *first, s_move *end) const {
    if (!in_tables) return;
    for (s_move *p = first + 1; p < end; p++) {
      const s_move item = *p;
      const int r = Rank(item.move);
      s_move *q = p;
      for (; q > first && Rank(q[-1].move) < r; q--) *q = q[-1];
      *q = item;
    }
  }
  // The end of the run of p's rank in a grouped list.
  s_move *GroupEnd(s_move *p, s_move *end) const {
    if (!in_tables || p == end) return end;
    const int r = Rank(p->move);
    while (p < end && Rank(p->move) == r) p++;
    return p;
  }
};

struct Engine {
  Engine();
  Engine(const Engine &) = delete;
  Engine &operator=(const Engine &) = delete;

  // ---- What a front end asks ----

  // Sets up the game from fen (SetBoard) and forgets the search on success.
  // Outside Chess960 (settings.chess960) a castling right of another king
  // or rook square than standard chess has is refused as SetBoard refuses.
  bool SetPosition(const char *fen, bool allow_final = false);
  // Plays root move m in the game; a result code (MakeMove).
  int PlayMove(int m);
  // Searches the game position within limits on the calling thread, with
  // the helpers; the best move (root flags included), 0 when there is none.
  int Search(const SearchLimits &limits);
  // Ends the running search at once, from any thread: Search returns the
  // best move found so far. A Stop just before a search ends it as it
  // begins.
  void Stop() { stop_asked.store(true, std::memory_order_relaxed); }
  // Forgets the last position: the score, the table, every thread's
  // evaluation caches and the ordering history.
  void ForgetSearch();
  // Zeroes the table and every thread's evaluation caches.
  void ClearHashTables();
  // Replaces the table by one of mb megabytes and sets settings.hash_mb to
  // what it holds; false, the table kept, when the memory is not there.
  bool ResizeTable(int mb);
  // Allocates the table as large as settings.hash_mb allows (at least none)
  // and sets settings.hash_mb to what it holds.
  void AllocateTable();
  // The threads that search, the main thread included (ClampThreads).
  void SetThreads(int n);
  // The main search thread, whose records the reports read.
  Thread &MainThread() { return pool.Main(); }
  // Loads the network of the file at path (empty: the one built in) for
  // the searches from now on and sets settings.eval_file; a file refused
  // keeps the network and the setting.
  NetworkError LoadNetwork(const std::string &path);
  const Network &ActiveNetwork() const {
    return network ? *network : EmbeddedNetwork();
  }

  // ---- The engine's state, main thread only but where noted ----

  Settings settings;
  // The search threads read its record while they search.
  Game game;
  // Shared by the search threads.
  TranspositionTable tt;
  SearchClock search_clock;
  // Millisecond time source of the clock, monotonic; tests may replace it
  // with a fixed reading.
  int (*clock_source)() = MonotonicMs;
  // Called by CheckTime when input arrived since it last looked
  // (input_arrivals, base/listen.h); none: the input is not heard.
  std::function<InputVerdict()> input_hook;
  // input_arrivals when the input hook last looked.
  unsigned input_seen = 0;
  // The reports of the search; none: it reports nothing (bench).
  std::function<void(const SearchReport &)> report_hook;
  // Stop was called during the running search.
  std::atomic<bool> stop_asked{false};
  // How the running search uses the tablebases.
  TablebaseUse tb_use;
  RootTablebase root_tb;
  // Moves in the main thread's root list.
  int root_list_count = 0;
  // The network of settings.eval_file; none: the one built in.
  std::unique_ptr<const Network> network;
  ThreadPool pool;
  // Mixed into the choice of a move at a level below full strength, drawn
  // at start; tests may fix it.
  uint64_t strength_seed = 0;
};
