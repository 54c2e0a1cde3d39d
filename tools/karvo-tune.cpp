// karvo-tune: fits the evaluation's tunable weights to game results by
// logistic regression (the Texel method, with gradient descent), starting
// from the Normal set, and writes the fitted set as a source table.
//
//   karvo-tune --out eval/classic/tuned_params.cpp [--jobs 6] [--iterations
//   400]
//              [--rate 1.0] [--l2 0.0001] [--skip FIELD,FIELD]
//              [--max-change N] [--measured FILE] FILE...
//
// --max-change keeps every weight within N of Normal's; --measured keeps
// the measurements in FILE (and reads them from it on the next run over
// the same positions).
//
// Each FILE holds lines "FEN;R" or "FEN;R;S" (karvo-datagen), R the result
// for White, S Stockfish's score for White. With --sf-weight W the target of
// a position with S is (1 - W) R + W s(Ks S), s the logistic curve and Ks
// fitted so that s(Ks S) predicts R best; the loss is the logistic loss
// against the target.
// One block of 1000 positions in ten is held out: its loss is printed as the
// fit goes and, with the real evaluation, before and after.
//
// The evaluation is taken as linear in each weight around the Normal set:
// every position's score and its change under each weight (measured by
// evaluating with that weight moved) are found once, in --jobs processes;
// the descent then works on these alone.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eval/classic/params.h"
#include "eval/eval.h"
#include "position/board.h"
#include "position/game.h"
#include "position/setup.h"

namespace {

struct Sample {
  std::string fen;
  float result;
  float sf;  // Stockfish's score; NAN when the line has none
};

struct Term {
  uint16_t index;
  int16_t delta;  // change of the White-view score when the weight moves by STEP
};

constexpr int STEP = 16;

// The fields the pawn hash keeps the results of: a trial of one of them
// must not read the record of the Normal set.
const std::set<std::string> PAWN_FIELDS = {
    "structure_weight", "passed_weight", "outnumbered", "doubled", "phalanx",
    "backward", "backward_open", "breakthrough", "no_pawns", "passed_bonus",
    "protected_bonus", "isolated_penalty", "open_isolated_penalty",
    "pawn_mobility", "connected_passers", "crossed_pairs", "crossed_weight"};

// The game at fen, and eval_state prepared to evaluate it with params.
bool SetUp(Game &game, EvalState &eval_state, const ClassicParams &params,
           const std::string &fen) {
  if (!SetBoard(game, fen.c_str())) return false;
  // One colour for all: the pawn hash keeps the engine side's terms.
  eval_state.Prepare(EvalKind::CLASSIC, BLACK, params);
  return true;
}

// The full evaluation of the game position from White's view.
int WhiteEval(const Game &game, EvalState &eval_state) {
  const int s = Evaluate(game.pos, eval_state, -32767, 32767, 0);
  return game.pos.stm == WHITE ? s : -s;
}

struct Trial {
  int index;
  bool pawn;
};

std::vector<Trial> Trials(const std::set<std::string> &skip) {
  std::vector<Trial> trials;
  for (int f = 0; f < eval_param_field_count; f++) {
    const EvalParamField &field = eval_param_fields[f];
    if (!field.tunable || skip.count(field.name)) continue;
    const std::string name = field.name;
    for (int i = 0; i < field.count; i++) {
      const int index = field.first + i;
      // The kings' and empty codes of the piece values are never read.
      if (name == "piece_value" && (i % 8 == 0 || i % 8 == 2 || i % 8 == 4)) continue;
      trials.push_back({index, PAWN_FIELDS.count(name) > 0});
    }
  }
  return trials;
}

int *Values(EvalParams &p) { return reinterpret_cast<int *>(&p); }

// Scores and terms of samples [begin, end), written to path.
void Measure(Game &game, EvalState &eval_state,
             const std::vector<Sample> &samples, size_t begin, size_t end,
             const std::vector<Trial> &trials, const char *path) {
  FILE *out = std::fopen(path, "wb");
  if (!out) _exit(1);
  // Normal's set, each trial's value moved in place.
  ClassicParams set = StyleParamSet(STYLE_NORMAL);
  std::vector<Term> terms;
  for (size_t s = begin; s < end; s++) {
    int score = 0;
    terms.clear();
    if (SetUp(game, eval_state, set, samples[s].fen)) {
      score = WhiteEval(game, eval_state);
      for (size_t t = 0; t < trials.size(); t++) {
        const Trial &trial = trials[t];
        int &v = Values(set.weights)[trial.index];
        v += STEP;
        if (trial.pawn) set.pawn_salt = 0x9E3779B97F4A7C15ULL * (t + 1);
        set.ValueMoved(trial.index);
        const int d = WhiteEval(game, eval_state) - score;
        v -= STEP;
        if (trial.pawn) set.pawn_salt = 0;
        set.ValueMoved(trial.index);
        if (d) terms.push_back({uint16_t(trial.index), int16_t(std::clamp(d, -32767, 32767))});
      }
    }
    const int32_t head[2] = {score, int32_t(terms.size())};
    std::fwrite(head, sizeof head, 1, out);
    std::fwrite(terms.data(), sizeof(Term), terms.size(), out);
  }
  std::fclose(out);
}

struct Data {
  std::vector<float> base;        // Normal's White-view score
  std::vector<float> result;
  std::vector<float> target;      // what the fit predicts: result or a blend
  std::vector<uint32_t> start;    // terms of sample i: [start[i], start[i+1])
  std::vector<Term> terms;
  std::vector<uint8_t> held_out;
};

double Sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Logistic loss of p against result r.
double LogLoss(double p, double r) {
  p = std::clamp(p, 1e-9, 1 - 1e-9);
  return -(r * std::log(p) + (1 - r) * std::log(1 - p));
}

// Score of sample i under weights w (offsets from Normal's).
inline double Score(const Data &d, size_t i, const std::vector<double> &w) {
  double e = d.base[i];
  for (uint32_t k = d.start[i]; k < d.start[i + 1]; k++)
    e += d.terms[k].delta * (1.0 / STEP) * w[d.terms[k].index];
  return e;
}

// Mean loss on the held-out part (held 1) or the rest (held 0).
double Loss(const Data &d, const std::vector<double> &w, double k, int held,
            bool target = false) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < d.base.size(); i++) {
    if (d.held_out[i] != held) continue;
    sum += LogLoss(Sigmoid(k * Score(d, i, w)), target ? d.target[i] : d.result[i]);
    n++;
  }
  return n ? sum / double(n) : 0;
}

// The held-out loss with the real evaluation of params: against the
// results, and against the targets.
struct RealLosses {
  double result, target;
};

RealLosses RealLoss(Game &game, EvalState &eval_state,
                    const std::vector<Sample> &samples, const Data &d,
                    const EvalParams &p, double k, U64 salt) {
  ClassicParams set;
  set.Build(p, 77, salt);
  double sum = 0, sum_target = 0;
  size_t n = 0;
  for (size_t i = 0; i < samples.size(); i++) {
    if (!d.held_out[i] || !SetUp(game, eval_state, set, samples[i].fen))
      continue;
    const double q = Sigmoid(k * WhiteEval(game, eval_state));
    sum += LogLoss(q, samples[i].result);
    sum_target += LogLoss(q, d.target[i]);
    n++;
  }
  return n ? RealLosses{sum / double(n), sum_target / double(n)} : RealLosses{0, 0};
}

void WriteTable(const char *path, const int *values, const std::string &note) {
  std::ofstream out(path);
  out << "// The Tuned style's weights, in the field order of "
         "eval/classic/params.h: "
         "written\n"
         "// by karvo-tune"
      << note << ".\n#include \"eval/classic/params.h\"\n\n"
      << "const int tuned_param_values[EVAL_PARAM_VALUES] = {\n";
  for (int f = 0; f < eval_param_field_count; f++) {
    const EvalParamField &field = eval_param_fields[f];
    out << "    // " << field.name << "\n";
    std::string line = "   ";
    for (int i = 0; i < field.count; i++) {
      const std::string v = " " + std::to_string(values[field.first + i]) + ",";
      if (line.size() + v.size() > 80) {
        out << line << "\n";
        line = "   ";
      }
      line += v;
    }
    out << line << "\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char **argv) {
  const char *out_path = nullptr;
  int jobs = 6, iterations = 400;
  double rate = 1.0, l2 = 1e-4, sf_weight = 0;
  size_t limit = 0;
  const char *measured = nullptr;
  int max_change = 0;
  std::set<std::string> skip;
  std::vector<std::string> files;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    auto next = [&]() -> const char * { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--out") out_path = next();
    else if (a == "--jobs") jobs = std::max(1, std::atoi(next()));
    else if (a == "--iterations") iterations = std::atoi(next());
    else if (a == "--rate") rate = std::atof(next());
    else if (a == "--l2") l2 = std::atof(next());
    else if (a == "--limit") limit = std::strtoull(next(), nullptr, 10);
    else if (a == "--measured") measured = next();
    else if (a == "--sf-weight") sf_weight = std::atof(next());
    else if (a == "--max-change") max_change = std::atoi(next());
    else if (a == "--skip") {
      std::stringstream ss(next());
      for (std::string name; std::getline(ss, name, ',');) skip.insert(name);
    } else files.push_back(a);
  }
  if (!out_path || files.empty()) {
    std::fputs("usage: karvo-tune --out FILE [--jobs N] [--iterations N] [--rate R] "
               "[--l2 L] [--limit N] [--skip FIELD,...] [--max-change N] [--measured FILE] DATA...\n",
               stderr);
    return 2;
  }

  std::vector<Sample> samples;
  for (const std::string &file : files) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      const size_t semi = line.find(';');
      if (semi == std::string::npos) continue;
      const size_t second = line.find(';', semi + 1);
      samples.push_back({line.substr(0, semi), float(std::atof(line.c_str() + semi + 1)),
                         second == std::string::npos ? NAN : float(std::atof(line.c_str() + second + 1))});
      if (limit && samples.size() >= limit) break;
    }
  }
  std::fprintf(stderr, "%zu positions\n", samples.size());

  InitEvaluation();
  Game game;
  SetBoard(game, START_FEN);
  // Without the evaluation cache: a trial moves a weight under the tag of
  // the Normal set, so a cached score would be stale.
  EvalState eval_state;
  std::free(eval_state.classic.eval_cache);
  eval_state.classic.eval_cache = nullptr;
  const std::vector<Trial> trials = Trials(skip);
  std::fprintf(stderr, "%zu weights to fit\n", trials.size());

  // Measuring, in jobs processes; with --measured the parts are kept in
  // that file, and read from it when it exists.
  const time_t t0 = time(nullptr);
  std::vector<std::string> parts;
  FILE *kept = measured ? std::fopen(measured, "rb") : nullptr;
  if (kept) {
    std::fclose(kept);
    parts.push_back(measured);
  } else {
  std::vector<pid_t> children;
  const size_t per = (samples.size() + jobs - 1) / jobs;
  for (int j = 0; j < jobs; j++) {
    const size_t begin = std::min(samples.size(), j * per);
    const size_t end = std::min(samples.size(), begin + per);
    parts.push_back(std::string(out_path) + ".part" + std::to_string(j));
    const pid_t pid = fork();
    if (pid == 0) {
      Measure(game, eval_state, samples, begin, end, trials,
              parts.back().c_str());
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fputs("a measuring process failed\n", stderr);
      return 1;
    }
  }
  if (measured) {
    FILE *all = std::fopen(measured, "wb");
    if (!all) return 1;
    for (const std::string &part : parts) {
      FILE *in = std::fopen(part.c_str(), "rb");
      if (!in) return 1;
      char buf[1 << 16];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) std::fwrite(buf, 1, n, all);
      std::fclose(in);
      std::remove(part.c_str());
    }
    std::fclose(all);
    parts.assign(1, measured);
  }
  }
  // Terms of fields left out (a measured file may hold them) are dropped.
  std::vector<uint8_t> fitted_index(EVAL_PARAM_VALUES, 0);
  for (const Trial &trial : trials) fitted_index[trial.index] = 1;
  Data d;
  d.start.push_back(0);
  for (const std::string &part : parts) {
    FILE *in = std::fopen(part.c_str(), "rb");
    if (!in) return 1;
    int32_t head[2];
    while (std::fread(head, sizeof head, 1, in) == 1) {
      const size_t at = d.terms.size();
      d.terms.resize(at + size_t(head[1]));
      if (head[1] && std::fread(&d.terms[at], sizeof(Term), size_t(head[1]), in) != size_t(head[1]))
        return 1;
      size_t keep = at;
      for (size_t q = at; q < d.terms.size(); q++)
        if (fitted_index[d.terms[q].index]) d.terms[keep++] = d.terms[q];
      d.terms.resize(keep);
      d.base.push_back(float(head[0]));
      d.start.push_back(uint32_t(d.terms.size()));
    }
    std::fclose(in);
    if (!measured) std::remove(part.c_str());
  }
  if (d.base.size() != samples.size()) {
    std::fputs("the measured file is not of these positions\n", stderr);
    return 1;
  }
  // Blocks of 1000 positions, fewer in a small data set.
  const size_t block = std::clamp<size_t>(d.base.size() / 100, 1, 1000);
  for (size_t i = 0; i < d.base.size(); i++) {
    d.result.push_back(samples[i].result);
    // One block in ten: a game's positions stand together, so the held-out
    // positions come from games of their own.
    d.held_out.push_back(uint8_t((i / block) % 10 == 3));
  }
  std::fprintf(stderr, "measured in %lds: %.1f terms a position\n", long(time(nullptr) - t0),
               double(d.terms.size()) / double(d.base.size()));

  // K: the scale of the score in the logistic curve, fitted first on the
  // training part with Normal's weights.
  std::vector<double> w(EVAL_PARAM_VALUES, 0.0);
  double lo = 0.0005, hi = 0.02;
  for (int i = 0; i < 60; i++) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (Loss(d, w, a, 0) < Loss(d, w, b, 0)) hi = b; else lo = a;
  }
  const double k = (lo + hi) / 2;
  // Ks, and the targets.
  lo = 0.0005, hi = 0.02;
  auto sf_loss = [&](double ks) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < samples.size(); i++)
      if (!d.held_out[i] && !std::isnan(samples[i].sf)) {
        sum += LogLoss(Sigmoid(ks * samples[i].sf), samples[i].result);
        n++;
      }
    return n ? sum / double(n) : 0;
  };
  for (int i = 0; i < 60; i++) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (sf_loss(a) < sf_loss(b)) hi = b; else lo = a;
  }
  const double ks = (lo + hi) / 2;
  d.target = d.result;
  if (sf_weight > 0) {
    for (size_t i = 0; i < samples.size(); i++)
      if (!std::isnan(samples[i].sf))
        d.target[i] = float((1 - sf_weight) * samples[i].result +
                            sf_weight * Sigmoid(ks * samples[i].sf));
    std::fprintf(stderr, "Ks = %.6f (loss of Stockfish's scores against the results %.6f)\n",
                 ks, sf_loss(ks));
  }
  const double before_train = Loss(d, w, k, 0), before_held = Loss(d, w, k, 1);
  std::fprintf(stderr, "K = %.6f; loss before: training %.6f, held out %.6f (target %.6f)\n", k,
               before_train, before_held, Loss(d, w, k, 1, true));

  // Adam over the full training part, the gradient summed in threads.
  const int threads = jobs;
  std::vector<double> m(EVAL_PARAM_VALUES, 0.0), v(EVAL_PARAM_VALUES, 0.0);
  size_t train_n = 0;
  for (uint8_t h : d.held_out) train_n += !h;
  std::vector<double> best_w = w;
  double best_held = Loss(d, w, k, 1, true);
  const double start_held = best_held;
  for (int it = 1; it <= iterations; it++) {
    std::vector<std::vector<double>> grads(threads, std::vector<double>(EVAL_PARAM_VALUES, 0.0));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++)
      pool.emplace_back([&, t] {
        std::vector<double> &g = grads[t];
        for (size_t i = t; i < d.base.size(); i += threads) {
          if (d.held_out[i]) continue;
          const double p = Sigmoid(k * Score(d, i, w));
          const double e = (p - d.target[i]) * k;  // d loss / d score
          for (uint32_t q = d.start[i]; q < d.start[i + 1]; q++)
            g[d.terms[q].index] += e * d.terms[q].delta * (1.0 / STEP);
        }
      });
    for (std::thread &th : pool) th.join();
    const double b1 = 0.9, b2 = 0.999;
    for (int i = 0; i < EVAL_PARAM_VALUES; i++) {
      double g = 0;
      for (int t = 0; t < threads; t++) g += grads[t][i];
      g = g / double(train_n) + 2 * l2 * w[i];
      m[i] = b1 * m[i] + (1 - b1) * g;
      v[i] = b2 * v[i] + (1 - b2) * g * g;
      const double mh = m[i] / (1 - std::pow(b1, it)), vh = v[i] / (1 - std::pow(b2, it));
      if (g != 0 || m[i] != 0) w[i] -= rate * mh / (std::sqrt(vh) + 1e-8);
      if (max_change) w[i] = std::clamp(w[i], -double(max_change), double(max_change));
    }
    if (it % 25 == 0 || it == iterations) {
      const double held = Loss(d, w, k, 1, true);
      std::fprintf(stderr, "iteration %d: training %.6f, held out %.6f (results alone %.6f)\n", it,
                   Loss(d, w, k, 0, true), held, Loss(d, w, k, 1));
      if (held < best_held) {
        best_held = held;
        best_w = w;
      }
    }
  }

  // The fitted set, rounded, from the iteration best on the held-out part.
  EvalParams fitted = StyleParams(STYLE_NORMAL);
  int *values = Values(fitted);
  for (int i = 0; i < EVAL_PARAM_VALUES; i++) values[i] += int(std::lround(best_w[i]));
  const RealLosses before =
      RealLoss(game, eval_state, samples, d, StyleParams(STYLE_NORMAL), k,
               0x5bd1e995ULL);
  const RealLosses after =
      RealLoss(game, eval_state, samples, d, fitted, k, 0xc2b2ae3d27d4eb4fULL);
  std::fprintf(stderr,
               "held-out loss with the real evaluation: against the results Normal %.6f, "
               "fitted %.6f; against the targets Normal %.6f, fitted %.6f "
               "(linear model: %.6f -> %.6f); %lds in all\n",
               before.result, after.result, before.target, after.target, start_held, best_held,
               long(time(nullptr) - t0));
  char note[300];
  std::snprintf(note, sizeof note,
                " from %zu positions; held-out logistic loss against the\n// results %.5f "
                "before, %.5f after; against the targets (Stockfish share %.2f)\n// %.5f before, "
                "%.5f after",
                samples.size(), before.result, after.result, sf_weight, before.target,
                after.target);
  WriteTable(out_path, values, note);
  return 0;
}
