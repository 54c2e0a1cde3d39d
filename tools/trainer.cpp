// The network trainer: records, the float network, Adam on threads,
// checkpoints and quantisation.
#include "tools/trainer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "eval/network/evaluate.h"

namespace {

constexpr size_t CHECKPOINT_HEADER_BYTES = 40;
constexpr size_t HOLDOUT_BLOCK = 1024;

inline float Sigmoid(float x) { return 1.0f / (1.0f + std::exp(-x)); }

// x clamped to [0, 1], in a form the compiler vectorises.
inline float Clamp01(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

// acc[0..h) = bias + the rows of the n inputs.
inline void Accumulate(const float *weight, const float *bias, int h,
                       const int *inputs, int n, float *acc) {
  std::copy(bias, bias + h, acc);
  for (int f = 0; f < n; f++) {
    const float *row = weight + size_t(inputs[f]) * h;
    for (int i = 0; i < h; i++) acc[i] += row[i];
  }
}

// The sum over both sides of screlu(acc) * w, plus the bias: in 8 partial
// sums, which the compiler can keep in vector lanes.
inline float OutputSum(const float *acc, const float *w, float bias, int n) {
  float part[8] = {};
  int i = 0;
  for (; i + 8 <= n; i += 8)
    for (int j = 0; j < 8; j++) {
      const float a = Clamp01(acc[i + j]);
      part[j] += a * a * w[i + j];
    }
  for (; i < n; i++) {
    const float a = Clamp01(acc[i]);
    part[0] += a * a * w[i];
  }
  float sum = bias;
  for (float p : part) sum += p;
  return sum;
}

void PutLe(std::vector<unsigned char> &out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out.push_back((v >> (8 * i)) & 0xff);
}
uint64_t GetLe(const unsigned char *p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; i++) v |= uint64_t(p[i]) << (8 * i);
  return v;
}
void PutFloats(std::vector<unsigned char> &out, const std::vector<float> &v) {
  for (float x : v) PutLe(out, std::bit_cast<uint32_t>(x), 4);
}
void GetFloats(const unsigned char *&p, std::vector<float> &v) {
  for (float &x : v) {
    x = std::bit_cast<float>(uint32_t(GetLe(p, 4)));
    p += 4;
  }
}

// Whether rec keeps the format's rules: at most 32 men, known codes,
// unused nibbles and the reserved field zero, result and side to move in
// range.
bool KeepsTheFormat(const TrainingRecord &rec) {
  const int n = std::popcount(rec.occupancy);
  if (n > 32 || rec.result > 2 || rec.stm > 1 || rec.reserved) return false;
  for (int i = 0; i < 32; i++) {
    const int code = (rec.codes[i / 2] >> (4 * (i % 2))) & 15;
    if (i < n ? (code & 7) > 5 : code != 0) return false;
  }
  return true;
}

}  // namespace

void RecordInputs(const TrainingRecord &rec, PositionInputs &in) {
  const int us = rec.stm;
  int n = 0;
  for (uint64_t occ = rec.occupancy; occ; occ &= occ - 1, n++) {
    const int s = std::countr_zero(occ);
    const int code = (rec.codes[n / 2] >> (4 * (n % 2))) & 15;
    in.us[n] = NetworkInput(us, code >> 3, code & 7, s);
    in.them[n] = NetworkInput(us ^ 1, code >> 3, code & 7, s);
  }
  in.count = n;
}

float RecordTarget(const TrainingRecord &rec, float lambda, float k) {
  float result = 0.5f * rec.result;
  float score = rec.score;
  if (rec.stm == 1) {
    result = 1.0f - result;
    score = -score;
  }
  return lambda * result + (1.0f - lambda) * Sigmoid(score / k);
}

void InitialiseNetwork(FloatNetwork &net, int hidden, uint64_t seed) {
  net.Resize(hidden);
  TrainRandom rng{seed};
  // About 30 rows add up in an accumulator: most of them start inside the
  // activation's slope.
  const float ft = 0.05f, out = 1.0f / std::sqrt(2.0f * hidden);
  for (int f = 0; f < NETWORK_INPUTS; f++) {
    // No pawn stands on the first or last rank: those rows stay 0.
    const int kind = (f % 384) / 64, square = f % 64;
    const bool never = kind == 0 && (square < 8 || square >= 56);
    for (int i = 0; i < hidden; i++)
      net.FtWeight()[size_t(f) * hidden + i] =
          never ? 0.0f : rng.Uniform(-ft, ft);
  }
  for (int i = 0; i < hidden; i++) net.FtBias()[i] = rng.Uniform(0, ft);
  for (int i = 0; i < 2 * hidden; i++)
    net.OutWeight()[i] = rng.Uniform(-out, out);
  net.OutBias() = 0;
}

float FloatEvaluate(const FloatNetwork &net, const PositionInputs &in,
                    float *acc) {
  const int h = net.hidden;
  Accumulate(net.FtWeight(), net.FtBias(), h, in.us, in.count, acc);
  Accumulate(net.FtWeight(), net.FtBias(), h, in.them, in.count, acc + h);
  return OutputSum(acc, net.OutWeight(), net.OutBias(), 2 * h) * NETWORK_SCALE;
}

RecordSet::~RecordSet() {
  for (const Map &m : maps_) munmap(m.base, m.size);
}

std::string RecordSet::Add(const std::string &path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return AddFile(path);
  const std::regex shard("shard-([0-9]+)\\.bin");
  std::vector<std::pair<uint64_t, std::string>> files;
  for (const fs::directory_entry &e : fs::directory_iterator(path, ec)) {
    const std::string name = e.path().filename().string();
    std::smatch m;
    if (e.is_regular_file() && std::regex_match(name, m, shard))
      files.emplace_back(std::stoull(m[1].str()), e.path().string());
  }
  if (ec) return path + ": " + ec.message();
  if (files.empty()) return path + ": no shard-N.bin files";
  std::sort(files.begin(), files.end());
  for (const auto &f : files) {
    const std::string error = AddFile(f.second);
    if (!error.empty()) return error;
  }
  return "";
}

std::string RecordSet::AddFile(const std::string &path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return path + ": cannot open";
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return path + ": cannot read";
  }
  const size_t size = size_t(st.st_size);
  if (size % size_t(RECORD_BYTES) != 0) {
    close(fd);
    return path + ": size is not a whole number of 32-byte records";
  }
  if (size == 0) {
    close(fd);
    return "";
  }
  void *base = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (base == MAP_FAILED) return path + ": cannot map";
  madvise(base, size, MADV_WILLNEED);
  maps_.push_back({base, size});
  const unsigned char *p = static_cast<const unsigned char *>(base);
  for (size_t off = 0; off < size; off += size_t(RECORD_BYTES)) {
    if (KeepsTheFormat(RecordFromBytes(p + off)))
      records_.push_back(p + off);
    else
      invalid_++;
  }
  return "";
}

void SplitHoldout(const std::vector<const unsigned char *> &records,
                  size_t holdout, uint64_t seed,
                  std::vector<const unsigned char *> &train,
                  std::vector<const unsigned char *> &held) {
  const size_t blocks = (records.size() + HOLDOUT_BLOCK - 1) / HOLDOUT_BLOCK;
  std::vector<size_t> order(blocks);
  for (size_t b = 0; b < blocks; b++) order[b] = b;
  TrainRandom rng{seed ^ 0x5bd1e995u};
  ShuffleItems(order, rng);
  std::vector<uint8_t> is_held(blocks, 0);
  size_t taken = 0;
  for (size_t i = 0; i < blocks && taken < holdout; i++) {
    const size_t b = order[i];
    is_held[b] = 1;
    taken += std::min(HOLDOUT_BLOCK, records.size() - b * HOLDOUT_BLOCK);
  }
  train.clear();
  held.clear();
  for (size_t i = 0; i < records.size(); i++)
    (is_held[i / HOLDOUT_BLOCK] ? held : train).push_back(records[i]);
}

Trainer::Trainer(FloatNetwork &net, const TrainSettings &settings)
    : net_(net), settings_(settings) {
  settings_.threads = std::max(1, settings_.threads);
  const int t = settings_.threads;
  grads_.assign(t, std::vector<float>(net.params.size(), 0.0f));
  touched_.assign(t, std::vector<uint8_t>(NETWORK_INPUTS, 0));
  scratch_.assign(t, std::vector<float>(4 * size_t(net.hidden), 0.0f));
  losses_.assign(t, 0.0);
  m.assign(net.params.size(), 0.0f);
  v.assign(net.params.size(), 0.0f);
  for (int id = 1; id < t; id++)
    workers_.emplace_back(&Trainer::Worker, this, id);
}

Trainer::~Trainer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread &w : workers_) w.join();
}

void Trainer::Run(const std::function<void(int)> &job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    pending_ = settings_.threads - 1;
    generation_++;
  }
  wake_.notify_all();
  job(0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
}

void Trainer::Worker(int id) {
  uint64_t seen = 0;
  for (;;) {
    const std::function<void(int)> *job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
      job = job_;
    }
    (*job)(id);
    std::lock_guard<std::mutex> lock(mutex_);
    if (--pending_ == 0) done_.notify_one();
  }
}

// Adds the gradient of the squared error of each record to thread id's
// buffer; their summed squared error.
double Trainer::Gradient(int id, const unsigned char *const *records,
                         size_t n) {
  const int h = net_.hidden;
  const float *weight = net_.FtWeight(), *bias = net_.FtBias();
  const float *out_w = net_.OutWeight(), out_b = net_.OutBias();
  float *g_weight = grads_[id].data();
  float *g_bias = g_weight + size_t(NETWORK_INPUTS) * h;
  float *g_out = g_bias + h;
  float &g_out_b = grads_[id].back();
  uint8_t *touched = touched_[id].data();
  float *acc = scratch_[id].data(), *d = acc + 2 * h;
  const float k = settings_.k, lambda = settings_.lambda;
  PositionInputs in;
  double loss = 0;
  for (size_t r = 0; r < n; r++) {
    const TrainingRecord rec = RecordFromBytes(records[r]);
    RecordInputs(rec, in);
    Accumulate(weight, bias, h, in.us, in.count, acc);
    Accumulate(weight, bias, h, in.them, in.count, acc + h);
    const float out = OutputSum(acc, out_w, out_b, 2 * h) * NETWORK_SCALE;
    const float p = Sigmoid(out / k);
    const float err = p - RecordTarget(rec, lambda, k);
    loss += double(err) * err;
    // d loss / d (the sum before * SCALE)
    const float g = 2.0f * err * p * (1.0f - p) * NETWORK_SCALE / k;
    g_out_b += g;
    for (int i = 0; i < 2 * h; i++) {
      const float x = acc[i];
      const float a = Clamp01(x);
      const float inside = float((x > 0.0f) & (x < 1.0f));
      g_out[i] += g * a * a;
      d[i] = 2.0f * g * out_w[i] * a * inside;
    }
    for (int i = 0; i < h; i++) g_bias[i] += d[i] + d[h + i];
    for (int f = 0; f < in.count; f++) {
      float *row_us = g_weight + size_t(in.us[f]) * h;
      float *row_them = g_weight + size_t(in.them[f]) * h;
      for (int i = 0; i < h; i++) row_us[i] += d[i];
      for (int i = 0; i < h; i++) row_them[i] += d[h + i];
      touched[in.us[f]] = 1;
      touched[in.them[f]] = 1;
    }
  }
  return loss;
}

void Trainer::SetGrid(bool ft, bool out) {
  const size_t ft_end = size_t(NETWORK_INPUTS + 1) * net_.hidden;
  const size_t out_end = ft_end + 2 * size_t(net_.hidden);
  const float ft_grid = ft ? 1.0f / NETWORK_QA : 0,
              out_grid = out ? 1.0f / NETWORK_QB : 0;
  if (shadow_.empty()) shadow_ = net_.params;
  // Values off the grid so far are the network's own.
  if (ft_grid_ == 0)
    std::copy(net_.params.begin(), net_.params.begin() + ft_end,
              shadow_.begin());
  if (out_grid_ == 0)
    std::copy(net_.params.begin() + ft_end, net_.params.begin() + out_end,
              shadow_.begin() + ft_end);
  auto set = [&](size_t lo, size_t hi, float grid) {
    for (size_t i = lo; i < hi; i++)
      net_.params[i] =
          grid > 0 ? std::nearbyint(shadow_[i] / grid) * grid : shadow_[i];
  };
  set(0, ft_end, ft_grid);
  set(ft_end, out_end, out_grid);
  ft_grid_ = ft_grid;
  out_grid_ = out_grid;
  if (!ft && !out) shadow_.clear();
}

void Trainer::Backward(const unsigned char *const *records, size_t n) {
  const int t = settings_.threads;
  Run([&](int id) {
    const size_t lo = n * id / t, hi = n * (id + 1) / t;
    losses_[id] = Gradient(id, records + lo, hi - lo);
  });
}

std::vector<float> Trainer::MeanGradient(const unsigned char *const *records,
                                         size_t n) {
  std::vector<float> sum(net_.params.size(), 0.0f);
  if (n == 0) return sum;
  Backward(records, n);
  for (int j = 0; j < settings_.threads; j++) {
    for (size_t i = 0; i < sum.size(); i++) sum[i] += grads_[j][i];
    std::fill(grads_[j].begin(), grads_[j].end(), 0.0f);
    std::fill(touched_[j].begin(), touched_[j].end(), 0);
  }
  for (float &g : sum) g /= float(n);
  return sum;
}

double Trainer::Step(const unsigned char *const *records, size_t n, float lr) {
  if (n == 0) return 0;
  const int t = settings_.threads;
  Backward(records, n);
  steps++;
  const double b1 = settings_.beta1, b2 = settings_.beta2;
  const double c1 = 1.0 - std::pow(b1, double(steps));
  const double c2 = 1.0 - std::pow(b2, double(steps));
  // Adam with its bias corrections folded into the rate and epsilon.
  const float rate = float(lr * std::sqrt(c2) / c1);
  const float eps = float(settings_.epsilon * std::sqrt(c2));
  const float beta1 = settings_.beta1, beta2 = settings_.beta2;
  const float scale = 1.0f / float(n), clip = settings_.clip;
  const float keep = 1.0f - lr * settings_.weight_decay;
  const int h = net_.hidden;
  float *params = net_.params.data();
  // Parameters [lo, hi): their gradient g[0..hi-lo) summed and scaled.
  // With a grid step, the step moves the value kept in shadow_ and the
  // network gets it rounded to the grid.
  auto update = [&](size_t lo, size_t hi, const float *g, bool clipped,
                    float grid) {
    float *value = grid > 0 ? shadow_.data() : params;
    for (size_t i = lo; i < hi; i++) {
      const float gi = g[i - lo];
      m[i] = beta1 * m[i] + (1.0f - beta1) * gi;
      v[i] = beta2 * v[i] + (1.0f - beta2) * gi * gi;
      const float p = value[i] * (clipped ? keep : 1.0f) -
                      rate * m[i] / (std::sqrt(v[i]) + eps);
      value[i] = clipped ? std::clamp(p, -clip, clip) : p;
      if (grid > 0) params[i] = std::nearbyint(value[i] / grid) * grid;
    }
  };
  Run([&](int id) {
    std::vector<float> &sum = scratch_[id];  // 4 * h floats
    const int row_lo = NETWORK_INPUTS * id / t,
              row_hi = NETWORK_INPUTS * (id + 1) / t;
    for (int row = row_lo; row < row_hi; row++) {
      std::fill(sum.begin(), sum.begin() + h, 0.0f);
      for (int j = 0; j < t; j++) {
        if (!touched_[j][row]) continue;
        touched_[j][row] = 0;
        float *g = grads_[j].data() + size_t(row) * h;
        for (int i = 0; i < h; i++) sum[i] += g[i];
        std::fill(g, g + h, 0.0f);
      }
      for (int i = 0; i < h; i++) sum[i] *= scale;
      update(size_t(row) * h, size_t(row + 1) * h, sum.data(), true, ft_grid_);
    }
    if (id != t - 1) return;
    // ft_bias, out_weight and out_bias: 3 * h + 1 values.
    const size_t lo = size_t(NETWORK_INPUTS) * h, count = 3 * size_t(h) + 1;
    std::vector<float> tail(count, 0.0f);
    for (int j = 0; j < t; j++) {
      float *g = grads_[j].data() + lo;
      for (size_t i = 0; i < count; i++) tail[i] += g[i] * scale;
      std::fill(g, g + count, 0.0f);
    }
    update(lo, lo + h, tail.data(), true, ft_grid_);
    update(lo + h, lo + 3 * h, tail.data() + h, true, out_grid_);
    update(lo + 3 * h, lo + count, tail.data() + 3 * h, false, 0);
  });
  double loss = 0;
  for (double l : losses_) loss += l;
  return loss / double(n);
}

double Trainer::Loss(const unsigned char *const *records, size_t n) {
  if (n == 0) return 0;
  const int t = settings_.threads;
  Run([&](int id) {
    const size_t lo = n * id / t, hi = n * (id + 1) / t;
    float *acc = scratch_[id].data();
    PositionInputs in;
    double loss = 0;
    for (size_t r = lo; r < hi; r++) {
      const TrainingRecord rec = RecordFromBytes(records[r]);
      RecordInputs(rec, in);
      const float p = Sigmoid(FloatEvaluate(net_, in, acc) / settings_.k);
      const float err = p - RecordTarget(rec, settings_.lambda, settings_.k);
      loss += double(err) * err;
    }
    losses_[id] = loss;
  });
  double loss = 0;
  for (double l : losses_) loss += l;
  return loss / double(n);
}

std::string WriteFile(const std::string &path,
                      const std::vector<unsigned char> &bytes) {
  // Written beside and renamed: a reader never sees half a file.
  const std::string temp = path + ".part";
  FILE *f = std::fopen(temp.c_str(), "wb");
  if (!f) return path + ": cannot write";
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok ||
      std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return path + ": cannot write";
  }
  return "";
}

std::string ReadFile(const std::string &path, std::vector<unsigned char> &out) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return path + ": cannot open";
  out.clear();
  unsigned char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    out.insert(out.end(), buf, buf + n);
  const bool failed = std::ferror(f);
  std::fclose(f);
  return failed ? path + ": cannot read" : "";
}

std::string SaveCheckpoint(const std::string &path, const FloatNetwork &net,
                           const Trainer *trainer, int epoch) {
  std::vector<unsigned char> payload;
  PutFloats(payload, net.params);
  if (trainer) {
    PutFloats(payload, trainer->m);
    PutFloats(payload, trainer->v);
  }
  std::vector<unsigned char> file = {'K', 'V', 'C', 'K'};
  PutLe(file, 1, 4);
  PutLe(file, NETWORK_INPUTS, 4);
  PutLe(file, uint32_t(net.hidden), 4);
  PutLe(file, uint32_t(epoch), 4);
  PutLe(file, trainer ? 1 : 0, 4);
  PutLe(file, trainer ? trainer->steps : 0, 8);
  PutLe(file, Fnv1a64(payload.data(), payload.size()), 8);
  file.insert(file.end(), payload.begin(), payload.end());
  return WriteFile(path, file);
}

std::string LoadCheckpoint(const std::string &path, FloatNetwork &net,
                           Trainer *trainer, int *epoch) {
  std::vector<unsigned char> file;
  std::string error = ReadFile(path, file);
  if (!error.empty()) return error;
  const unsigned char *p = file.data();
  if (file.size() < CHECKPOINT_HEADER_BYTES || std::memcmp(p, "KVCK", 4) != 0)
    return path + ": not a checkpoint";
  if (GetLe(p + 4, 4) != 1 || GetLe(p + 8, 4) != NETWORK_INPUTS)
    return path + ": unknown checkpoint version or inputs";
  const uint64_t hidden = GetLe(p + 12, 4), flags = GetLe(p + 20, 4);
  if (hidden == 0 || hidden > 65536 || flags > 1)
    return path + ": unknown architecture";
  const uint64_t count = (NETWORK_INPUTS + 3) * hidden + 1;
  const uint64_t payload = 4 * count * (flags ? 3 : 1);
  if (file.size() != CHECKPOINT_HEADER_BYTES + payload)
    return path + ": size does not match its header";
  if (Fnv1a64(p + CHECKPOINT_HEADER_BYTES, payload) != GetLe(p + 32, 8))
    return path + ": hash does not match its contents";
  if (trainer && (!flags || hidden != uint64_t(net.hidden)))
    return path + ": holds no optimiser state for this network";
  net.Resize(int(hidden));
  const unsigned char *q = p + CHECKPOINT_HEADER_BYTES;
  GetFloats(q, net.params);
  if (trainer) {
    GetFloats(q, trainer->m);
    GetFloats(q, trainer->v);
    trainer->steps = GetLe(p + 24, 8);
  }
  if (epoch) *epoch = int(GetLe(p + 16, 4));
  return "";
}

Network QuantiseNetwork(const FloatNetwork &net, size_t &clipped) {
  clipped = 0;
  auto round16 = [&](float x, double scale) {
    const double q = std::nearbyint(double(x) * scale);
    if (q > 32767 || q < -32768) clipped++;
    return int16_t(std::clamp(q, -32768.0, 32767.0));
  };
  const int h = net.hidden;
  Network q;
  q.hidden = h;
  q.ft_weight.resize(size_t(NETWORK_INPUTS) * h);
  q.ft_bias.resize(h);
  q.out_weight.resize(2 * size_t(h));
  for (size_t i = 0; i < q.ft_weight.size(); i++)
    q.ft_weight[i] = round16(net.FtWeight()[i], NETWORK_QA);
  for (int i = 0; i < h; i++)
    q.ft_bias[i] = round16(net.FtBias()[i], NETWORK_QA);
  for (int i = 0; i < 2 * h; i++)
    q.out_weight[i] = round16(net.OutWeight()[i], NETWORK_QB);
  const double b =
      std::nearbyint(double(net.OutBias()) * NETWORK_QA * NETWORK_QB);
  if (b > INT32_MAX || b < INT32_MIN) clipped++;
  q.out_bias = int32_t(std::clamp(b, double(INT32_MIN), double(INT32_MAX)));
  return q;
}

namespace {

// The accumulators of in (side 0 the side to move's) through the engine's
// kernels.
void QuantisedAccumulate(const Network &net, const PositionInputs &in,
                         NetworkAccumulator &acc) {
  const NetworkKernels &kernels = BestKernels();
  const int16_t *rows[2][32];
  for (int i = 0; i < in.count; i++) {
    rows[0][i] = &net.ft_weight[size_t(in.us[i]) * net.hidden];
    rows[1][i] = &net.ft_weight[size_t(in.them[i]) * net.hidden];
  }
  for (int p = 0; p < 2; p++)
    kernels.update(acc.side[p], net.ft_bias.data(), rows[p], in.count, nullptr,
                   0, net.hidden);
}

}  // namespace

int QuantisedEvaluate(const Network &net, const PositionInputs &in) {
  NetworkAccumulator acc;
  QuantisedAccumulate(net, in, acc);
  return NetworkOutput(net, BestKernels(), acc, WHITE);
}

QuantisationCheck CheckQuantisation(const FloatNetwork &net,
                                    const Network &quantised,
                                    const unsigned char *const *records,
                                    size_t n) {
  QuantisationCheck check;
  const int h = quantised.hidden;
  std::vector<float> acc(2 * size_t(net.hidden));
  std::vector<int64_t> wide(h);
  NetworkAccumulator iacc;
  PositionInputs in;
  double total = 0;
  for (size_t r = 0; r < n; r++) {
    RecordInputs(RecordFromBytes(records[r]), in);
    const double f = FloatEvaluate(net, in, acc.data());
    QuantisedAccumulate(quantised, in, iacc);
    const int q = NetworkOutput(quantised, BestKernels(), iacc, WHITE);
    const double diff = std::fabs(f - q);
    total += diff;
    check.max_abs = std::max(check.max_abs, diff);
    // The ranges in 64 bits, where the engine's 16 and 32 would wrap.
    int64_t sum = 0;
    for (int side = 0; side < 2; side++) {
      const int *inputs = side == 0 ? in.us : in.them;
      for (int i = 0; i < h; i++) wide[i] = quantised.ft_bias[i];
      for (int k = 0; k < in.count; k++) {
        const int16_t *row = &quantised.ft_weight[size_t(inputs[k]) * h];
        for (int i = 0; i < h; i++) wide[i] += row[i];
      }
      for (int i = 0; i < h; i++) {
        check.accumulator = std::max(check.accumulator, std::abs(wide[i]));
        const int64_t v = std::clamp<int64_t>(wide[i], 0, NETWORK_QA);
        sum += v * v * quantised.out_weight[side * h + i];
      }
    }
    check.sum = std::max(check.sum, std::abs(sum));
  }
  check.positions = n;
  check.mean_abs = n ? total / double(n) : 0;
  return check;
}
