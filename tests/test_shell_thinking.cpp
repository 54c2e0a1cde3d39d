// Thinking output: the protocol's thinking line and the console's rows.
#include <string>

#include "base/io.h"
#include "shell_fixture.h"
#include "test_search_fixture.h"

namespace {

using search_test::StdoutCapture;

TEST(ShellThinkingNodeField, CompactCountInFiveCharacters) {
  const struct {
    uint64_t nodes;
    const char *field;
  } cases[] = {
      {0, "    0"},
      {99999, "99999"},
      {100000, " 100k"},
      {100499, " 100k"},
      {100500, " 101k"},
      {9999499, "9999k"},
      {9999500, "  10m"},
      {123456789, " 123m"},
      {4294967295u, "4295m"},
      {4294967296ull + 1000000, "4296m"},
      {123456789012ull, "123457m"},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(NodeField(c.nodes), c.field) << c.nodes;
}

class ShellThinking : public SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.SetPosition(START_FEN));
    engine.clock_source = search_test::FixedNow;
    search_test::fixed_now = 5000;
    ClockSec(session, 2);
    AllocateTime(thread, ClockLimits(session));
    search_test::fixed_now += 1250;
    post_level = 3;
    worker.iteration_depth = 4;
    worker.nodes = 1234;
    worker.search_score = 0;
    Line({"g1f3", "g8f6", "f3g1"});
  }
  // The root move written as coordinates, e.g. "e2e4".
  int RootMove(const std::string &coord) {
    for (int i = 0; i < game.root_count; i++)
      if (coord == MoveToCoord(pos, game.root_moves[i].move))
        return game.root_moves[i].move;
    ADD_FAILURE() << "no root move " << coord;
    return 0;
  }
  // pv[0] with the moves in coordinates: the first from the root list, the
  // rest made up of knight moves from either side's home squares.
  void Line(std::initializer_list<const char *> moves) {
    int i = 0;
    for (const char *m : moves) {
      std::string c = m;
      int from = (c[0] - 'a') + 8 * (c[1] - '1');
      int to = (c[2] - 'a') + 8 * (c[3] - '1');
      worker.pv[0][i] =
          i == 0 ? RootMove(c)
                 : MoveWord(from, to, 0, 0, (i % 2) ? BN : WN, KIND_NORMAL);
      i++;
    }
    worker.pv_length[0] = i;
  }
  std::string Show(int score, int flag) {
    StdoutCapture capture;
    const SearchReport r = {SearchReport::NEW_BEST,
                            worker.iteration_depth,
                            score,
                            flag,
                            worker.search_score,
                            worker.pv[0],
                            worker.pv_length[0],
                            0,
                            worker.nodes,
                            ElapsedMs(engine),
                            0};
    if (Posted(session, r)) PrintThinking(session, r);
    return capture.Stop();
  }
};

TEST_F(ShellThinking, ProtocolLine) {
  io.xboard_mode = 1;
  EXPECT_EQ(Show(25, 0), "4 25 125 1234 Nf3 Nf6 Ng1\n");
  EXPECT_EQ(Show(-40, 1), "4 -40 125 1234 Nf3! Nf6 Ng1\n");
  EXPECT_EQ(Show(-40, -1), "4 -40 125 1234 Nf3? Nf6 Ng1\n");
  // Past 2^31 and 2^32 the count goes on.
  worker.nodes = (uint64_t(1) << 31) + 5;
  EXPECT_EQ(Show(25, 0), "4 25 125 2147483653 Nf3 Nf6 Ng1\n");
  worker.nodes = (uint64_t(1) << 32) + 1234;
  EXPECT_EQ(Show(25, 0), "4 25 125 4294968530 Nf3 Nf6 Ng1\n");
}

// The protocol's mate scores: 100000 + N for a mate in N moves, negative
// for being mated; no text inside the line.
TEST_F(ShellThinking, ProtocolMateScores) {
  io.xboard_mode = 1;
  EXPECT_EQ(Show(30999 - 2, 0), "4 100002 125 1234 Nf3 Nf6 Ng1\n");
  EXPECT_EQ(Show(30999 - 0, 0), "4 100001 125 1234 Nf3 Nf6 Ng1\n");
  EXPECT_EQ(Show(-(30999 - 1), 0), "4 -100001 125 1234 Nf3 Nf6 Ng1\n");
  EXPECT_EQ(Show(-(30999 - 3), 0), "4 -100002 125 1234 Nf3 Nf6 Ng1\n");
  EXPECT_EQ(Show(29999, 0), "4 29999 125 1234 Nf3 Nf6 Ng1\n");
  worker.search_score = 30999 - 4;  // a mate in 3 found by the last iteration
  EXPECT_EQ(Show(30999 - 4, 0), "4 100003 125 1234 Nf3 Nf6 Ng1\n");
}

// While pondering, the protocol line starts with the move pondered on.
TEST_F(ShellThinking, ProtocolPonderLine) {
  io.xboard_mode = 1;
  StdoutCapture capture;
  const SearchReport r = {
      SearchReport::NEW_BEST, 4, 25,   0,    0, worker.pv[0],
      worker.pv_length[0],    0, 1234, 1250, 0};
  PrintThinking(session, r, "e5");
  EXPECT_EQ(capture.Stop(), "4 25 125 1234 e5 Nf3 Nf6 Ng1\n");
}

TEST_F(ShellThinking, PrintsOnlyBeyondThePostLevel) {
  io.xboard_mode = 1;
  worker.iteration_depth = 3;
  EXPECT_EQ(Show(0, 0), "");
  post_level = 0;
  worker.iteration_depth = 30;
  EXPECT_EQ(Show(0, 0), "");
  post_level = 1;
  worker.iteration_depth = 2;
  EXPECT_NE(Show(0, 0), "");
}

TEST_F(ShellThinking, ConsoleRow) {
  io.xboard_mode = 0;
  EXPECT_EQ(Show(25, 0), "\n 4     25  1234 Nf3    Nf6   Ng1  ");
  EXPECT_EQ(Show(-7, 1), "\n 4     -7  1234 Nf3!   Nf6   Ng1  ");
  worker.nodes = 9999500;
  EXPECT_EQ(Show(30999 - 2, -1), "\n 4     M2   10m Nf3?   Nf6   Ng1  ");
  worker.nodes = 100000;
  EXPECT_EQ(Show(-(30999 - 1), 0), "\n 4    -M1  100k Nf3    Nf6   Ng1  ");
  worker.nodes = (uint64_t(1) << 32) + 1000000;
  EXPECT_EQ(Show(25, 0), "\n 4     25 4296m Nf3    Nf6   Ng1  ");
}

TEST_F(ShellThinking, ConsoleRowsWrapAfterNineMovesThenEight) {
  io.xboard_mode = 0;
  worker.iteration_depth = 12;
  Line({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1",
        "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6",
        "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"});
  std::string indent(22, ' ');
  EXPECT_EQ(Show(3, 0),
            "\n12      3  1234 Nf3   "
            " Nf6   Ng1   Ng8   Nf3   Nf6   Ng1   Ng8   Nf3  "
            "\n" +
                indent +
                " Nf6   Ng1   Ng8   Nf3   Nf6   Ng1   Ng8   Nf3  "
                "\n" +
                indent + " Nf6   Ng1   Ng8  ");
}

}  // namespace
