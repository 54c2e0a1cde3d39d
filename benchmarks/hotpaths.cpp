// karvo-hotpaths: Google Benchmark timings of the generators, make and
// unmake, the attack queries and SEE, the evaluation, the pawn hash, the
// transposition table and a fixed-depth search of the bench positions.
//   karvo-hotpaths [--benchmark_filter=REGEX] [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "eval/eval.h"
#include "position/movegen.h"
#include "position/see.h"
#include "position/setup.h"
#include "search/core/engine.h"
#include "search/core/order.h"
#include "search/search.h"
#include "search/core/tt.h"

namespace {

// The start, tactical and quiet middle games, a minor-piece ending.
const char *const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 1",
    "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1",
};

// Positions with the side to move in check.
const char *const CHECKS[] = {
    "rnbqkbnr/ppp2ppp/3p4/1B2p3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R2qK2R w KQkq - 0 1",
    "4k3/8/8/8/8/8/4r3/R3K3 w Q - 0 1",
};

const char *const BENCH[][2] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", "10"},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -", "10"},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -", "13"},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", "10"},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -", "10"},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -", "9"},
};

// The engine every benchmark works on, made with the tables at first use;
// its searches report nothing.
Engine &Ready() {
  static const bool tables_built = (InitEvaluation(), true);
  (void)tables_built;
  static Engine engine;
  return engine;
}

// Forgets the cached pins, so every generator call computes them.
void ForgetPins(Position &pos) { pos.pin_key = ~pos.hash_key; }

// Each benchmark runs on one position, its argument indexing the table: the
// game position, with the main thread's evaluation prepared for it.
Engine &Load(benchmark::State &state, const char *const *fens) {
  Engine &engine = Ready();
  engine.SetPosition(fens[state.range(0)]);
  engine.MainThread().eval.Prepare(EvalKind::CLASSIC, engine.game.computer_side,
                                   StyleParamSet(engine.settings.style));
  return engine;
}

template <s_move *(*Gen)(Position &, s_move *, int)>
void Generator(benchmark::State &state, const char *const *fens) {
  Position &pos = Load(state, fens).game.pos;
  s_move list[256];
  int64_t moves = 0;
  for (auto _ : state) {
    ForgetPins(pos);
    s_move *end = Gen(pos, list, 0);
    benchmark::DoNotOptimize(end);
    moves += end - list;
  }
  state.counters["moves"] =
      benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
}

void BM_GenCaptures(benchmark::State &s) { Generator<GenCaptures>(s, POSITIONS); }
void BM_GenCapturesPseudo(benchmark::State &s) {
  Generator<GenCapturesPseudo>(s, POSITIONS);
}
void BM_GenNonCaptures(benchmark::State &s) { Generator<GenNonCaptures>(s, POSITIONS); }
void BM_GenCheck(benchmark::State &s) { Generator<GenCheck>(s, POSITIONS); }
void BM_GenEvasions(benchmark::State &s) { Generator<GenEvasions>(s, CHECKS); }

// Every legal move of each position made and unmade.
void BM_MakeUnmake(benchmark::State &state) {
  Position &pos = Load(state, POSITIONS).game.pos;
  s_move list[256];
  s_move *end = GenLegalMoves(pos, list);
  int64_t n = 0;
  for (auto _ : state) {
    for (s_move *p = list; p < end; p++) {
      DoMove(pos, p->move, 0);
      UndoMove(pos, p->move, 0);
    }
    n += end - list;
    benchmark::DoNotOptimize(pos.hash_key);
  }
  state.counters["moves"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

// The attack queries on all 64 squares of each position.
template <typename F>
void Squares(benchmark::State &state, F query) {
  const Position &pos = Load(state, POSITIONS).game.pos;
  for (auto _ : state)
    for (int sq = 0; sq < 64; sq++) benchmark::DoNotOptimize(query(pos, sq));
  state.SetItemsProcessed(state.iterations() * 64);
}

void BM_AttacksTo(benchmark::State &s) {
  Squares(s, [](const Position &pos, int sq) { return AttacksTo(pos, sq); });
}
void BM_SquareAttacked(benchmark::State &s) {
  Squares(s, [](const Position &pos, int sq) {
    return SquareAttacked(pos, sq, 0) + SquareAttacked(pos, sq, 8);
  });
}

// SEE of every capture of each position.
void BM_SEE(benchmark::State &state) {
  Position &pos = Load(state, POSITIONS).game.pos;
  s_move list[256];
  s_move *end = GenCaptures(pos, list, 0);
  int64_t n = 0;
  for (auto _ : state) {
    for (s_move *p = list; p < end; p++)
      benchmark::DoNotOptimize(SEE(pos, p->move));
    n += end - list;
  }
  state.counters["calls"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

// Evaluate with a full window, and with a window far above the score so the
// lazy exit answers. With the term breakdown asked for, every call computes
// all terms; the plain call of the cached benchmark finds its earlier result.
void Eval(benchmark::State &state, int alpha, int beta, bool breakdown) {
  Engine &engine = Load(state, POSITIONS);
  const Position &pos = engine.game.pos;
  EvalState &eval_state = engine.MainThread().eval;
  s_eval_terms terms;
  eval_state.classic.eval_terms = breakdown ? &terms : nullptr;
  for (auto _ : state)
    benchmark::DoNotOptimize(Evaluate(pos, eval_state, alpha, beta, 0));
  eval_state.classic.eval_terms = nullptr;
  state.SetItemsProcessed(state.iterations());
}

void BM_Evaluate(benchmark::State &s) { Eval(s, -32767, 32767, true); }
void BM_EvaluateLazy(benchmark::State &s) { Eval(s, 20000, 20001, true); }
void BM_EvaluateRepeated(benchmark::State &s) { Eval(s, -32767, 32767, false); }

// EvalPawns on structures already in the pawn hash.
void BM_PawnHashProbe(benchmark::State &state) {
  Engine &engine = Load(state, POSITIONS);
  const Position &pos = engine.game.pos;
  ClassicEvalState &eval_state = engine.MainThread().eval.classic;
  EvalPawns(pos, eval_state);
  for (auto _ : state) benchmark::DoNotOptimize(EvalPawns(pos, eval_state));
  state.SetItemsProcessed(state.iterations());
}

// Stores and probes of pseudo-random keys spread over the whole table.
void BM_HashStoreProbe(benchmark::State &state) {
  Engine &engine = Ready();
  Position &pos = engine.game.pos;
  U64 saved = pos.hash_key;
  U64 x = 0x9E3779B97F4A7C15ULL;
  for (auto _ : state) {
    for (int i = 0; i < 1000; i++) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      pos.hash_key = x;
      HashStore(engine.tt, pos, 1, 24 + (i & 63), BOUND_EXACT, 0, i & 255,
                0x1234);
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      pos.hash_key = x;
      int d, b, mt, sc, mv;
      benchmark::DoNotOptimize(
          HashProbe(engine.tt, pos, 1, &d, &b, &mt, &sc, &mv));
    }
  }
  pos.hash_key = saved;
  state.SetItemsProcessed(state.iterations() * 2000);
}

// The bench positions at their bench depths, one after the other.
void BM_BenchSearch(benchmark::State &state) {
  Engine &engine = Ready();
  uint64_t total = 0;
  for (auto _ : state) {
    engine.ClearHashTables();
    ClearHistory(engine.MainThread().worker);
    for (const auto &p : BENCH) {
      engine.SetPosition(p[0]);
      engine.Search(DepthLimits(std::atoi(p[1])));
      total += engine.MainThread().worker.nodes;
    }
  }
  state.counters["nodes"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_GenCaptures)->DenseRange(0, 6);
BENCHMARK(BM_GenCapturesPseudo)->DenseRange(0, 6);
BENCHMARK(BM_GenNonCaptures)->DenseRange(0, 6);
BENCHMARK(BM_GenCheck)->DenseRange(0, 6);
BENCHMARK(BM_GenEvasions)->DenseRange(0, 2);
BENCHMARK(BM_MakeUnmake)->DenseRange(0, 6);
BENCHMARK(BM_AttacksTo)->DenseRange(0, 6);
BENCHMARK(BM_SquareAttacked)->DenseRange(0, 6);
BENCHMARK(BM_SEE)->DenseRange(0, 6);
BENCHMARK(BM_Evaluate)->DenseRange(0, 6);
BENCHMARK(BM_EvaluateLazy)->DenseRange(0, 6);
BENCHMARK(BM_EvaluateRepeated)->DenseRange(0, 6);
BENCHMARK(BM_PawnHashProbe)->DenseRange(0, 6);
BENCHMARK(BM_HashStoreProbe);
BENCHMARK(BM_BenchSearch)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
