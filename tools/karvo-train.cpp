// karvo-train: trains the evaluation network on shards of training records
// and writes its float checkpoints and the quantised network file.
//
//   karvo-train --data DIR|FILE [--data ...] [FILE...] --out PREFIX
//               [--hidden 256] [--epochs 8] [--batch 16384] [--lr 0.001]
//               [--lr-drop E,E] [--lr-gamma 0.1] [--weight-decay 0.5]
//               [--lambda 0.5] [--k 400] [--grid-epochs 1]
//               [--grid all|out|ft] [--threads T] [--seed 1] [--holdout N]
//               [--check 1000] [--resume CHECKPOINT]
//   karvo-train --quantise CHECKPOINT --out PREFIX [--data ... --check N]
//
// A folder gives its shard-N.bin files. A held-out part (--holdout records,
// 1 % by default, in whole blocks of consecutive records) is never trained
// on; its loss is logged after each epoch. The rate drops by --lr-gamma at
// the start of each --lr-drop epoch (by default the one after three
// quarters of the epochs). --weight-decay W takes lr * W of every weight
// at each step (apart from Adam's gradient). The last --grid-epochs epochs
// train with the weights of the --grid layers on the integer network's
// grid, so that the rounding to the quantised network changes nothing the
// training did not see. PREFIX-N.ckpt is written after epoch N, PREFIX.knn
// at the end, then read back and its integer scores compared with the
// float network's on --check held-out positions. --quantise writes
// PREFIX.knn from a checkpoint, checked on the first --check records of
// --data.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/trainer.h"

namespace {

struct Options {
  std::vector<std::string> data;
  std::string out, resume, quantise;
  int grid_epochs = 1, grid_layers = 3;  // 1 ft, 2 out
  int hidden = 256, epochs = 8, batch = 16384, threads = 0, check = 1000;
  float lr = 0.001f, lr_gamma = 0.1f, lambda = 0.5f, k = 400.0f, decay = 0.5f;
  std::vector<int> lr_drops;
  bool drops_given = false;
  uint64_t seed = 1;
  long long holdout = -1;
};

[[noreturn]] void Usage(const char *why) {
  std::fprintf(stderr,
               "karvo-train: %s\n"
               "usage: karvo-train --data DIR|FILE [FILE...] --out PREFIX "
               "[--hidden N] [--epochs N] [--batch N] [--lr X] [--lr-drop "
               "E,E] [--lr-gamma X] [--weight-decay X] [--lambda X] [--k X] "
               "[--grid-epochs N] [--grid all|out|ft] [--threads N] "
               "[--seed N] [--holdout N] [--check N] [--resume CHECKPOINT]\n"
               "       karvo-train --quantise CHECKPOINT --out PREFIX "
               "[--data ... --check N]\n",
               why);
  std::exit(2);
}

long long Number(const char *text, const char *name, long long lo) {
  char *end;
  const long long v = std::strtoll(text, &end, 10);
  if (*end || end == text || v < lo)
    Usage((std::string(name) + " takes a whole number of at least " +
           std::to_string(lo))
              .c_str());
  return v;
}

float Real(const char *text, const char *name) {
  char *end;
  const float v = std::strtof(text, &end);
  if (*end || end == text || !std::isfinite(v) || v < 0)
    Usage((std::string(name) + " takes a number of at least 0").c_str());
  return v;
}

Options Parse(int argc, char **argv) {
  Options o;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (a.rfind("--", 0) != 0) {
      o.data.push_back(a);
      continue;
    }
    if (i + 1 >= argc) Usage((a + " needs a value").c_str());
    const char *v = argv[++i];
    if (a == "--data")
      o.data.push_back(v);
    else if (a == "--out")
      o.out = v;
    else if (a == "--resume")
      o.resume = v;
    else if (a == "--quantise")
      o.quantise = v;
    else if (a == "--hidden")
      o.hidden = int(Number(v, "--hidden", 1));
    else if (a == "--epochs")
      o.epochs = int(Number(v, "--epochs", 1));
    else if (a == "--batch")
      o.batch = int(Number(v, "--batch", 1));
    else if (a == "--threads")
      o.threads = int(Number(v, "--threads", 1));
    else if (a == "--grid-epochs")
      o.grid_epochs = int(Number(v, "--grid-epochs", 0));
    else if (a == "--grid") {
      const std::string g = v;
      if (g != "all" && g != "out" && g != "ft")
        Usage("--grid takes all, out or ft");
      o.grid_layers = g == "all" ? 3 : g == "out" ? 2 : 1;
    } else if (a == "--check")
      o.check = int(Number(v, "--check", 0));
    else if (a == "--seed")
      o.seed = uint64_t(Number(v, "--seed", 0));
    else if (a == "--holdout")
      o.holdout = Number(v, "--holdout", 0);
    else if (a == "--lr")
      o.lr = Real(v, "--lr");
    else if (a == "--lr-gamma")
      o.lr_gamma = Real(v, "--lr-gamma");
    else if (a == "--lambda")
      o.lambda = Real(v, "--lambda");
    else if (a == "--weight-decay")
      o.decay = Real(v, "--weight-decay");
    else if (a == "--k")
      o.k = Real(v, "--k");
    else if (a == "--lr-drop") {
      o.drops_given = true;
      for (const char *p = v; *p;) {
        char *end;
        const long e = std::strtol(p, &end, 10);
        if (end == p || e < 1 || (*end && *end != ','))
          Usage("--lr-drop takes epochs such as 15,18");
        o.lr_drops.push_back(int(e));
        p = *end ? end + 1 : end;
      }
    } else {
      Usage(("unknown option " + a).c_str());
    }
  }
  if (o.out.empty()) Usage("--out is needed");
  if (o.hidden % NETWORK_HIDDEN_STEP != 0 || o.hidden > NETWORK_MAX_HIDDEN)
    Usage(("--hidden takes a multiple of " +
           std::to_string(NETWORK_HIDDEN_STEP) + " up to " +
           std::to_string(NETWORK_MAX_HIDDEN) + ", as the engine reads")
              .c_str());
  if (o.lambda > 1) Usage("--lambda lies in [0, 1]");
  if (o.k == 0) Usage("--k must not be 0");
  if (o.quantise.empty() && o.data.empty()) Usage("--data is needed");
  if (!o.drops_given && o.epochs >= 2) o.lr_drops = {o.epochs * 3 / 4 + 1};
  if (o.threads == 0)
    o.threads = int(std::max(1u, std::thread::hardware_concurrency()));
  return o;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since)
      .count();
}

[[noreturn]] void Fail(const std::string &why) {
  std::fprintf(stderr, "karvo-train: %s\n", why.c_str());
  std::exit(1);
}

// Writes PREFIX.knn from net, reads it back and checks its integer scores
// on the check records.
void WriteNetwork(const Options &o, const FloatNetwork &net,
                  const std::vector<const unsigned char *> &check) {
  size_t clipped;
  const Network quantised = QuantiseNetwork(net, clipped);
  const std::string path = o.out + ".knn";
  std::string error = WriteFile(path, NetworkBytes(quantised));
  if (!error.empty()) Fail(error);
  std::vector<unsigned char> bytes;
  Network back;
  error = ReadFile(path, bytes);
  if (error.empty()) {
    const NetworkError e = ReadNetwork(bytes.data(), bytes.size(), back);
    if (e != NetworkError::NONE) error = NetworkErrorText(e);
  }
  if (!error.empty()) Fail(path + ": read back: " + error);
  std::printf("wrote %s: %zu bytes, hidden %d, %zu values clipped\n",
              path.c_str(), bytes.size(), back.hidden, clipped);
  if (check.empty()) return;
  const QuantisationCheck q =
      CheckQuantisation(net, back, check.data(), check.size());
  std::printf(
      "quantisation check over %zu %s positions: integer against float "
      "mean |diff| %.3f cp, max %.2f cp; largest |accumulator| %lld%s, "
      "largest |output sum| %lld%s\n",
      q.positions, o.quantise.empty() ? "held-out" : "given", q.mean_abs,
      q.max_abs, (long long)q.accumulator,
      q.accumulator > 32767 ? " (over 16 bits)" : "", (long long)q.sum,
      q.sum > INT32_MAX ? " (over 32 bits)" : "");
}

}  // namespace

int main(int argc, char **argv) {
  const Options o = Parse(argc, argv);
  const auto start = std::chrono::steady_clock::now();

  RecordSet data;
  for (const std::string &path : o.data) {
    const std::string error = data.Add(path);
    if (!error.empty()) Fail(error);
  }
  if (!o.data.empty())
    std::printf("%zu records from %zu files (%zu malformed left out)\n",
                data.Size(), data.Files(), data.Invalid());

  if (!o.quantise.empty()) {
    FloatNetwork net;
    const std::string error = LoadCheckpoint(o.quantise, net, nullptr, nullptr);
    if (!error.empty()) Fail(error);
    const auto &all = data.Records();
    const size_t n = std::min(all.size(), size_t(o.check));
    WriteNetwork(o, net, {all.begin(), all.begin() + n});
    return 0;
  }

  const size_t total = data.Size();
  size_t holdout =
      o.holdout >= 0
          ? size_t(o.holdout)
          : std::max(total / 100, std::min<size_t>(total / 10, 1000));
  std::vector<const unsigned char *> train, held;
  SplitHoldout(data.Records(), holdout, o.seed, train, held);
  if (train.empty()) Fail("no records left to train on");
  std::printf("training on %zu, holding out %zu\n", train.size(), held.size());

  FloatNetwork net;
  InitialiseNetwork(net, o.hidden, o.seed);
  TrainSettings settings;
  settings.threads = o.threads;
  settings.lambda = o.lambda;
  settings.k = o.k;
  settings.weight_decay = o.decay;
  Trainer trainer(net, settings);
  int first_epoch = 1;
  if (!o.resume.empty()) {
    int done = 0;
    const std::string error = LoadCheckpoint(o.resume, net, &trainer, &done);
    if (!error.empty()) Fail(error);
    first_epoch = done + 1;
    std::printf("resumed from %s after epoch %d\n", o.resume.c_str(), done);
  }
  std::printf(
      "network 768 -> %d x 2 -> 1, %zu parameters; batch %d, lr %g, lambda "
      "%g, k %g, %d threads, seed %llu\n",
      net.hidden, net.params.size(), o.batch, o.lr, o.lambda, o.k, o.threads,
      (unsigned long long)o.seed);
  if (!held.empty()) {
    // For scale: the loss of the search's own scores as the prediction.
    double search = 0;
    for (const unsigned char *r : held) {
      const TrainingRecord rec = RecordFromBytes(r);
      const float score = rec.stm ? -rec.score : rec.score;
      const double err =
          1 / (1 + std::exp(-score / o.k)) - RecordTarget(rec, o.lambda, o.k);
      search += err * err;
    }
    std::printf(
        "held-out loss before training %.6f (of the search's own scores "
        "%.6f)\n",
        trainer.Loss(held.data(), held.size()), search / double(held.size()));
  }

  TrainRandom rng{o.seed * 0x9e3779b97f4a7c15ULL + 1};
  // A resumed run goes on with the order it would have had.
  for (int epoch = 1; epoch < first_epoch; epoch++) ShuffleItems(train, rng);
  bool on_grid = false;
  for (int epoch = first_epoch; epoch <= o.epochs; epoch++) {
    float lr = o.lr;
    for (int e : o.lr_drops)
      if (epoch >= e) lr *= o.lr_gamma;
    if (o.grid_epochs && epoch >= o.epochs - o.grid_epochs + 1 && !on_grid) {
      on_grid = true;
      trainer.SetGrid(o.grid_layers & 1, o.grid_layers & 2);
      std::printf("training on the integer grid (%s) from here\n",
                  o.grid_layers == 3   ? "all"
                  : o.grid_layers == 2 ? "out"
                                       : "ft");
    }
    const auto epoch_start = std::chrono::steady_clock::now();
    ShuffleItems(train, rng);
    double loss = 0;
    for (size_t b = 0; b < train.size(); b += size_t(o.batch)) {
      const size_t n = std::min(size_t(o.batch), train.size() - b);
      loss += trainer.Step(train.data() + b, n, lr) * double(n);
    }
    const double secs = Seconds(epoch_start);
    char held_loss[40] = "";
    if (!held.empty())
      std::snprintf(held_loss, sizeof held_loss, "  held-out loss %.6f",
                    trainer.Loss(held.data(), held.size()));
    const std::string ckpt = o.out + "-" + std::to_string(epoch) + ".ckpt";
    const std::string error = SaveCheckpoint(ckpt, net, &trainer, epoch);
    if (!error.empty()) Fail(error);
    std::printf("epoch %d/%d  lr %.2g  train loss %.6f%s  %.0f pos/s  %.1f s\n",
                epoch, o.epochs, lr, loss / double(train.size()), held_loss,
                double(train.size()) / secs, secs);
    std::fflush(stdout);
  }
  const size_t n = std::min(held.size(), size_t(o.check));
  WriteNetwork(o, net, {held.begin(), held.begin() + n});
  std::printf("done in %.1f s\n", Seconds(start));
  return 0;
}
