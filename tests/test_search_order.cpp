// Move ordering: list utilities, history and killers, and the staged picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "position/movegen.h"
#include "position/setup.h"
#include "search/core/order.h"
#include "search/core/tt.h"

namespace {

int Sq(const char *s) { return (s[0] - 'a') + (s[1] - '1') * 8; }

std::vector<int> Scores(const std::vector<s_move> &list) {
  std::vector<int> out;
  for (const s_move &e : list) out.push_back(e.score);
  return out;
}

std::vector<s_move> Listed(std::initializer_list<int> scores) {
  std::vector<s_move> list;
  int id = 1;
  for (int s : scores) list.push_back({id++, s});
  return list;
}

TEST(SearchOrderSortMoves, PassLimitAndStability) {
  struct Case {
    std::vector<int> in;
    int passes;
    std::vector<int> out;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, 3, {5, 4, 3, 1, 2}},
      {{1, 2, 3, 4, 5}, 0, {5, 4, 3, 2, 1}},
      {{3, 1, 4, 1, 5, 9, 2, 6}, 0, {9, 6, 5, 4, 3, 2, 1, 1}},
      {{5, 4, 3, 2, 1}, 1, {5, 4, 3, 2, 1}},
      {{2, 1, 3}, 1, {3, 2, 1}},
      {{7}, 0, {7}},
      {{}, 0, {}},
  };
  for (const Case &c : cases) {
    std::vector<s_move> list;
    for (int s : c.in) list.push_back({s, s});
    SortMoves(list.data(), list.data() + list.size(), c.passes);
    EXPECT_EQ(Scores(list), c.out);
  }
}

TEST(SearchOrderSortMoves, EqualScoresKeepTheirOrder) {
  std::vector<s_move> list = Listed({0, 5, 0, 5, 0, 7});
  SortMoves(list.data(), list.data() + list.size(), 0);
  std::vector<int> ids;
  for (const s_move &e : list) ids.push_back(e.move);
  EXPECT_EQ(ids, (std::vector<int>{6, 2, 4, 1, 3, 5}));
}

// Bubble passes by swaps of neighbours, from the end toward the front.
std::vector<s_move> Bubbled(std::vector<s_move> list, int passes) {
  for (size_t first = 0; passes-- > 0 && first + 1 < list.size(); first++)
    for (size_t i = list.size() - 1; i > first; i--)
      if (list[i].score > list[i - 1].score) std::swap(list[i], list[i - 1]);
  return list;
}

TEST(SearchOrderSortMoves, PassesMatchSwapsOfNeighbours) {
  std::mt19937 rng(7);
  const int ranges[] = {2, 5, 1000};
  for (int trial = 0; trial < 5000; trial++) {
    const int n = int(rng() % 40);
    const int passes = 1 + int(rng() % 20);
    const int range = ranges[rng() % 3];
    std::vector<s_move> list;
    for (int i = 0; i < n; i++) list.push_back({i, int(rng() % range) - 1});
    const std::vector<s_move> want = Bubbled(list, passes);
    SortMoves(list.data(), list.data() + list.size(), passes);
    std::vector<int> got_ids, want_ids;
    for (const s_move &e : list) got_ids.push_back(e.move);
    for (const s_move &e : want) want_ids.push_back(e.move);
    ASSERT_EQ(got_ids, want_ids) << "n " << n << " passes " << passes;
  }
}

TEST(SearchOrderMoveToFront, ShiftsTheEntriesBefore) {
  std::vector<s_move> list = Listed({10, 20, 30, 40});
  MoveToFront(list.data(), list.data() + 2);
  std::vector<int> ids;
  for (const s_move &e : list) ids.push_back(e.move);
  EXPECT_EQ(ids, (std::vector<int>{3, 1, 2, 4}));
  MoveToFront(list.data(), list.data());
  EXPECT_EQ(list[0].move, 3);
  EXPECT_EQ(list[0].score, 30);
}

class SearchOrderHistory : public EngineTest {};

TEST_F(SearchOrderHistory, CreditIsDepthSquaredOverOnePly) {
  struct Case {
    int depth, credit;
  };
  const Case cases[] = {{11, 0}, {12, 1}, {24, 4}, {36, 9}, {0, 0}, {60, 25}};
  int move = MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL);
  for (const Case &c : cases) {
    ClearHistory(worker);
    thread.pos.stm = WHITE;
    UpdateHistory(thread, move, 3, c.depth);
    EXPECT_EQ(worker.history[0][move & 4095], c.credit) << "depth " << c.depth;
    EXPECT_EQ(worker.history_max, c.credit);
    EXPECT_EQ(worker.history[1][move & 4095], 0);
  }
}

TEST_F(SearchOrderHistory, CountersStopAtTheLimit) {
  ClearHistory(worker);
  thread.pos.stm = WHITE;
  int move = MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL);
  worker.history[0][move & 4095] = (1 << 30) - 3;
  worker.history_max = (1 << 30) - 3;
  UpdateHistory(thread, move, 1, 36);
  UpdateHistory(thread, move, 1, 36);
  EXPECT_EQ(worker.history[0][move & 4095], 1 << 30);
  EXPECT_EQ(worker.history_max, 1 << 30);
}

TEST_F(SearchOrderHistory, SideAndKillers) {
  ClearHistory(worker);
  int a = MoveWord(G8, F6, 0, 0, BN, KIND_NORMAL);
  int b = MoveWord(B8, C6, 0, 0, BN, KIND_NORMAL);
  thread.pos.stm = BLACK;
  UpdateHistory(thread, a, 4, 24);
  UpdateHistory(thread, a, 4, 24);
  EXPECT_EQ(worker.history[1][a & 4095], 8);
  EXPECT_EQ(worker.history[0][a & 4095], 0);
  EXPECT_EQ(worker.history_max, 8);
  EXPECT_EQ(worker.ply_info[4].killer1, a);
  EXPECT_EQ(worker.ply_info[4].killer2, 0);
  UpdateHistory(thread, b, 4, 12);
  EXPECT_EQ(worker.ply_info[4].killer1, b);
  EXPECT_EQ(worker.ply_info[4].killer2, a);
  EXPECT_EQ(worker.history_max, 8);
  EXPECT_EQ(worker.ply_info[5].killer1, 0);
}

TEST_F(SearchOrderHistory, CapturesAndPromotionsAreNotCredited) {
  ClearHistory(worker);
  thread.pos.stm = WHITE;
  const int moves[] = {
      MoveWord(E4, D5, 0, BP, WP, KIND_NORMAL),
      MoveWord(A7, A8, 7, 0, WP, KIND_PROMO),
      MoveWord(A7, A8, 3, 0, WP, KIND_PROMO),
      MoveWord(E5, D6, 0, BP, WP, KIND_EP),
  };
  for (int m : moves) {
    UpdateHistory(thread, m, 2, 48);
    EXPECT_EQ(worker.history[0][m & 4095], 0);
    EXPECT_EQ(worker.ply_info[2].killer1, 0);
  }
  EXPECT_EQ(worker.history_max, 0);
}

TEST_F(SearchOrderHistory, AgingScalesAndClearsKillers) {
  ClearHistory(worker);
  worker.history[0][100] = 1000;
  worker.history[1][4095] = 255;
  worker.history[1][7] = 256;
  worker.history_max = 1000;
  for (int p = 0; p < 64; p++) {
    worker.ply_info[p].killer1 = 11;
    worker.ply_info[p].killer2 = 12;
    worker.ply_info[p].hash_move = 13;
  }
  worker.ply_info[64].killer1 = 21;
  AgeHistory(worker);
  EXPECT_EQ(worker.history[0][100], 3);
  EXPECT_EQ(worker.history[1][4095], 0);
  EXPECT_EQ(worker.history[1][7], 1);
  EXPECT_EQ(worker.history_max, 3);
  for (int p = 0; p < 64; p++) {
    EXPECT_EQ(worker.ply_info[p].killer1, 0);
    EXPECT_EQ(worker.ply_info[p].killer2, 0);
    EXPECT_EQ(worker.ply_info[p].hash_move, 0);
  }
  EXPECT_EQ(worker.ply_info[64].killer1, 21);

  worker.history[0][5] = 9;
  worker.ply_info[3].killer1 = 4;
  ClearHistory(worker);
  EXPECT_EQ(worker.history[0][5], 0);
  EXPECT_EQ(worker.history_max, 0);
  EXPECT_EQ(worker.ply_info[3].killer1, 0);
}

// Picker fixture: white pawn a4 takes the knight b5 (gain 200), the knight f3
// takes the defended knight e5 (exchange 0), the queen takes the defended
// pawn d6 (exchange loses).
constexpr const char *CAPTURES_FEN =
    "4k3/2p5/3p4/1n2n3/P7/5N2/8/3Q2K1 w - - 0 1";

class SearchOrder : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ClearHistory(worker);
  }

  // The game position of fen, copied to the thread the picker works for.
  bool SetUpBoard(const char *fen) {
    if (!engine.SetPosition(fen)) return false;
    thread.pos = pos;
    return true;
  }

  void Begin(int ply, int hash_move) {
    worker.ply_info[ply - 1].end = worker.move_stack + 40;
    worker.ply_info[ply].stage = STAGE_START;
    worker.ply_info[ply].in_check = 0;
    worker.ply_info[ply].hash_move = hash_move;
  }

  std::vector<int> Drain(int ply) {
    std::vector<int> out;
    for (int m; (m = NextMove(thread, ply)) != 0;) {
      out.push_back(m);
      if (out.size() > 300) break;
    }
    return out;
  }

  // Every legal move, as the generators give them.
  std::vector<int> Legal(int ply) {
    s_move buf[256];
    s_move *end = GenLegalMoves(thread.pos, buf, ply);
    std::vector<int> out;
    for (s_move *p = buf; p < end; p++) out.push_back(p->move);
    return out;
  }

  int Find(const std::vector<int> &moves, const char *from, const char *to) {
    for (int m : moves)
      if (From(m) == Sq(from) && To(m) == Sq(to)) return m;
    ADD_FAILURE() << "no move " << from << to;
    return 0;
  }

  static std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(SearchOrder, GoodCapturesThenQuietsWithLosingCapturesByHistory) {
  ASSERT_TRUE(SetUpBoard(CAPTURES_FEN));
  std::vector<int> legal = Legal(2);
  int pxn = Find(legal, "a4", "b5");
  int nxn = Find(legal, "f3", "e5");
  int qxp = Find(legal, "d1", "d6");
  int quiet = Find(legal, "g1", "h1");
  worker.history[0][quiet & 4095] = 7;
  worker.history[0][qxp & 4095] = 5;
  worker.history_max = 7;

  Begin(2, 0);
  EXPECT_EQ(NextMove(thread, 2), pxn);
  EXPECT_EQ(NextMove(thread, 2), nxn);
  EXPECT_EQ(worker.ply_info[2].stage, STAGE_GOOD_CAPTURES);
  EXPECT_EQ(worker.ply_info[2].end - worker.ply_info[1].end,
            3);  // quiets not generated yet
  EXPECT_EQ(NextMove(thread, 2), quiet);
  EXPECT_EQ(NextMove(thread, 2), qxp);
  std::vector<int> all = {pxn, nxn, quiet, qxp};
  std::vector<int> rest = Drain(2);
  all.insert(all.end(), rest.begin(), rest.end());
  EXPECT_EQ(Sorted(all), Sorted(legal));
  EXPECT_EQ(NextMove(thread, 2), 0);
}

TEST_F(SearchOrder, KillersLeadTheQuietMoves) {
  ASSERT_TRUE(SetUpBoard(CAPTURES_FEN));
  std::vector<int> legal = Legal(1);
  int k1 = Find(legal, "d1", "d2");
  int k2 = Find(legal, "g1", "h1");
  int h = Find(legal, "f3", "g5");
  worker.history[0][h & 4095] = 3;
  worker.history_max = 3;
  Begin(1, 0);
  worker.ply_info[1].killer1 = k1;
  worker.ply_info[1].killer2 = k2;
  std::vector<int> got = Drain(1);
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got[2], k1);
  EXPECT_EQ(got[3], k2);
  EXPECT_EQ(got[4], h);
  EXPECT_EQ(Sorted(got), Sorted(legal));
}

TEST_F(SearchOrder, HashMoveFirstAndNeverTwice) {
  ASSERT_TRUE(SetUpBoard(CAPTURES_FEN));
  std::vector<int> legal = Legal(1);
  // A good capture, a losing capture and a quiet move.
  const char *cases[][2] = {{"f3", "e5"}, {"d1", "d6"}, {"d1", "d3"}};
  for (auto &c : cases) {
    int hm = Find(legal, c[0], c[1]);
    Begin(1, hm);
    EXPECT_EQ(NextMove(thread, 1), hm) << c[1];
    // Nothing generated for the hash move itself.
    EXPECT_EQ(worker.ply_info[1].end, worker.ply_info[0].end);
    std::vector<int> got = Drain(1);
    got.push_back(hm);
    EXPECT_EQ(Sorted(got), Sorted(legal)) << c[1];
    EXPECT_EQ(worker.ply_info[1].hash_move, 0) << c[1];
  }
}

TEST_F(SearchOrder, HashMoveWithWrongFromSquareIsDropped) {
  ASSERT_TRUE(SetUpBoard(CAPTURES_FEN));
  std::vector<int> legal = Legal(1);
  int bogus = MoveWord(B1, C3, 0, 0, WN, KIND_NORMAL);  // b1 is empty
  Begin(1, bogus);
  std::vector<int> got = Drain(1);
  EXPECT_EQ(worker.ply_info[1].hash_move, 0);
  EXPECT_EQ(std::count(got.begin(), got.end(), bogus), 0);
  EXPECT_EQ(Sorted(got), Sorted(legal));
}

TEST_F(SearchOrder, StartPositionHandsOutEveryMoveOnce) {
  ASSERT_TRUE(SetUpBoard(START_FEN));
  std::vector<int> legal = Legal(1);
  Begin(1, 0);
  std::vector<int> got = Drain(1);
  EXPECT_EQ(got.size(), 20u);
  EXPECT_EQ(Sorted(got), Sorted(legal));
}

TEST_F(SearchOrder, EvasionsHashThenCapturesAndKillersReversedThenTheRest) {
  // Rook e8 checks the king e1; Nxe8 captures, Ne4 and Re4 block.
  ASSERT_TRUE(SetUpBoard("k3r3/8/5N2/8/1R6/8/8/4K3 w - - 0 1"));
  s_move *start = worker.move_stack + 40;
  s_move *end = GenEvasions(thread.pos, start, 1);
  std::vector<int> generated;
  for (s_move *p = start; p < end; p++) generated.push_back(p->move);
  int capture = Find(generated, "f6", "e8");
  int k1 = Find(generated, "e1", "d2");
  int k2 = Find(generated, "b4", "e4");
  int hm = Find(generated, "e1", "f1");

  // Specials in the order generated, the rest likewise.
  std::vector<int> special, rest;
  for (int m : generated) {
    if (m == hm) continue;
    if (m == capture || m == k1 || m == k2)
      special.push_back(m);
    else
      rest.push_back(m);
  }
  ASSERT_EQ(special.size(), 3u);
  std::vector<int> want = {hm};
  want.insert(want.end(), special.rbegin(), special.rend());
  want.insert(want.end(), rest.begin(), rest.end());

  worker.ply_info[0].end = start;
  worker.ply_info[1].end = end;
  worker.ply_info[1].stage = STAGE_START;
  worker.ply_info[1].in_check = 1;
  worker.ply_info[1].hash_move = hm;
  worker.ply_info[1].killer1 = k1;
  worker.ply_info[1].killer2 = k2;
  EXPECT_EQ(Drain(1), want);
}

TEST_F(SearchOrder, UnknownStageActsAsTheRest) {
  ASSERT_TRUE(SetUpBoard(START_FEN));
  s_move *start = worker.move_stack + 40;
  start[0] = {111, 0};
  start[1] = {222, 0};
  worker.ply_info[0].end = start;
  worker.ply_info[1].cur = start;
  worker.ply_info[1].end = start + 2;
  worker.ply_info[1].stage = 42;
  EXPECT_EQ(NextMove(thread, 1), 111);
  EXPECT_EQ(NextMove(thread, 1), 222);
  EXPECT_EQ(NextMove(thread, 1), 0);
}

}  // namespace
