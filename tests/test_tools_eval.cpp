// The karvo-eval program, run as a user would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ToolRun {
  std::vector<std::string> lines;
  int status = -1;
};

ToolRun EvalTool(const std::string &args) {
  const std::string cmd =
      std::string("'") + KARVO_TOOLS_DIR + "/karvo-eval' " + args + " 2>&1";
  ToolRun r;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::string out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  return r;
}

// The number at the end of a group line.
int Value(const std::string &line) {
  return std::stoi(line.substr(line.find_last_of(' ') + 1));
}

TEST(ToolsEval, PrintsGroupsThenTheScore) {
  const ToolRun r =
      EvalTool("'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1'");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.lines.size(), 11u);
  EXPECT_EQ(r.lines.back(), "6");
  EXPECT_EQ(r.lines[0].rfind("material", 0), 0u);
  EXPECT_EQ(r.lines[5].rfind("king safety", 0), 0u);
  EXPECT_EQ(r.lines[9].rfind("side to move", 0), 0u);
  // White's view: Black to move gets -6 for the side to move.
  EXPECT_EQ(Value(r.lines[9]), -6);
  int sum = 0;
  for (size_t i = 0; i + 1 < r.lines.size(); i++) sum += Value(r.lines[i]);
  EXPECT_EQ(sum, -6);
}

TEST(ToolsEval, LateEndingShowsTheMatingCorrection) {
  // Split into fields; a lone bishop cannot mate, so the score is 0.
  const ToolRun r = EvalTool("8/8/8/4k3/8/8/8/KB6 w - - 0 1");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.lines.size(), 11u);
  EXPECT_EQ(r.lines[5].rfind("ending king", 0), 0u);
  EXPECT_EQ(r.lines.back(), "0");
  int sum = 0;
  for (size_t i = 0; i + 1 < r.lines.size(); i++) sum += Value(r.lines[i]);
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(Value(r.lines[7]), -Value(r.lines[0]) - Value(r.lines[5]));
}

// The network's score beside the classic one, and as a board what each
// man adds to it: the network built in counts material.
TEST(ToolsEval, NetworkScoreAndWhatEachManAdds) {
  const ToolRun r = EvalTool("--squares '4k3/8/8/8/8/8/8/3QK3 b - - 0 1'");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.lines.size(), 21u);
  EXPECT_EQ(r.lines[11].rfind("classic", 0), 0u);
  EXPECT_EQ(Value(r.lines[11]), std::stoi(r.lines[10]));
  EXPECT_EQ(r.lines[12].rfind("network", 0), 0u);
  // Black to move a queen down, from its view.
  const int network = Value(r.lines[12]);
  EXPECT_GE(network, -1500);
  EXPECT_LE(network, -700);
  // Rank 1 from a1: the queen on d1 adds about the whole score (the bare
  // kings are level), White's view.
  std::istringstream rank1(r.lines[20]);
  std::vector<std::string> fields;
  for (std::string f; rank1 >> f;) fields.push_back(f);
  ASSERT_EQ(fields.size(), 8u);
  EXPECT_EQ(fields[0], ".");
  EXPECT_NEAR(std::stoi(fields[3]), -network, 60);
}

TEST(ToolsEval, RejectedFenGivesTheReason) {
  const ToolRun r = EvalTool("'8/8/8/8/8/8/8/KK5k w - - 0 1'");
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], "Each side must have exactly one king");
}

TEST(ToolsEval, MissingFenIsAUsageError) {
  const ToolRun r = EvalTool("");
  EXPECT_EQ(r.status, 2);
}

}  // namespace
