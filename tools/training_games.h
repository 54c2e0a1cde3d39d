// Self-play games that make the network's training positions: the modern
// search at a fixed node count a move with the Tuned evaluation, from
// random opening plies, with adjudication of decided and drawn games.
// Every quiet position past the opening is kept with the search's score
// and the game's result (tools/training_record.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/training_record.h"

struct Engine;

struct TrainingGameOptions {
  uint64_t seed = 1;
  int games = 1;
  uint64_t nodes = 5000;  // a move (the search looks every 1001 nodes)
  int random_plies = 8;
  // An opening is played again when its first search scores beyond this.
  int opening_limit = 300;
  // A win once the score stays at or beyond win_score for the same side
  // for win_plies plies; a draw once from draw_ply on it stays within
  // draw_score for draw_plies plies; a draw at max_ply.
  int win_score = 1000;
  int win_plies = 8;
  int draw_ply = 80;
  int draw_score = 10;
  int draw_plies = 10;
  int max_ply = 400;
};

// How a game ended.
enum class GameEnd {
  MATE,
  RULE_DRAW,
  WIN_ADJUDICATED,
  DRAW_ADJUDICATED,
  PLY_LIMIT
};

// The adjudication of one game, fed the score of each ply's search from
// White's view.
struct Adjudication {
  explicit Adjudication(const TrainingGameOptions &o) : options(&o) {}
  // After the search at ply: true when the game ends here, with result
  // and end set.
  bool Decided(int ply, int white_score);

  const TrainingGameOptions *options;
  int win_run = 0;  // plies in a row beyond the win score, for win_side
  int win_side = 0;
  int draw_run = 0;
  int result = RECORD_DRAW;
  GameEnd end = GameEnd::PLY_LIMIT;
};

// One game played: its moves from the start position (root move words),
// its result (RECORD_*), how it ended and its kept positions.
struct TrainingGame {
  std::vector<int> moves;
  int result = RECORD_DRAW;
  GameEnd end = GameEnd::PLY_LIMIT;
  std::vector<TrainingRecord> records;
};

struct TrainingGameCounts {
  int64_t games = 0;
  int64_t positions = 0;
  int64_t plies = 0;
  int64_t openings_rejected = 0;
  int64_t results[3] = {};  // by RECORD_BLACK_WON ... RECORD_WHITE_WON
  int64_t ends[5] = {};     // by GameEnd
};

// Plays options.games games on engine (its settings switched to the modern
// search and the Tuned style) and hands each to sink as it ends. The games
// of a seed are the same on every run: the table and histories are cleared
// before each.
TrainingGameCounts PlayTrainingGames(
    Engine &engine, const TrainingGameOptions &options,
    const std::function<void(const TrainingGame &)> &sink);
