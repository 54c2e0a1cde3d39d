// Shared set-up for the position tests: tables, FEN loading, move texts and
// a snapshot of every field of the position.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "position/attacks.h"
#include "position/board.h"
#include "position/game.h"
#include "position/setup.h"
#include "position/types.h"

inline void InitPositionTables() { InitAttackTables(); }

class PositionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitPositionTables();
  }
  void Load(const char *fen) {
    ASSERT_EQ(SetBoard(game, fen), 1) << fen << ": " << game.setup_error;
  }
};

// "e2e4", "e7e8q".
inline std::string MoveText(int m) {
  char text[8];
  return CoordText(text, m);
}

inline std::string ListText(const s_move *first, const s_move *end) {
  std::string s;
  for (const s_move *p = first; p < end; p++) {
    if (!s.empty()) s += ' ';
    s += MoveText(p->move);
  }
  return s;
}

inline std::vector<std::string> SortedTexts(const s_move *first, const s_move *end) {
  std::vector<std::string> v;
  for (const s_move *p = first; p < end; p++) v.push_back(MoveText(p->move));
  std::sort(v.begin(), v.end());
  return v;
}

// Every field that make and unmake must restore.
struct Snapshot {
  int board_[64];
  U64 bbd_[16];
  U64 key, pkey;
  int stm_, kings[2], count[16], men, mat;

  static Snapshot Take(const Position &pos) {
    Snapshot s;
    std::memcpy(s.board_, pos.board, sizeof pos.board);
    std::memcpy(s.bbd_, pos.bbd, sizeof pos.bbd);
    s.key = pos.hash_key;
    s.pkey = pos.pawn_key;
    s.stm_ = pos.stm;
    s.kings[0] = pos.king_sq[0];
    s.kings[1] = pos.king_sq[1];
    std::memcpy(s.count, pos.piece_count, sizeof pos.piece_count);
    s.men = pos.total_pieces;
    s.mat = pos.material;
    return s;
  }
  bool operator==(const Snapshot &o) const {
    return std::memcmp(board_, o.board_, sizeof board_) == 0 &&
           std::memcmp(bbd_, o.bbd_, sizeof bbd_) == 0 &&
           key == o.key && pkey == o.pkey &&
           stm_ == o.stm_ && kings[0] == o.kings[0] && kings[1] == o.kings[1] &&
           std::memcmp(count, o.count, sizeof count) == 0 && men == o.men &&
           mat == o.mat;
  }
};
