// Self-play games for the network's training positions.
#include "tools/training_games.h"

#include <cstdlib>
#include <random>

#include "eval/classic/params.h"
#include "position/game.h"
#include "position/see.h"
#include "position/setup.h"
#include "search/core/engine.h"
#include "search/core/worker.h"

bool Adjudication::Decided(int ply, int white_score) {
  const TrainingGameOptions &o = *options;
  if (std::abs(white_score) >= o.win_score) {
    const int side = white_score > 0 ? 1 : -1;
    win_run = side == win_side ? win_run + 1 : 1;
    win_side = side;
  } else {
    win_run = 0;
  }
  draw_run = std::abs(white_score) <= o.draw_score ? draw_run + 1 : 0;
  if (win_run >= o.win_plies) {
    result = win_side > 0 ? RECORD_WHITE_WON : RECORD_BLACK_WON;
    end = GameEnd::WIN_ADJUDICATED;
    return true;
  }
  if (ply >= o.draw_ply && draw_run >= o.draw_plies) {
    result = RECORD_DRAW;
    end = GameEnd::DRAW_ADJUDICATED;
    return true;
  }
  return false;
}

namespace {

struct Searched {
  int move = 0;
  int score = 0;  // the side to move's view
};

Searched SearchGamePosition(Engine &engine, uint64_t nodes) {
  SearchLimits limits = DepthLimits(64);
  limits.nodes = nodes;
  limits.computer_side = engine.game.pos.stm;
  Searched s;
  s.move = engine.Search(limits);
  s.score = engine.MainThread().worker.search_score;
  return s;
}

// The position is kept: not in check, its best move neither a capture nor
// a promotion, its score not a mate.
bool Quiet(const Position &pos, const Searched &s) {
  return !InCheck(pos) && Captured(s.move) == 0 && Kind(s.move) != KIND_EP &&
         Promo(s.move) == 0 && MateDistance(s.score) == 0;
}

// Plays random legal moves from the start until an opening goes on with
// a search of a score within the limit, whose result it returns.
Searched PlayOpening(Engine &engine, const TrainingGameOptions &o,
                     std::mt19937_64 &rng, TrainingGame &out,
                     TrainingGameCounts &counts) {
  Game &game = engine.game;
  for (;;) {
    SetBoard(game, START_FEN);
    out.moves.clear();
    bool over = false;
    for (int i = 0; i < o.random_plies && !over; i++) {
      GenRootMoves(game);
      const int m = game.root_moves[rng() % uint64_t(game.root_count)].move;
      out.moves.push_back(m);
      over = MakeMove(game, m) != RESULT_NONE;
    }
    if (!over) {
      engine.ForgetSearch();
      const Searched s = SearchGamePosition(engine, o.nodes);
      if (s.move && std::abs(s.score) <= o.opening_limit) return s;
    }
    counts.openings_rejected++;
  }
}

void PlayGame(Engine &engine, const TrainingGameOptions &o,
              std::mt19937_64 &rng, TrainingGame &out,
              TrainingGameCounts &counts) {
  Game &game = engine.game;
  out.records.clear();
  Searched s = PlayOpening(engine, o, rng, out, counts);
  Adjudication adjudication(o);
  out.result = RECORD_DRAW;
  out.end = GameEnd::PLY_LIMIT;
  for (;;) {
    const int white_score = game.pos.stm == WHITE ? s.score : -s.score;
    if (Quiet(game.pos, s))
      out.records.push_back(
          PackRecord(game.pos, white_score, RECORD_DRAW, game.ply));
    if (adjudication.Decided(game.ply, white_score)) {
      out.result = adjudication.result;
      out.end = adjudication.end;
      break;
    }
    out.moves.push_back(s.move);
    const int r = MakeMove(game, s.move);
    if (r == RESULT_BLACK_MATED || r == RESULT_WHITE_MATED) {
      out.result =
          r == RESULT_BLACK_MATED ? RECORD_WHITE_WON : RECORD_BLACK_WON;
      out.end = GameEnd::MATE;
      break;
    }
    if (r != RESULT_NONE) {
      out.end = GameEnd::RULE_DRAW;
      break;
    }
    if (game.ply >= o.max_ply) break;
    s = SearchGamePosition(engine, o.nodes);
    // Only a position without a legal move has no best move, and MakeMove
    // ended the game there.
    if (!s.move) break;
  }
  for (TrainingRecord &r : out.records) r.result = uint8_t(out.result);
}

}  // namespace

TrainingGameCounts PlayTrainingGames(
    Engine &engine, const TrainingGameOptions &options,
    const std::function<void(const TrainingGame &)> &sink) {
  engine.settings.search = 1;
  engine.settings.style = STYLE_TUNED;
  std::seed_seq seq{uint32_t(options.seed), uint32_t(options.seed >> 32)};
  std::mt19937_64 rng(seq);
  TrainingGameCounts counts;
  TrainingGame game;
  for (int g = 0; g < options.games; g++) {
    PlayGame(engine, options, rng, game, counts);
    counts.games++;
    counts.positions += int64_t(game.records.size());
    counts.plies += engine.game.ply;
    counts.results[game.result]++;
    counts.ends[int(game.end)]++;
    sink(game);
  }
  return counts;
}
