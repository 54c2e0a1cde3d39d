// karvo-netdata: one shard of the network's training positions, from games
// Karvo plays against itself (tools/training_games.h), as 32-byte records
// (tools/training_record.h).
//
//   karvo-netdata --seed 7 --games 100 --out shard-7.bin
//                 [--nodes 5000] [--random-plies 8] [--hash 16]
//
// The records go to FILE.part, renamed to FILE once every game is written:
// a shard under its own name is complete. One thread; the same seed makes
// the same shard. Ends with a line of counts on standard output.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eval/classic/classic.h"
#include "search/core/engine.h"
#include "tools/training_games.h"
#include "tools/training_record.h"

namespace {

int Usage() {
  std::fputs(
      "usage: karvo-netdata --seed S --games N --out FILE [--nodes 5000] "
      "[--random-plies 8] [--hash MB]\n",
      stderr);
  return 2;
}

// A whole number option; false when text is not one, or beyond max.
bool Number(const char *text, uint64_t max, uint64_t &value) {
  char *end = nullptr;
  if (!*text || *text == '-') return false;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (*end || v > max) return false;
  value = v;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  TrainingGameOptions o;
  const char *out_path = nullptr;
  uint64_t hash_mb = 16;
  bool seeded = false, counted = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const char *v = argv[i + 1];
    uint64_t n = 0;
    bool ok = true;
    if (a == "--out") {
      out_path = v;
    } else if (a == "--seed") {
      ok = seeded = Number(v, UINT64_MAX, o.seed);
    } else if (a == "--games") {
      ok = counted = Number(v, 1u << 30, n);
      o.games = int(n);
    } else if (a == "--nodes") {
      ok = Number(v, UINT64_MAX, o.nodes) && o.nodes > 0;
    } else if (a == "--random-plies") {
      ok = Number(v, 100, n);
      o.random_plies = int(n);
    } else if (a == "--hash") {
      ok = Number(v, 65536, hash_mb);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "karvo-netdata: bad option %s %s\n", a.c_str(), v);
      return Usage();
    }
  }
  if (!out_path || !seeded || !counted) return Usage();

  const std::string part = std::string(out_path) + ".part";
  FILE *out = std::fopen(part.c_str(), "wb");
  if (!out) {
    std::perror(part.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  InitEvaluation();
  Engine engine;
  engine.settings.hash_mb = int(hash_mb);
  engine.AllocateTable();
  bool written = true;
  std::vector<uint8_t> bytes;
  const TrainingGameCounts counts =
      PlayTrainingGames(engine, o, [&](const TrainingGame &game) {
        bytes.resize(game.records.size() * RECORD_BYTES);
        for (size_t i = 0; i < game.records.size(); i++)
          RecordToBytes(game.records[i], &bytes[i * RECORD_BYTES]);
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
          written = false;
      });
  if (std::fclose(out) != 0 || !written) {
    std::perror(part.c_str());
    return 1;
  }
  if (std::rename(part.c_str(), out_path) != 0) {
    std::perror(out_path);
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  std::printf(
      "games %lld positions %lld plies %lld seconds %.1f  "
      "(1-0 %lld, 1/2 %lld, 0-1 %lld; mate %lld, rules %lld, adjudicated "
      "win %lld, draw %lld, at the ply limit %lld; openings rejected %lld)\n",
      (long long)counts.games, (long long)counts.positions,
      (long long)counts.plies, seconds,
      (long long)counts.results[RECORD_WHITE_WON],
      (long long)counts.results[RECORD_DRAW],
      (long long)counts.results[RECORD_BLACK_WON],
      (long long)counts.ends[int(GameEnd::MATE)],
      (long long)counts.ends[int(GameEnd::RULE_DRAW)],
      (long long)counts.ends[int(GameEnd::WIN_ADJUDICATED)],
      (long long)counts.ends[int(GameEnd::DRAW_ADJUDICATED)],
      (long long)counts.ends[int(GameEnd::PLY_LIMIT)],
      (long long)counts.openings_rejected);
  return 0;
}
