// The network trainer on small synthetic shards: records and their inputs,
// shard folders, the gradient, training, checkpoints and the quantised
// network file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "eval/network/evaluate.h"
#include "position/attacks.h"
#include "position/setup.h"
#include "tools/trainer.h"

namespace {

constexpr int NO_MAN = -1;

// The record of a board given as a code (kind + 8 * colour) per square or
// NO_MAN.
TrainingRecord Pack(const int board[64], int score, int result, int side,
                    int ply) {
  TrainingRecord rec{};
  int n = 0;
  for (int s = 0; s < 64; s++) {
    if (board[s] == NO_MAN) continue;
    rec.occupancy |= uint64_t{1} << s;
    rec.codes[n / 2] |= uint8_t(board[s] << (4 * (n % 2)));
    n++;
  }
  rec.score = int16_t(score);
  rec.result = uint8_t(result);
  rec.stm = uint8_t(side);
  rec.ply = uint16_t(ply);
  return rec;
}

// Positions of two kings (on e1 and e8 with fixed_kings) and up to 14
// other men on random squares, scored by material (White's view) with a
// result that follows it.
std::vector<unsigned char> SyntheticShard(size_t count, uint64_t seed,
                                          bool fixed_kings = false) {
  static const int VALUE[5] = {100, 300, 320, 500, 900};
  TrainRandom rng{seed};
  std::vector<unsigned char> bytes(count * size_t(RECORD_BYTES));
  for (size_t r = 0; r < count; r++) {
    int board[64];
    std::fill(board, board + 64, NO_MAN);
    auto free_square = [&] {
      int s;
      do s = int(rng.Below(64));
      while (board[s] != NO_MAN);
      return s;
    };
    board[fixed_kings ? 4 : free_square()] = 5;
    board[fixed_kings ? 60 : free_square()] = 5 + 8;
    int material = 0;
    const int men = int(rng.Below(15));
    for (int i = 0; i < men; i++) {
      const int s = free_square(), colour = int(rng.Below(2));
      int kind = int(rng.Below(5));
      if (kind == 0 && (s < 8 || s >= 56)) kind = 1;
      board[s] = kind + 8 * colour;
      material += colour ? -VALUE[kind] : VALUE[kind];
    }
    const int result = material > 150 ? 2 : material < -150 ? 0 : 1;
    const TrainingRecord rec =
        Pack(board, material, result, int(rng.Below(2)), int(rng.Below(100)));
    RecordToBytes(rec, &bytes[r * size_t(RECORD_BYTES)]);
  }
  return bytes;
}

std::vector<const unsigned char *> Pointers(
    const std::vector<unsigned char> &bytes) {
  std::vector<const unsigned char *> out;
  for (size_t off = 0; off < bytes.size(); off += size_t(RECORD_BYTES))
    out.push_back(&bytes[off]);
  return out;
}

class ToolsTrainer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("karvo-trainer-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string &name) const {
    return (dir_ / name).string();
  }
  void Write(const std::string &name, const std::vector<unsigned char> &b) {
    ASSERT_EQ(WriteFile(Path(name), b), "");
  }
  std::filesystem::path dir_;
};

// The same position with colours swapped and the board mirrored, Black to
// move in place of White: its inputs, seen from the side to move, and its
// target are the same.
TEST_F(ToolsTrainer, InputsAndTargetAreFromTheSideToMove) {
  struct Case {
    std::vector<std::pair<int, int>> men;  // square, code
    int score, result, side;
  } cases[] = {
      {{{4, 5}, {60, 13}, {28, 0}, {59, 12}}, 120, 2, 0},
      {{{6, 5}, {62, 13}, {8, 0}, {48, 8}, {0, 3}}, -45, 1, 1},
      {{{0, 5}, {63, 13}, {35, 1}, {36, 10}, {18, 9}}, -800, 0, 0},
  };
  for (const Case &c : cases) {
    int board[64], mirror[64];
    std::fill(board, board + 64, NO_MAN);
    std::fill(mirror, mirror + 64, NO_MAN);
    for (const auto &[square, code] : c.men) {
      board[square] = code;
      mirror[square ^ 56] = code ^ 8;
    }
    const TrainingRecord a = Pack(board, c.score, c.result, c.side, 7);
    const TrainingRecord b =
        Pack(mirror, -c.score, 2 - c.result, 1 - c.side, 7);
    PositionInputs ia, ib;
    RecordInputs(a, ia);
    RecordInputs(b, ib);
    ASSERT_EQ(ia.count, int(c.men.size()));
    ASSERT_EQ(ib.count, ia.count);
    std::vector<int> ua(ia.us, ia.us + ia.count), ub(ib.us, ib.us + ib.count);
    std::vector<int> ta(ia.them, ia.them + ia.count),
        tb(ib.them, ib.them + ib.count);
    std::sort(ua.begin(), ua.end());
    std::sort(ub.begin(), ub.end());
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    EXPECT_EQ(ua, ub);
    EXPECT_EQ(ta, tb);
    const float stm_score = c.side ? -c.score : c.score;
    const float stm_result = (c.side ? 2 - c.result : c.result) / 2.0f;
    const float expected =
        0.3f * stm_result + 0.7f / (1 + std::exp(-stm_score / 400));
    EXPECT_NEAR(RecordTarget(a, 0.3f, 400), expected, 1e-6);
    EXPECT_NEAR(RecordTarget(b, 0.3f, 400), expected, 1e-6);
  }
  // Black to move, kings on e1 and e8: Black sees its own king where White
  // sees White's with White to move (5 * 64 + 4), and White's on e8 (384 +
  // 5 * 64 + 60); White sees both as they stand.
  int kings[64];
  std::fill(kings, kings + 64, NO_MAN);
  kings[4] = 5;
  kings[60] = 13;
  const TrainingRecord k = Pack(kings, 0, 1, 1, 0);
  PositionInputs in;
  RecordInputs(k, in);
  EXPECT_EQ(std::vector<int>(in.us, in.us + 2), (std::vector<int>{764, 324}));
  EXPECT_EQ(std::vector<int>(in.them, in.them + 2),
            (std::vector<int>{324, 764}));
}

// A folder gives its shard-N.bin files in the order of N, nothing else;
// records that break the format are left out; a file that is not a whole
// number of records is refused.
TEST_F(ToolsTrainer, FolderOfShards) {
  std::filesystem::create_directories(dir_ / "shards");
  const std::vector<unsigned char> a = SyntheticShard(3, 1),
                                   b = SyntheticShard(5, 2),
                                   c = SyntheticShard(2, 3);
  std::vector<unsigned char> bad = SyntheticShard(4, 4);
  bad[size_t(RECORD_BYTES) + 26] = 3;        // a result of 3
  bad[2 * size_t(RECORD_BYTES) + 8] = 0x66;  // a man of kind 6
  Write("shards/shard-10.bin", c);
  Write("shards/shard-2.bin", b);
  Write("shards/shard-0.bin", a);
  Write("shards/shard-3.bin.tmp", a);
  Write("shards/notes.bin", a);
  Write("shards/shard-7.bin", bad);
  RecordSet set;
  ASSERT_EQ(set.Add(Path("shards")), "");
  EXPECT_EQ(set.Files(), 4u);
  ASSERT_EQ(set.Size(), 3u + 5 + 2 + 2);
  EXPECT_EQ(set.Invalid(), 2u);
  EXPECT_EQ(std::memcmp(set.Record(0), a.data(), a.size()), 0);
  EXPECT_EQ(std::memcmp(set.Record(3), b.data(), b.size()), 0);
  EXPECT_EQ(std::memcmp(set.Record(8), bad.data(), 32), 0);
  EXPECT_EQ(std::memcmp(set.Record(9), bad.data() + 96, 32), 0);
  EXPECT_EQ(std::memcmp(set.Record(10), c.data(), c.size()), 0);

  std::vector<unsigned char> cut = a;
  cut.pop_back();
  Write("cut.bin", cut);
  RecordSet refused;
  EXPECT_NE(refused.Add(Path("cut.bin")).find("whole number"),
            std::string::npos);
  EXPECT_NE(refused.Add(Path("missing.bin")), "");
}

// The gradient of the mean loss, summed over the threads' buffers, is the
// loss's slope in each kind of parameter.
TEST_F(ToolsTrainer, GradientIsTheLossSlope) {
  // Kings on e1 and e8 in every position: inputs 324 (own king) and 764
  // (the other's) are active on both sides.
  const std::vector<unsigned char> bytes = SyntheticShard(200, 5, true);
  const std::vector<const unsigned char *> recs = Pointers(bytes);
  const int h = 8;
  FloatNetwork net;
  InitialiseNetwork(net, h, 11);
  // Accumulators well inside the activation's slope.
  for (int i = 0; i < h; i++) net.FtBias()[i] = 0.4f;
  TrainSettings settings;
  settings.threads = 3;
  settings.lambda = 0.5f;
  Trainer trainer(net, settings);
  const std::vector<float> grad =
      trainer.MeanGradient(recs.data(), recs.size());
  TrainSettings one = settings;
  one.threads = 1;
  Trainer single(net, one);
  const std::vector<float> grad1 =
      single.MeanGradient(recs.data(), recs.size());

  const size_t params[] = {
      324 * h + 1,                             // ft weight
      764 * h + 5,                             // ft weight
      size_t(NETWORK_INPUTS) * h + 3,          // ft bias
      size_t(NETWORK_INPUTS + 1) * h + 2,      // out weight, us
      size_t(NETWORK_INPUTS + 1) * h + h + 6,  // out weight, them
      net.params.size() - 1};                  // out bias
  for (size_t p : params) {
    SCOPED_TRACE(p);
    EXPECT_NEAR(grad[p], grad1[p], 1e-7 + 1e-4 * std::fabs(grad1[p]));
    const float keep = net.params[p], eps = 2e-3f;
    net.params[p] = keep + eps;
    const double up = single.Loss(recs.data(), recs.size());
    net.params[p] = keep - eps;
    const double down = single.Loss(recs.data(), recs.size());
    net.params[p] = keep;
    const double slope = (up - down) / (2 * eps);
    EXPECT_GT(std::fabs(slope), 1e-4);
    EXPECT_NEAR(grad[p], slope, 0.02 * std::fabs(slope));
  }
}

struct Trained {
  std::vector<unsigned char> bytes;
  std::vector<const unsigned char *> train, held;
  FloatNetwork net;
  double before = 0, after = 0;
};

// A network of 16 per side trained for 60 steps of 256 positions, the
// last 20 on the integer network's grid.
void Train(Trained &t, int threads) {
  t.bytes = SyntheticShard(6000, 9);
  SplitHoldout(Pointers(t.bytes), 1000, 1, t.train, t.held);
  InitialiseNetwork(t.net, 16, 1);
  TrainSettings settings;
  settings.threads = threads;
  Trainer trainer(t.net, settings);
  t.before = trainer.Loss(t.held.data(), t.held.size());
  TrainRandom rng{3};
  for (int step = 0; step < 60; step++) {
    if (step == 40) trainer.SetGrid(true, true);
    if (step % 15 == 0) ShuffleItems(t.train, rng);
    trainer.Step(t.train.data() + 256 * (step % 15), 256, 0.01f);
  }
  t.after = trainer.Loss(t.held.data(), t.held.size());
}

TEST_F(ToolsTrainer, TrainingLowersTheHeldOutLoss) {
  Trained t;
  Train(t, 2);
  EXPECT_EQ(t.held.size() % 1024, 0u);  // whole blocks here
  EXPECT_LT(t.after, 0.5 * t.before);
}

// Weight decay takes lr * decay of each weight at a step, beside Adam's
// move, and leaves the output bias alone.
TEST_F(ToolsTrainer, WeightDecayShrinksTheWeights) {
  const std::vector<unsigned char> bytes = SyntheticShard(256, 8);
  const std::vector<const unsigned char *> recs = Pointers(bytes);
  FloatNetwork plain, decayed;
  InitialiseNetwork(plain, 8, 4);
  plain.OutBias() = 0.3f;
  decayed = plain;
  const FloatNetwork before = plain;
  TrainSettings settings;
  settings.threads = 2;
  Trainer a(plain, settings);
  settings.weight_decay = 5;
  Trainer b(decayed, settings);
  a.Step(recs.data(), recs.size(), 0.01f);
  b.Step(recs.data(), recs.size(), 0.01f);
  for (size_t i = 0; i < before.params.size(); i++) {
    const float shrink = i + 1 < before.params.size() ? 0.05f : 0.0f;
    ASSERT_NEAR(decayed.params[i], plain.params[i] - shrink * before.params[i],
                1e-6)
        << i;
  }
}

// A checkpoint gives back the network and Adam's state: the next step from
// it is the step the trainer would have made.
TEST_F(ToolsTrainer, CheckpointRoundTrips) {
  const std::vector<unsigned char> bytes = SyntheticShard(512, 6);
  const std::vector<const unsigned char *> recs = Pointers(bytes);
  FloatNetwork net;
  InitialiseNetwork(net, 8, 2);
  TrainSettings settings;
  settings.threads = 2;
  Trainer trainer(net, settings);
  for (int i = 0; i < 3; i++) trainer.Step(recs.data(), 256, 0.01f);
  ASSERT_EQ(SaveCheckpoint(Path("a.ckpt"), net, &trainer, 3), "");

  FloatNetwork loaded;
  InitialiseNetwork(loaded, 8, 99);
  Trainer resumed(loaded, settings);
  int epoch = 0;
  ASSERT_EQ(LoadCheckpoint(Path("a.ckpt"), loaded, &resumed, &epoch), "");
  EXPECT_EQ(epoch, 3);
  EXPECT_EQ(loaded.params, net.params);
  EXPECT_EQ(resumed.m, trainer.m);
  EXPECT_EQ(resumed.v, trainer.v);
  EXPECT_EQ(resumed.steps, 3u);
  trainer.Step(recs.data() + 256, 256, 0.01f);
  resumed.Step(recs.data() + 256, 256, 0.01f);
  EXPECT_EQ(loaded.params, net.params);

  std::vector<unsigned char> file;
  ASSERT_EQ(ReadFile(Path("a.ckpt"), file), "");
  file[100] ^= 1;
  Write("changed.ckpt", file);
  file[100] ^= 1;
  file.pop_back();
  Write("cut.ckpt", file);
  EXPECT_NE(LoadCheckpoint(Path("changed.ckpt"), loaded, nullptr, nullptr)
                .find("hash"),
            std::string::npos);
  EXPECT_NE(
      LoadCheckpoint(Path("cut.ckpt"), loaded, nullptr, nullptr).find("size"),
      std::string::npos);
}

// The .knn file of a trained network: its header, read back by the engine,
// and integer scores within 2 cp of the float ones on average over 1,000
// held-out positions.
TEST_F(ToolsTrainer, QuantisedNetworkFile) {
  Trained t;
  Train(t, 1);
  size_t clipped = 0;
  const Network quantised = QuantiseNetwork(t.net, clipped);
  EXPECT_EQ(clipped, 0u);
  const std::vector<unsigned char> file = NetworkBytes(quantised);
  const size_t payload = 2 * (768 * 16 + 16 + 32) + 4;
  ASSERT_EQ(file.size(), 32 + payload);
  const unsigned char header[24] = {'K', 'V', 'N', 'N', 1, 0, 0, 0, 0, 3, 0, 0,
                                    16,  0,   0,   0,   1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(file.data(), header, 24), 0);
  uint64_t hash = 0;
  for (int i = 7; i >= 0; i--) hash = hash << 8 | file[24 + i];
  EXPECT_EQ(hash, Fnv1a64(file.data() + 32, payload));

  Network back;
  ASSERT_EQ(ReadNetwork(file.data(), file.size(), back), NetworkError::NONE);
  EXPECT_EQ(back.ft_weight, quantised.ft_weight);
  EXPECT_EQ(back.out_weight, quantised.out_weight);
  EXPECT_EQ(back.out_bias, quantised.out_bias);

  std::vector<float> acc(32);
  PositionInputs in;
  double total = 0;
  for (size_t r = 0; r < 1000; r++) {
    RecordInputs(RecordFromBytes(t.held[r]), in);
    const float f = FloatEvaluate(t.net, in, acc.data());
    total += std::fabs(f - QuantisedEvaluate(back, in));
  }
  EXPECT_LT(total / 1000, 2.0);
  const QuantisationCheck check =
      CheckQuantisation(t.net, back, t.held.data(), 1000);
  EXPECT_NEAR(check.mean_abs, total / 1000, 1e-6);
  EXPECT_GT(check.accumulator, 0);
  EXPECT_LE(check.accumulator, 32767);
}

// The trainer's inputs of a record are the engine's inputs of the same
// position, so a network scores a position alike in both: positions with
// every kind of man, either side to move, and a promotion close.
TEST_F(ToolsTrainer, RecordInputsAreTheEnginesFeatures) {
  Trained t;
  Train(t, 1);
  size_t clipped = 0;
  const Network net = QuantiseNetwork(t.net, clipped);
  InitAttackTables();
  // The state holds an accumulator a ply: too large for the stack.
  auto state = std::make_unique<NetworkEvalState>();
  state->Prepare(net, BestKernels());
  PositionInputs in;
  for (const char *fen :
       {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
        "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq - 0 1",
        "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
        "8/1P4k1/8/8/8/8/5Kp1/8 w - - 0 1", "8/8/8/3k4/8/8/3K4/8 b - - 0 1"}) {
    Game game;
    ASSERT_EQ(SetBoard(game, fen), 1) << fen;
    RecordInputs(PackRecord(game.pos, 0, RECORD_DRAW, 0), in);
    state->Clear();
    EXPECT_EQ(QuantisedEvaluate(net, in), NetworkEvaluate(game.pos, *state, 0))
        << fen;
  }
}

}  // namespace
