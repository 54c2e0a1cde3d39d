// The engine's own work: set-up, moves, searches and the upkeep of its
// table and threads.
#include "search/core/engine.h"

#include <cstdio>
#include <random>

#include "base/texts.h"
#include "position/setup.h"
#include "search/core/order.h"
#include "search/search.h"

Engine::Engine() : pool(*this) {
  std::random_device device;
  strength_seed = (uint64_t(device()) << 32) ^ device();
  SetBoard(game, START_FEN);
  AllocateTable();
}

bool Engine::SetPosition(const char *fen, bool allow_final) {
  game.pos.chess960 = settings.chess960;
  Game before = game;
  if (!SetBoard(game, fen, allow_final)) return false;
  // Outside Chess960 a castling right needs the king and rook of standard
  // chess: b1c1 with the king on b1 would be both a king step and castling.
  if (!settings.chess960 && !StandardCastling(game.pos)) {
    game = before;
    std::snprintf(game.setup_error, sizeof game.setup_error, "%s",
                  MessageText(MSG_CHESS960_CASTLING));
    return false;
  }
  ForgetSearch();
  return true;
}

int Engine::PlayMove(int m) { return MakeMove(game, m); }

int Engine::Search(const SearchLimits &limits) {
  Thread &main = MainThread();
  main.pos = game.pos;
  main.search_kind =
      settings.search == 1 ? SearchKind::MODERN : SearchKind::CLASSIC;
  if (main.search_kind == SearchKind::MODERN) main.modern.Prepare();
  main.eval.Prepare(
      settings.evaluation == 1 ? EvalKind::NETWORK : EvalKind::CLASSIC,
      limits.computer_side >= 0 ? limits.computer_side : game.computer_side,
      StyleParamSet(settings.style), &ActiveNetwork());
  const int move = Think(main, limits);
  // A Stop that came as the search began has ended it too.
  stop_asked.store(false, std::memory_order_relaxed);
  return move;
}

NetworkError Engine::LoadNetwork(const std::string &path) {
  if (path.empty()) {
    network.reset();
  } else {
    auto loaded = std::make_unique<Network>();
    const NetworkError error = LoadNetworkFile(path.c_str(), *loaded);
    if (error != NetworkError::NONE) return error;
    network = std::move(loaded);
  }
  settings.eval_file = path;
  return NetworkError::NONE;
}

void Engine::ClearHashTables() {
  // Every search thread zeroes a slice of the table, and its own caches.
  pool.RunOnEach([this](Thread &t, int index, int count) {
    tt.Clear(index, count);
    t.eval.Clear();
  });
}

void Engine::ForgetSearch() {
  MainThread().worker.search_score = 0;
  ClearHashTables();
  pool.ForEach([](Thread &t) {
    ClearHistory(t.worker);
    t.modern.Clear();
  });
}

bool Engine::ResizeTable(int mb) {
  if (!tt.Resize(mb)) return false;
  settings.hash_mb = tt.Megabytes();
  ClearHashTables();
  return true;
}

void Engine::AllocateTable() {
  int mb = settings.hash_mb > HASH_MB_LIMIT ? HASH_MB_LIMIT : settings.hash_mb;
  // A table of that size already there stays as it is; a new one is
  // zeroed.
  const TTEntry *before = tt.entries;
  while (mb > 1 && TableEntries(mb) != tt.size && !tt.Resize(mb)) mb--;
  if (mb <= 1) tt.Resize(0);
  settings.hash_mb = tt.Megabytes();
  if (tt.entries != before)
    pool.RunOnEach(
        [this](Thread &, int index, int count) { tt.Clear(index, count); });
}

void Engine::SetThreads(int n) { pool.SetCount(n); }
