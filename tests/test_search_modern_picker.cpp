// The modern search's move picker: every legal move exactly once, in its
// stages (table move, good captures, killers and counter move, the other
// quiet moves, losing captures), and quiescence's captures only.
#include <set>
#include <string>
#include <vector>

#include "position/makemove.h"
#include "position/movegen.h"
#include "position/types.h"
#include "position/see.h"
#include "search/modern/modern.h"
#include "search/modern/picker.h"
#include "position_fixture.h"
#include "test_search_fixture.h"

namespace {

using search_test::SearchTest;

class SearchModernPicker : public SearchTest {
 protected:
  // The position of fen on the main thread, as a node at ply 1 after the
  // root's (empty) list.
  void Node(const char *fen) {
    Position(fen);
    thread.pos = pos;
    thread.modern.Prepare();
    thread.modern.Clear();
    worker.ply_info[0].end = worker.move_stack;
    worker.ply_info[0].current_move = 0;
    worker.ply_info[1].in_check = InCheck(thread.pos);
  }
  int Move(const char *coord) {
    s_move list[256];
    s_move *end = GenLegalMoves(thread.pos, list, 1);
    for (s_move *p = list; p < end; p++)
      if (MoveText(p->move) == coord) return p->move;
    return 0;
  }
  std::vector<std::string> Picked(int tt_move, MovePicker::Mode mode) {
    MovePicker picker(thread, 1, tt_move, 0, mode);
    std::vector<std::string> out;
    for (int m; (m = picker.Next(false)) != 0;) out.push_back(MoveText(m));
    return out;
  }
};

TEST_F(SearchModernPicker, HandsOutEveryLegalMoveOnceInItsStages) {
  // White: Bxc6 trades, Qxd5 loses the queen to the e6 pawn, quiet moves
  // around; black to move is in check in the last case.
  const struct {
    const char *fen;
    const char *tt, *killer0, *killer1;  // "" for none
    std::vector<std::string> first;       // the moves that lead, in order
    const char *last;                     // the losing capture, "" for none
  } cases[] = {
      // Table move quiet, then the trade, then the killers.
      {"r3k3/8/2n1p3/1B1p4/8/8/3Q4/4K2R w K - 0 1", "h1h7", "e1g1", "d2d3",
       {"h1h7", "b5c6", "e1g1", "d2d3"}, "d2d5"},
      // Table move a capture, a killer that is the table move, a killer
      // that is no legal move here.
      {"r3k3/8/2n1p3/1B1p4/8/8/3Q4/4K2R w K - 0 1", "b5c6", "b5c6", "a1a2",
       {"b5c6"}, "d2d5"},
      // No table move: the trade, then both killers.
      {"r3k3/8/2n1p3/1B1p4/8/8/3Q4/4K2R w K - 0 1", "", "d2g5", "e1f1",
       {"b5c6", "d2g5", "e1f1"}, "d2d5"},
      // In check: every evasion, the table move first.
      {"4k3/8/8/1B6/8/8/8/4K3 b - - 0 1", "e8f7", "e8d8", "",
       {"e8f7"}, ""},
  };
  for (const auto &c : cases) {
    Node(c.fen);
    const int tt = *c.tt ? Move(c.tt) : 0;
    // A killer from another position may be no move here at all.
    auto killer = [&](const char *text) {
      return !*text ? 0 : Move(text) ? Move(text) : MoveWord(A1, A2, 0, 0, WR, 0);
    };
    thread.modern.stack[1].killers[0] = killer(c.killer0);
    thread.modern.stack[1].killers[1] = killer(c.killer1);
    const std::vector<std::string> picked = Picked(tt, MovePicker::MAIN);

    s_move list[256];
    s_move *end = GenLegalMoves(thread.pos, list, 1);
    std::multiset<std::string> legal, got(picked.begin(), picked.end());
    for (s_move *p = list; p < end; p++) legal.insert(MoveText(p->move));
    EXPECT_EQ(got, legal) << c.fen << " tt " << c.tt;
    ASSERT_GE(picked.size(), c.first.size()) << c.fen;
    for (size_t i = 0; i < c.first.size(); i++)
      EXPECT_EQ(picked[i], c.first[i]) << c.fen << " tt " << c.tt << " #" << i;
    if (*c.last) {
      EXPECT_EQ(picked.back(), c.last) << c.fen;
    }
  }
}

TEST_F(SearchModernPicker, QuiescenceHandsOutTheCapturesThatDoNotLose) {
  Node("r3k3/8/2n1p3/1B1p4/8/8/3Q4/4K2R w K - 0 1");
  EXPECT_EQ(Picked(0, MovePicker::QUIESCE), std::vector<std::string>{"b5c6"});
  // In check quiescence has every evasion.
  Node("4k3/8/8/1B6/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(Picked(0, MovePicker::QUIESCE).size(), 4u);
}

TEST_F(SearchModernPicker, QuietLandsSafeOnlyWhereNoManOfTheOtherSideAttacks) {
  const struct {
    const char *fen, *move;
    bool safe;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a5", true},
      // A queen along the rank, a pawn, the king.
      {"4k3/8/8/3q4/8/8/8/R3K3 w - - 0 1", "a1a5", false},
      {"4k3/8/8/3p4/8/8/8/2R1K3 w - - 0 1", "c1c4", false},
      {"8/8/8/8/3k4/8/8/2R1K3 w - - 0 1", "c1c5", false},
      // The rook behind the mover sees its to-square once it has left;
      // not a square off that line.
      {"6k1/8/8/8/4R3/8/4r3/K7 w - - 0 1", "e4e6", false},
      {"6k1/8/8/8/4R3/8/4r3/K7 w - - 0 1", "e4a4", true},
  };
  for (const auto &c : cases) {
    Node(c.fen);
    MovePicker picker(thread, 1, 0, 0, MovePicker::MAIN);
    const int m = Move(c.move);
    ASSERT_NE(m, 0) << c.fen << " " << c.move;
    EXPECT_EQ(picker.QuietLandsSafe(m), c.safe) << c.fen << " " << c.move;
    if (c.safe) {
      EXPECT_EQ(SEE(thread.pos, m), 0) << c.fen << " " << c.move;
    }
  }
}

// Whether a node has a move at all, with and without a table move: a
// single legal capture that is the table move, and a stalemate (reached by
// Black's Qg3) with a table move from another position.
TEST_F(SearchModernPicker, TellsWhetherTheNodeHasAMove) {
  const int stray_king = MoveWord(H1, H2, 0, 0, WK, 0);
  const int stray_rook = MoveWord(A1, A2, 0, 0, WR, 0);
  constexpr const char *ONLY_CAPTURE = "7k/8/8/8/8/pp6/P2n4/K7 w - - 0 1";
  constexpr const char *BEFORE_STALEMATE = "8/8/8/8/6q1/8/5k2/7K b - - 0 1";
  const struct {
    const char *fen, *then;  // a move made first, "" for none
    const char *tt;          // a legal move, "" for none
    int stray;               // else a word that is no move here, or 0
    std::vector<std::string> moves;
  } cases[] = {
      {ONLY_CAPTURE, "", "a2b3", 0, {"a2b3"}},
      {ONLY_CAPTURE, "", "", 0, {"a2b3"}},
      {ONLY_CAPTURE, "", "", stray_rook, {"a2b3"}},
      {BEFORE_STALEMATE, "g4g3", "", 0, {}},
      {BEFORE_STALEMATE, "g4g3", "", stray_king, {}},
      {BEFORE_STALEMATE, "g4g3", "", stray_rook, {}},
  };
  for (const auto &c : cases) {
    Node(c.fen);
    if (*c.then) {
      // The node one ply on: the move made at ply 0.
      DoMove(thread.pos, Move(c.then), 0);
      worker.ply_info[1].in_check = InCheck(thread.pos);
    }
    const int tt = *c.tt ? Move(c.tt) : c.stray;
    SCOPED_TRACE(std::string(c.fen) + " " + c.then + " " + MoveText(tt));
    {
      MovePicker picker(thread, 1, tt, 0, MovePicker::MAIN);
      EXPECT_EQ(picker.NoMoves(), c.moves.empty());
    }
    EXPECT_EQ(Picked(tt, MovePicker::MAIN), c.moves);
  }
}

}  // namespace
