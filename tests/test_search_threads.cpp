// The parallel search: the thread count from "cores" and karvo.ini, legal
// answers with several threads, helpers that stop with the main thread,
// and the one-thread search left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "shell/commands.h"
#include "shell/config.h"
#include "shell/thinking.h"
#include "test_search_fixture.h"

namespace {

using search_test::SearchTest;

int MostThreads() {
  int hw = int(std::thread::hardware_concurrency());
  return std::clamp(hw, 1, 64);
}

class SearchThreads : public SearchTest {
 protected:
  void TearDown() override {
    engine.SetThreads(1);
    SearchTest::TearDown();
  }
  bool InRootList(int move) {
    for (int i = 0; i < game.root_count; i++)
      if (game.root_moves[i].move == move) return true;
    return false;
  }
};

TEST_F(SearchThreads, ClampedToTheHardware) {
  struct Case {
    int asked, got;
  };
  const Case cases[] = {{-3, 1},
                        {0, 1},
                        {1, 1},
                        {2, std::min(2, MostThreads())},
                        {MostThreads() + 1, MostThreads()},
                        {65, MostThreads()},
                        {1 << 30, MostThreads()}};
  for (const Case &c : cases) {
    EXPECT_EQ(ClampThreads(c.asked), c.got) << c.asked;
    engine.SetThreads(c.asked);
    EXPECT_EQ(engine.pool.Count(), c.got) << c.asked;
  }
}

TEST_F(SearchThreads, CoresKeepsTheCountOnZeroOrGarbage) {
  engine.SetThreads(2);
  int two = engine.pool.Count();
  for (const char *arg : {"0", "", "four", "-2", " x3"}) {
    SetCores(session, arg);
    EXPECT_EQ(engine.pool.Count(), two) << '"' << arg << '"';
  }
  SetCores(session, "1");
  EXPECT_EQ(engine.pool.Count(), 1);
  SetCores(session, " 3");
  EXPECT_EQ(engine.pool.Count(), std::min(3, MostThreads()));
  SetCores(session, "1000");
  EXPECT_EQ(engine.pool.Count(), MostThreads());
}

TEST_F(SearchThreads, KarvoIniThreads) {
  struct Case {
    const char *ini;
    int got;
  };
  const Case cases[] = {{"threads 0\n", 1},
                        {"threads many\n", 1},
                        {"threads -4\n", 1},
                        {"threads 2\n", std::min(2, MostThreads())},
                        {"threads 65\n", MostThreads()},
                        {"hash 16\n", 1}};
  std::filesystem::path ini =
      std::filesystem::temp_directory_path() /
      ("karvo-threads-" + std::to_string(getpid()) + ".ini");
  for (const Case &c : cases) {
    engine.SetThreads(1);
    std::ofstream(ini) << c.ini;
    ReadConfig(session, ini.c_str());
    EXPECT_EQ(engine.pool.Count(), c.got) << c.ini;
  }
  std::filesystem::remove(ini);
}

// Repeated searches with four threads (a ThreadSanitizer build runs these):
// each answer is a legal move of the game position.
TEST_F(SearchThreads, ParallelSearchAnswersARootMove) {
  engine.SetThreads(4);
  const char *fens[] = {
      START_FEN,
      "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -",
      "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -",
      "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -",
  };
  for (int round = 0; round < 2; round++)
    for (const char *fen : fens) {
      Position(fen);
      int move = SearchToDepth(7);
      EXPECT_TRUE(InRootList(move)) << fen;
      EXPECT_GT(engine.pool.Nodes(), uint64_t(worker.nodes))
          << "helpers searched: " << fen;
    }
}

// A mate the first pass finds ends the search before any helper starts:
// the answer is that mate, not a move the helpers found in the search
// before (a quiet rook or king move of the same men).
TEST_F(SearchThreads, FirstPassMateAfterASearchWithHelpers) {
  engine.SetThreads(4);
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind ? "modern" : "classic");
    settings.search = kind;
    Position("6k1/5pp1/7p/8/8/8/5PPP/R5K1 w - -");
    SearchToDepth(12);
    Position("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -");
    EXPECT_EQ(SearchToDepth(12), RootMove("a1a8"));
  }
}

// A search the clock stops: once Think returns no helper counts a node.
TEST_F(SearchThreads, HelpersStopWithTheMainThread) {
  engine.SetThreads(4);
  Position("r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -");
  ClockSt(session, 1);
  auto t0 = std::chrono::steady_clock::now();
  int move = engine.Search(ClockLimits(session));
  double s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0)
          .count();
  EXPECT_TRUE(InRootList(move));
  EXPECT_LT(s, 30.0);
  uint64_t after = engine.pool.Nodes();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(engine.pool.Nodes(), after);
}

// With one thread again the search is the one-thread search: the same
// tree, node for node, as before any helper ran.
TEST_F(SearchThreads, OneThreadTreeUnchanged) {
  const char *fen =
      "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -";
  Position(fen);
  int move = SearchToDepth(7);
  unsigned one = worker.nodes;
  EXPECT_EQ(engine.pool.Nodes(), uint64_t(one));
  engine.SetThreads(4);
  Position(fen);
  SearchToDepth(7);
  engine.SetThreads(1);
  Position(fen);
  EXPECT_EQ(SearchToDepth(7), move);
  EXPECT_EQ(worker.nodes, one);
  EXPECT_EQ(engine.pool.Nodes(), uint64_t(one));
}

// Each search thread, on its own thread, zeroes a slice of the table: the
// whole table is zero after a clear, whatever the count of threads.
TEST_F(SearchThreads, TheThreadsClearTheTableTogether) {
  ASSERT_TRUE(engine.ResizeTable(4));
  for (int n : {1, 3, MostThreads()}) {
    engine.SetThreads(n);
    const size_t count = size_t(engine.pool.Count());
    std::vector<std::thread::id> ran(count);
    std::vector<int> calls(count, 0), parts(count, 0);
    engine.pool.RunOnEach([&](Thread &, int index, int of) {
      ran[size_t(index)] = std::this_thread::get_id();
      calls[size_t(index)]++;
      parts[size_t(index)] = of;
    });
    EXPECT_EQ(ran[0], std::this_thread::get_id());
    EXPECT_EQ(std::set<std::thread::id>(ran.begin(), ran.end()).size(), count);
    EXPECT_EQ(calls, std::vector<int>(count, 1));
    EXPECT_EQ(parts, std::vector<int>(count, int(count)));

    const size_t bytes = size_t(engine.tt.size) * sizeof(TTEntry);
    std::memset(engine.tt.entries, 0xA5, bytes);
    engine.tt.generation = 7;
    engine.ClearHashTables();
    const unsigned char *b =
        reinterpret_cast<const unsigned char *>(engine.tt.entries);
    EXPECT_EQ(std::count(b, b + bytes, 0), std::ptrdiff_t(bytes)) << n;
    EXPECT_EQ(engine.tt.generation, 0u);
  }
}

}  // namespace
