// The levels below full strength and the choice among the ranked lines.
#include "search/core/strength.h"

#include <algorithm>
#include <cmath>

#include "base/settings.h"
#include "search/core/worker.h"

namespace {

// The strength at the anchor levels ELO_LOWEST, 1000, 1500, 2000, 2400 and
// just below ELO_FULL; levels between them are interpolated (the nodes
// geometrically, the rest linearly). Fitted to ladder games
// (tools/level-ladder.py) over several runs: each anchor took the strength
// of the earlier table's level that measured its Elo.
constexpr int ANCHOR_COUNT = 6;
constexpr int ANCHOR_ELO[ANCHOR_COUNT] = {ELO_LOWEST, 1000, 1500,
                                          2000,       2400, ELO_FULL};
constexpr double ANCHOR_NODES[ANCHOR_COUNT] = {4250,   8200,   27700,
                                               270000, 790000, 1500000};
constexpr double ANCHOR_DEPTH[ANCHOR_COUNT] = {3, 4, 6.5, 15, 21, 24};
constexpr double ANCHOR_LINES[ANCHOR_COUNT] = {6, 4.6, 3.6, 2, 1.4, 1};
constexpr double ANCHOR_TIME[ANCHOR_COUNT] = {11, 19, 32, 67, 88, 100};
constexpr double ANCHOR_SPREAD[ANCHOR_COUNT] = {260, 75, 45, 14, 5, 0};
constexpr double ANCHOR_MARGIN[ANCHOR_COUNT] = {400, 183, 129, 49, 18, 0};
constexpr double ANCHOR_BOOK[ANCHOR_COUNT] = {9, 12, 17, 37, 51, 60};
// Below this level the tablebases are not probed.
constexpr int TABLEBASE_ELO = 2000;

// Where elo falls between two anchors: the lower one's index and the share
// of the way to the next, 0 .. 1.
void Locate(int elo, int *index, double *t) {
  int i = 0;
  while (i + 2 < ANCHOR_COUNT && elo >= ANCHOR_ELO[i + 1]) i++;
  *index = i;
  *t = std::clamp(
      double(elo - ANCHOR_ELO[i]) / double(ANCHOR_ELO[i + 1] - ANCHOR_ELO[i]),
      0.0, 1.0);
}

double Linear(const double *v, int i, double t) {
  return v[i] + (v[i + 1] - v[i]) * t;
}

double Geometric(const double *v, int i, double t) {
  return v[i] * std::pow(v[i + 1] / v[i], t);
}

uint64_t SplitMix(uint64_t &state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

int SkillElo(int skill) {
  return ELO_LOWEST + std::clamp(skill, 0, SKILL_FULL) *
                          (ELO_FULL - ELO_LOWEST) / SKILL_FULL;
}

int PlayingElo(const Settings &settings) {
  int elo = SkillElo(settings.skill_level);
  if (settings.limit_strength) elo = std::min(elo, settings.uci_elo);
  return elo >= ELO_FULL ? 0 : std::max(elo, ELO_LOWEST);
}

Strength StrengthAt(int elo) {
  Strength s;
  if (elo <= 0 || elo >= ELO_FULL) return s;
  int i;
  double t;
  Locate(std::max(elo, ELO_LOWEST), &i, &t);
  s.nodes = uint64_t(std::lround(Geometric(ANCHOR_NODES, i, t)));
  s.depth = int(std::lround(Linear(ANCHOR_DEPTH, i, t)));
  s.lines = int(std::lround(Linear(ANCHOR_LINES, i, t)));
  s.time_percent = int(std::lround(Linear(ANCHOR_TIME, i, t)));
  s.spread_cp = int(std::lround(Linear(ANCHOR_SPREAD, i, t)));
  s.margin_cp = int(std::lround(Linear(ANCHOR_MARGIN, i, t)));
  s.tablebases = elo >= TABLEBASE_ELO;
  s.book_plies = int(std::lround(Linear(ANCHOR_BOOK, i, t)));
  return s;
}

SearchLimits LimitsAtStrength(const SearchLimits &limits) {
  SearchLimits l = limits;
  const Strength s = StrengthAt(limits.elo);
  if (s.nodes) l.nodes = l.nodes ? std::min(l.nodes, s.nodes) : s.nodes;
  l.depth = std::min(l.depth, s.depth);
  l.lines = std::max(l.lines, s.lines);
  l.time_percent = std::min(l.time_percent, s.time_percent);
  return l;
}

int ChooseLine(const int *scores, int count, int elo, uint64_t seed) {
  const Strength s = StrengthAt(elo);
  if (count <= 1 || s.spread_cp <= 0 || scores[0] >= MATE_THRESHOLD) return 0;
  // Mates against the side to move count as the largest loss.
  auto loss = [&](int k) {
    return scores[0] - std::max(scores[k], -MATE_THRESHOLD);
  };
  double weights[MAX_LINES];
  double total = 0;
  int n = 0;
  for (; n < count && n < MAX_LINES && loss(n) <= s.margin_cp; n++) {
    weights[n] = std::exp(-double(loss(n)) / s.spread_cp);
    total += weights[n];
  }
  uint64_t state = seed;
  const double draw = double(SplitMix(state) >> 11) * 0x1.0p-53 * total;
  double sum = 0;
  for (int k = 0; k < n; k++) {
    sum += weights[k];
    if (draw < sum) return k;
  }
  return 0;
}

uint64_t MoveSeed(uint64_t engine_seed, uint64_t key, int ply) {
  uint64_t state = engine_seed ^ key;
  state ^= SplitMix(state) + uint64_t(ply);
  return SplitMix(state);
}
