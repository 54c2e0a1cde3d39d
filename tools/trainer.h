// The network trainer behind karvo-train: shards of training records read
// in place, the float network (768 inputs per side -> hidden per side,
// squared clipped ReLU, one output from [us, them]), its Adam steps on
// several threads, its checkpoints, and its quantisation to the .knn
// network with a check of the integer scores against the float ones.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eval/network/network.h"
#include "tools/training_record.h"

// The inputs of one position from the side to move's view: us[] seen from
// its perspective, them[] from the other's, one per man.
struct PositionInputs {
  int count = 0;
  int us[32];
  int them[32];
};
void RecordInputs(const TrainingRecord &rec, PositionInputs &in);

// The training target, lambda * result + (1 - lambda) * sigmoid(score / k),
// both from the side to move's view.
float RecordTarget(const TrainingRecord &rec, float lambda, float k);

// The float network, all its parameters in one array: ft_weight[768]
// [hidden], ft_bias[hidden], out_weight[2 * hidden], out_bias.
struct FloatNetwork {
  int hidden = 0;
  std::vector<float> params;

  void Resize(int h) {
    hidden = h;
    params.assign(size_t(NETWORK_INPUTS + 3) * h + 1, 0.0f);
  }
  float *FtWeight() { return params.data(); }
  float *FtBias() { return params.data() + size_t(NETWORK_INPUTS) * hidden; }
  float *OutWeight() { return FtBias() + hidden; }
  float &OutBias() { return params.back(); }
  const float *FtWeight() const { return params.data(); }
  const float *FtBias() const {
    return params.data() + size_t(NETWORK_INPUTS) * hidden;
  }
  const float *OutWeight() const { return FtBias() + hidden; }
  float OutBias() const { return params.back(); }
};

// Weights drawn uniformly from small ranges, by seed.
void InitialiseNetwork(FloatNetwork &net, int hidden, uint64_t seed);

// The float network's score in centipawns from the side to move's view:
// (sum screlu(acc_us) * w + sum screlu(acc_them) * w' + b) * 400, screlu
// the square of the accumulator clamped to [0, 1]. acc holds 2 * hidden.
float FloatEvaluate(const FloatNetwork &net, const PositionInputs &in,
                    float *acc);

// The shards of training records, memory-mapped; records that break the
// format are left out and counted.
class RecordSet {
 public:
  RecordSet() = default;
  RecordSet(const RecordSet &) = delete;
  RecordSet &operator=(const RecordSet &) = delete;
  ~RecordSet();
  // Adds a shard file, or every shard-*.bin of a folder in the order of
  // their numbers. The reason when it fails, else "".
  std::string Add(const std::string &path);
  size_t Size() const { return records_.size(); }
  const unsigned char *Record(size_t i) const { return records_[i]; }
  const std::vector<const unsigned char *> &Records() const { return records_; }
  size_t Files() const { return maps_.size(); }
  size_t Invalid() const { return invalid_; }

 private:
  std::string AddFile(const std::string &path);
  struct Map {
    void *base;
    size_t size;
  };
  std::vector<Map> maps_;
  std::vector<const unsigned char *> records_;
  size_t invalid_ = 0;
};

// A small deterministic generator (splitmix64).
struct TrainRandom {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  uint64_t Below(uint64_t n) {
    return n <= 0xffffffffULL ? ((Next() >> 32) * n) >> 32 : Next() % n;
  }
  float Uniform(float lo, float hi) {
    return lo + (hi - lo) * float(Next() >> 40) * (1.0f / 16777216.0f);
  }
};
template <typename T>
void ShuffleItems(std::vector<T> &items, TrainRandom &rng) {
  for (size_t i = items.size(); i > 1; i--)
    std::swap(items[i - 1], items[rng.Below(i)]);
}

// Splits records into a held-out part of about holdout records, taken as
// whole blocks of consecutive records (a game's positions stay together),
// and the rest for training.
void SplitHoldout(const std::vector<const unsigned char *> &records,
                  size_t holdout, uint64_t seed,
                  std::vector<const unsigned char *> &train,
                  std::vector<const unsigned char *> &held);

struct TrainSettings {
  int threads = 1;
  float lambda = 0.5f;
  float k = 400.0f;
  // |weight| bound: quantised, an output weight times an activation (127 *
  // 255) and an accumulator of 32 men and the bias (33 * 505) fit an i16.
  float clip = 1.98f;
  float beta1 = 0.9f;
  float beta2 = 0.999f;
  float epsilon = 1e-8f;
  float weight_decay = 0;  // decoupled: each step takes lr * this of a weight
};

// Adam on a FloatNetwork: gradients of the mean squared error between
// sigmoid(out / k) and the target, computed on settings.threads threads,
// each with a gradient buffer of its own that touches only the rows of the
// inputs of its positions; the buffers are summed by parameter ranges.
class Trainer {
 public:
  Trainer(FloatNetwork &net, const TrainSettings &settings);
  Trainer(const Trainer &) = delete;
  Trainer &operator=(const Trainer &) = delete;
  ~Trainer();

  // One step on the n records; their mean loss before the step.
  double Step(const unsigned char *const *records, size_t n, float lr);
  // The mean loss over the n records.
  double Loss(const unsigned char *const *records, size_t n);
  // Training on the integer network's grid from here on (ft: weights and
  // bias in steps of 1 / QA; out: weights in steps of 1 / QB): the network
  // holds the values rounded to the grid, the steps move the values kept
  // beside them, gradients pass through the rounding as if it were not
  // there. The network is then the quantised one, less the integer
  // arithmetic. Both false: back to plain values.
  void SetGrid(bool ft, bool out);
  // The gradient of the mean loss over the n records, with no step.
  std::vector<float> MeanGradient(const unsigned char *const *records,
                                  size_t n);

  // Adam's moments and step count, as checkpoints keep them.
  std::vector<float> m, v;
  uint64_t steps = 0;

 private:
  void Run(const std::function<void(int)> &job);
  void Worker(int id);
  void Backward(const unsigned char *const *records, size_t n);
  double Gradient(int id, const unsigned char *const *records, size_t n);

  FloatNetwork &net_;
  TrainSettings settings_;
  std::vector<std::vector<float>> grads_;
  std::vector<std::vector<uint8_t>> touched_;  // rows of ft_weight, per thread
  std::vector<std::vector<float>> scratch_;
  std::vector<double> losses_;
  std::vector<float> shadow_;  // the values behind the grid
  float ft_grid_ = 0, out_grid_ = 0;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)> *job_ = nullptr;
  uint64_t generation_ = 0;
  int pending_ = 0;
  bool quit_ = false;
};

// A float checkpoint: a 40-byte header (magic "KVCK", version 1, inputs,
// hidden, epoch, flags (1: Adam's moments follow), Adam's step count, the
// FNV-1a 64 hash of the payload), then the parameters as little-endian
// floats (as the network holds them: on the grid when it trains there) and,
// with flag 1, m and v.
std::string SaveCheckpoint(const std::string &path, const FloatNetwork &net,
                           const Trainer *trainer, int epoch);
// Reads a checkpoint into net (and trainer's Adam state when it holds it
// and trainer is given); the reason when it is refused, else "".
std::string LoadCheckpoint(const std::string &path, FloatNetwork &net,
                           Trainer *trainer, int *epoch);

// The quantised network: ft weights and bias * QA, out weights * QB, out
// bias * QA * QB, each rounded to the nearest; clipped counts the values
// that did not fit.
Network QuantiseNetwork(const FloatNetwork &net, size_t &clipped);

// The integer network's score of in, as the engine computes it.
int QuantisedEvaluate(const Network &net, const PositionInputs &in);

struct QuantisationCheck {
  size_t positions = 0;
  double mean_abs = 0;  // centipawns
  double max_abs = 0;
  // The largest magnitudes met in 64 bits: of an accumulator (the engine
  // keeps it in 16 bits) and of the output's sum before / QA (in 32).
  int64_t accumulator = 0;
  int64_t sum = 0;
};
// The integer scores of quantised against the float scores of net over the
// records.
QuantisationCheck CheckQuantisation(const FloatNetwork &net,
                                    const Network &quantised,
                                    const unsigned char *const *records,
                                    size_t n);

std::string WriteFile(const std::string &path,
                      const std::vector<unsigned char> &bytes);
std::string ReadFile(const std::string &path, std::vector<unsigned char> &out);
