// The network evaluation: accumulators kept move by move equal a refresh,
// the SIMD kernels equal the portable ones, the file checks, the network
// built in, and searches with the network.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "eval/network/evaluate.h"
#include "eval/network/kernels.h"
#include "eval/network/network.h"
#include "position/check.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/see.h"
#include "position_fixture.h"
#include "positions.h"
#include "test_search_fixture.h"

namespace {

// A network of random weights: first-layer values large enough that sums
// leave the activation's range both ways, output weights within +-128
// (narrow) or beyond.
Network RandomNetwork(int hidden, bool narrow, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> ft(-60, 60), bias(-100, 300);
  std::uniform_int_distribution<int> out(narrow ? -128 : -2000,
                                         narrow ? 128 : 2000);
  Network net;
  net.hidden = hidden;
  for (int i = 0; i < NETWORK_INPUTS * hidden; i++)
    net.ft_weight.push_back(int16_t(ft(rng)));
  for (int i = 0; i < hidden; i++) net.ft_bias.push_back(int16_t(bias(rng)));
  for (int i = 0; i < 2 * hidden; i++)
    net.out_weight.push_back(int16_t(out(rng)));
  net.out_bias = 1234;
  std::vector<unsigned char> bytes = NetworkBytes(net);
  Network read;
  EXPECT_EQ(ReadNetwork(bytes.data(), bytes.size(), read), NetworkError::NONE);
  EXPECT_EQ(read.narrow_output, narrow);
  return read;
}

std::vector<const NetworkKernels *> AllKernels() {
  std::vector<const NetworkKernels *> all;
  for (SimdLevel level : {SimdLevel::PORTABLE, SimdLevel::SSE2, SimdLevel::AVX2})
    if (const NetworkKernels *k = KernelsOf(level)) all.push_back(k);
  return all;
}

const NetworkKernels &Portable() { return *KernelsOf(SimdLevel::PORTABLE); }

// ---- Incremental against refresh ----

struct Walk {
  const char *name;
  const char *fen;
  bool chess960;
  unsigned seed;
  int steps;
};

// What a walk made, so that a case shows it reached the moves it is for.
struct Made {
  int captures = 0, promotions = 0, en_passant = 0, short_castles = 0,
      long_castles = 0, nulls = 0, takebacks = 0;
};

class EvalNetworkIncremental : public PositionTest {
 protected:
  // A random walk of makes, null moves and take-backs from the game
  // position; after each, at random plies, the accumulator the state
  // brings up lazily equals one made from scratch, and so do the scores.
  void RandomWalk(const Walk &w, const Network &net,
                  const NetworkKernels &kernels, Made &made) {
    pos.chess960 = w.chess960;
    Load(w.fen);
    NetworkEvalState state;
    state.Prepare(net, kernels);
    std::mt19937 rng(w.seed);
    int line[MAX_PLY];  // the move of each ply, 0 a null move
    int ply = 0;
    NetworkAccumulator fresh;
    for (int step = 0; step < w.steps && !HasFatalFailure(); step++) {
      s_move list[256];
      s_move *end = GenLegalMoves(pos, list, ply);
      const int count = int(end - list);
      const unsigned roll = rng() % 16;
      if (ply > 0 && (count == 0 || ply >= 20 || roll < 3)) {
        ply--;
        if (line[ply])
          UndoMove(pos, line[ply], ply);
        else
          UndoNull(pos, ply);
        made.takebacks++;
        ASSERT_EQ(CheckPosition(pos, ply), "") << w.name;
      } else if (count == 0) {
        break;
      } else {
        int m = 0;
        if (roll >= 4 || InCheck(pos)) {
          // Special moves first when there are some: the walk is for them.
          m = list[rng() % count].move;
          for (s_move *p = list; p < end && rng() % 2; p++)
            if (Kind(p->move) != KIND_NORMAL || Captured(p->move)) m = p->move;
        }
        line[ply] = m;
        if (m) {
          made.captures += Captured(m) != 0;
          made.promotions += Kind(m) == KIND_PROMO;
          made.en_passant += Kind(m) == KIND_EP;
          made.short_castles += Kind(m) == KIND_OO;
          made.long_castles += Kind(m) == KIND_OOO;
          DoMove(pos, m, ply);
        } else {
          made.nulls++;
          DoNull(pos, ply);
        }
        ply++;
        ASSERT_EQ(CheckPosition(pos, ply), "") << w.name;
      }
      // Not every ply is evaluated: the state catches up several at once.
      if (rng() % 3 == 0) continue;
      const int score = NetworkEvaluate(pos, state, ply);
      RefreshAccumulator(pos, net, Portable(), fresh);
      for (int side = 0; side < 2; side++)
        ASSERT_EQ(std::memcmp(state.acc[ply].side[side], fresh.side[side],
                              sizeof(int16_t) * size_t(net.hidden)),
                  0)
            << w.name << " step " << step << " side " << side << " "
            << kernels.name;
      ASSERT_EQ(score, NetworkOutput(net, Portable(), fresh, pos.stm))
          << w.name << " step " << step;
    }
  }
};

TEST_F(EvalNetworkIncremental, EqualsRefreshAfterRandomMovesNullsAndTakebacks) {
  const Walk walks[] = {
      {"castling both ways, captures", KIWIPETE, false, 1, 600},
      {"en passant and promotions",
       "r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1", false, 2, 600},
      {"promotions with capture",
       "1n2k1n1/P6P/8/8/8/8/p6p/1N2K1N1 w - - 0 1", false, 3, 400},
      {"Chess960, king and rook on each other's targets",
       "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1", true, 4, 500},
      {"Chess960, king standing on its target",
       "rr4k1/pppppppp/8/8/8/8/PPPPPPPP/RR4K1 w ABab - 0 1", true, 5, 500},
      {"Chess960, rooks beside the king", "5rkr/8/8/8/8/8/8/5RKR w HFhf - 0 1",
       true, 6, 400},
  };
  Made total;
  const Network net = RandomNetwork(64, true, 7);
  for (const NetworkKernels *kernels : AllKernels()) {
    for (const Walk &w : walks) {
      RandomWalk(w, net, *kernels, total);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(total.captures, 0);
  EXPECT_GT(total.promotions, 0);
  EXPECT_GT(total.en_passant, 0);
  EXPECT_GT(total.short_castles, 0);
  EXPECT_GT(total.long_castles, 0);
  EXPECT_GT(total.nulls, 0);
  EXPECT_GT(total.takebacks, 0);
}

// A position set up at a ply without make (as a quiescence search from a
// game position at ply 1) is refreshed, not built from the moves before.
TEST_F(EvalNetworkIncremental, APositionNotReachedByMakeIsRefreshed) {
  const Network net = RandomNetwork(32, true, 9);
  NetworkEvalState state;
  state.Prepare(net, Portable());
  Load(START_FEN);
  s_move list[256];
  GenLegalMoves(pos, list, 0);
  DoMove(pos, list[0].move, 0);
  NetworkEvaluate(pos, state, 0);  // ply 0 now holds the position after it
  NetworkEvaluate(pos, state, 1);
  Load("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
  NetworkAccumulator fresh;
  RefreshAccumulator(pos, net, Portable(), fresh);
  EXPECT_EQ(NetworkEvaluate(pos, state, 1),
            NetworkOutput(net, Portable(), fresh, pos.stm));
}

// ---- Kernels ----

TEST(EvalNetworkKernels, EveryLevelEqualsThePortableOne) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> any(-32768, 32767), narrow(-128, 128);
  const int n = 256;
  std::vector<int16_t> in(n), rows[5], wide_w(n), narrow_w(n);
  for (auto &r : rows) r.resize(n);
  for (int i = 0; i < n; i++) {
    in[i] = int16_t(any(rng));
    for (auto &r : rows) r[i] = int16_t(any(rng));
    wide_w[i] = int16_t(any(rng));
    narrow_w[i] = int16_t(narrow(rng));
  }
  // Accumulator values on both sides of the activation's range.
  std::vector<int16_t> acc(n);
  for (int i = 0; i < n; i++) acc[i] = int16_t(i % 3 == 0 ? any(rng) : rng() % 300 - 20);
  const int16_t *add[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
  const int16_t *sub[2] = {rows[3].data(), rows[4].data()};
  std::vector<int16_t> want(n), got(n);
  Portable().update(want.data(), in.data(), add, 3, sub, 2, n);
  const uint32_t want_narrow = Portable().output(acc.data(), narrow_w.data(), n, true);
  const uint32_t want_wide = Portable().output(acc.data(), wide_w.data(), n, false);
  // The portable sum itself, in 64 bits and then modulo 2^32.
  int64_t exact = 0;
  for (int i = 0; i < n; i++) {
    const int v = acc[i] < 0 ? 0 : acc[i] > 255 ? 255 : acc[i];
    exact += int64_t(v) * v * narrow_w[i];
  }
  EXPECT_EQ(want_narrow, uint32_t(exact));
  const std::vector<const NetworkKernels *> all = AllKernels();
#if defined(__x86_64__) && !defined(KARVO_NETWORK_PORTABLE)
  EXPECT_NE(KernelsOf(SimdLevel::SSE2), nullptr);
#endif
  for (const NetworkKernels *k : all) {
    SCOPED_TRACE(k->name);
    k->update(got.data(), in.data(), add, 3, sub, 2, n);
    EXPECT_EQ(got, want);
    // In place, as a refresh in parts does it.
    got = in;
    k->update(got.data(), got.data(), add, 3, sub, 2, n);
    EXPECT_EQ(got, want);
    EXPECT_EQ(k->output(acc.data(), narrow_w.data(), n, true), want_narrow);
    EXPECT_EQ(k->output(acc.data(), wide_w.data(), n, false), want_wide);
  }
  EXPECT_EQ(&BestKernels(), all.back());
}

// ---- Files ----

class EvalNetworkFile : public ::testing::Test {
 protected:
  std::string Write(const std::vector<unsigned char> &bytes) {
    char name[] = "/tmp/karvo-network-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
    files_.push_back(name);
    return name;
  }
  void TearDown() override {
    for (const std::string &f : files_) std::remove(f.c_str());
  }
  std::vector<std::string> files_;
};

TEST_F(EvalNetworkFile, RefusesEveryBadFileAndKeepsTheNetwork) {
  const std::vector<unsigned char> good = NetworkBytes(RandomNetwork(32, true, 3));
  auto changed = [&](size_t at, unsigned char v) {
    std::vector<unsigned char> b = good;
    b[at] = v;
    return b;
  };
  auto cut = [&](size_t n) {
    return std::vector<unsigned char>(good.begin(), good.begin() + long(n));
  };
  std::vector<unsigned char> longer = good;
  longer.push_back(0);
  struct Case {
    const char *name;
    std::vector<unsigned char> bytes;
    NetworkError error;
  } cases[] = {
      {"empty", {}, NetworkError::EMPTY},
      {"two bytes of the magic", cut(2), NetworkError::TRUNCATED},
      {"half a header", cut(20), NetworkError::TRUNCATED},
      {"the header alone", cut(NETWORK_HEADER_BYTES), NetworkError::TRUNCATED},
      {"the last byte gone", cut(good.size() - 1), NetworkError::TRUNCATED},
      {"wrong magic", changed(0, 'X'), NetworkError::WRONG_MAGIC},
      {"a short file of another kind", {'h', 'e', 'l', 'l', 'o'},
       NetworkError::WRONG_MAGIC},
      {"version 2", changed(4, 2), NetworkError::WRONG_VERSION},
      {"769 inputs", changed(8, 1), NetworkError::WRONG_SHAPE},
      {"hidden 33", changed(12, 33), NetworkError::WRONG_SHAPE},
      {"two buckets", changed(16, 2), NetworkError::WRONG_SHAPE},
      {"reserved set", changed(20, 1), NetworkError::WRONG_SHAPE},
      {"hidden 16 in a file of 32", changed(12, 16), NetworkError::WRONG_SIZE},
      {"a byte more", longer, NetworkError::WRONG_SIZE},
      {"a weight changed", changed(100, good[100] ^ 1), NetworkError::WRONG_HASH},
      {"the hash changed", changed(30, good[30] ^ 1), NetworkError::WRONG_HASH},
  };
  Network kept = RandomNetwork(16, true, 5);
  const uint64_t serial = kept.serial;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadNetwork(c.bytes.data(), c.bytes.size(), kept), c.error);
    EXPECT_EQ(LoadNetworkFile(Write(c.bytes).c_str(), kept), c.error);
    EXPECT_EQ(kept.serial, serial);
    EXPECT_EQ(kept.hidden, 16);
  }
  EXPECT_EQ(LoadNetworkFile("/nonexistent/karvo.knn", kept), NetworkError::MISSING);
  EXPECT_EQ(LoadNetworkFile("/tmp", kept), NetworkError::MISSING);
  EXPECT_EQ(kept.serial, serial);
  // The good file reads back as written.
  EXPECT_EQ(LoadNetworkFile(Write(good).c_str(), kept), NetworkError::NONE);
  EXPECT_EQ(NetworkBytes(kept), good);
  EXPECT_NE(kept.serial, serial);
}

// The network built in counts material from the side to move's view.
TEST(EvalNetworkEmbedded, JudgesMaterialTheRightWay) {
  // The built-in network is trained, so its scores are not exact: a level
  // start, an extra queen worth about a queen for whoever has it, a missing
  // rook or four pawns clearly against the side short of them.
  const Network &net = EmbeddedNetwork();
  EXPECT_EQ(net.hidden, 256);
  struct Case {
    const char *fen;
    int low, high;
  } cases[] = {
      {START_FEN, -60, 60},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 700, 1500},
      {"4k3/8/8/8/8/8/8/3QK3 b - - 0 1", -1500, -700},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w Qkq - 0 1", -800, -300},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 b Qkq - 0 1", 300, 800},
      {"4k3/pppp4/8/8/8/8/8/4K3 w - - 0 1", -1000, -250},
  };
  InitAttackTables();
  for (const Case &c : cases) {
    Game game;
    ASSERT_EQ(SetBoard(game, c.fen), 1) << c.fen;
    NetworkEvalState state;
    state.Prepare(net, BestKernels());
    const int score = NetworkEvaluate(game.pos, state, 0);
    EXPECT_GE(score, c.low) << c.fen;
    EXPECT_LE(score, c.high) << c.fen;
  }
}

// ---- Searches with the network ----

class EvalNetworkSearch : public search_test::SearchTest {
 protected:
  void SetUp() override {
    settings.search = 1;
    settings.evaluation = 1;
  }
};

TEST_F(EvalNetworkSearch, FindsAMateAndPlaysLegalMoves) {
  Position("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
  int move = SearchToDepth(6);
  EXPECT_STREQ(MoveToCoord(pos, move), "h5f7");
  EXPECT_EQ(MateDistance(worker.search_score), 1);
  Position("1k6/8/8/2K5/8/8/8/7R w - - 0 1");
  ASSERT_NE(SearchToDepth(16), 0);
  EXPECT_EQ(MateDistance(worker.search_score), 3);
  // A few moves of a game, each legal where it is played.
  ASSERT_TRUE(engine.SetPosition(START_FEN));
  for (int i = 0; i < 8; i++) {
    move = SearchToDepth(7);
    ASSERT_NE(move, 0);
    bool legal = false;
    for (int j = 0; j < game.root_count; j++)
      legal |= (game.root_moves[j].move & MOVE_MASK) == (move & MOVE_MASK);
    ASSERT_TRUE(legal) << i;
    engine.PlayMove(move);
    ASSERT_EQ(CheckPosition(pos, 0), "");
  }
}

}  // namespace
