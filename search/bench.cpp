// bench: searches six fixed positions to fixed depths and prints the total
// nodes, the time and the nodes per second.
#include <cstdint>
#include <utility>

#include "base/io.h"
#include "search/bench.h"
#include "search/core/engine.h"

const BenchPosition bench_positions[6] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", 10},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -", 10},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -", 13},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", 10},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -", 10},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -", 9},
};

namespace {

// The modern search goes this many plies deeper on the same positions, so
// that its count weighs as much as the classic one.
constexpr int MODERN_BENCH_EXTRA_DEPTH = 6;

struct BenchRun {
  // 64-bit sums: no overflow however fast the search gets.
  uint64_t nodes = 0;
  double ms = 0;
};

// Searches the positions, a star for each, with the thinking output off;
// the game in progress comes back afterwards.
BenchRun SearchPositions(Engine &engine, int extra_depth) {
  const Game saved_game = engine.game;
  auto saved_hook = std::move(engine.report_hook);
  engine.report_hook = nullptr;
  BenchRun run;
  for (const BenchPosition &p : bench_positions) {
    engine.SetPosition(p.fen);
    PrintRaw("*");
    int t0 = NowMs();
    engine.Search(DepthLimits(p.depth + extra_depth));
    run.ms += NowMs() - t0;
    run.nodes += engine.pool.Nodes();
  }
  engine.report_hook = std::move(saved_hook);
  engine.game = saved_game;
  engine.ForgetSearch();
  return run;
}

}  // namespace

uint64_t Bench(Engine &engine) {
  PrintLine("bench ");
  BenchRun run = SearchPositions(
      engine, engine.settings.search == 1 ? MODERN_BENCH_EXTRA_DEPTH : 0);
  uint64_t total_nodes = run.nodes;
  double seconds = run.ms * 0.001;
  // A run too fast to measure has no rate.
  uint64_t rate =
      seconds > 0
          ? static_cast<uint64_t>(static_cast<double>(total_nodes) / seconds)
          : 0;
  PrintRaw(" n/s = %llu/%.2f = %llu\n", (unsigned long long)total_nodes,
           seconds, (unsigned long long)rate);
  return total_nodes;
}

uint64_t BenchThreads(Engine &engine, int threads, int extra_depth) {
  int saved = engine.pool.Count();
  engine.SetThreads(threads);
  if (extra_depth > 0)
    PrintLine("bench, %d threads, depth +%d ", engine.pool.Count(),
              extra_depth);
  else
    PrintLine("bench, %d threads ", engine.pool.Count());
  BenchRun run = SearchPositions(engine, extra_depth);
  engine.SetThreads(saved);
  double rate = run.ms > 0 ? double(run.nodes) * 1000.0 / run.ms : 0;
  PrintRaw(" time = %.0f ms  nodes = %llu  n/s = %.0f\n", run.ms,
           static_cast<unsigned long long>(run.nodes), rate);
  return run.nodes;
}
