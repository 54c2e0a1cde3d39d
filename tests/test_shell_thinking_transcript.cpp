// Thinking output of the real program, protocol and console.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "transcript.h"

namespace {

// The real program: thinking lines come from the fourth iteration on,
// before the move.
TEST(ShellThinkingTranscript, ProtocolLinesWhileTheEngineThinks) {
  TranscriptRun run;
  run.input =
      "xboard\nprotover 2\nst 60\nsd 6\npost\n"
      "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 "
      "3\n"
      "go\nquit\n";
  Transcript t = RunTranscript(run);
  EXPECT_EQ(t.status, 0);
  std::string masked =
      MaskPattern(t.out, R"((\n\d+ -?\d+) \d+ \d+ )", "$1 TIME NODES ");
  std::smatch m;
  std::regex line(R"(\n(\d+) -?\d+ TIME NODES [A-Za-z][^\n]*)");
  std::vector<int> depths;
  for (auto it = std::sregex_iterator(masked.begin(), masked.end(), line);
       it != std::sregex_iterator(); ++it)
    depths.push_back(std::stoi((*it)[1]));
  ASSERT_FALSE(depths.empty()) << t.out;
  EXPECT_EQ(depths.front(), 4) << t.out;
  EXPECT_EQ(depths.back(), 6) << t.out;
  size_t last_line = masked.rfind(" TIME NODES ");
  size_t move = masked.find("\nmove ");
  ASSERT_NE(move, std::string::npos) << t.out;
  EXPECT_LT(last_line, move);
  EXPECT_TRUE(
      std::regex_search(masked, std::regex(R"(\nmove [a-h][1-8][a-h][1-8]\n)")))
      << t.out;
}

TEST(ShellThinkingTranscript, ConsoleRowsAreLogged) {
  TranscriptRun run;
  run.input = "1\n\nst 60\nsd 5\npost\ne4\nquit\n";
  run.ini = "log 1\n";
  Transcript t = RunTranscript(run);
  EXPECT_EQ(t.status, 0);
  std::regex row(R"(\n [45] +-?\d+ [ \d]{4}[\dkm] [A-Za-z][^\n]*)");
  EXPECT_TRUE(std::regex_search(t.out, row)) << t.out;
  EXPECT_TRUE(std::regex_search(t.log, row)) << t.log;
}

// The console's analysis with multipv 2: two rows a depth, best first,
// each with a move of its own.
TEST(ShellThinkingTranscript, ConsoleAnalysisShowsEachLine) {
  TranscriptRun run;
  run.input = "1\n\nmultipv 2\nsd 5\nanalyze\n";
  Transcript t = RunTranscript(run);
  std::regex row(R"(\n ?(\d+) +(-?\d+) [ \d]{4}[\dkm] ([A-Za-z][^ \n]*))");
  std::map<int, std::vector<std::pair<int, std::string>>> by_depth;
  for (auto it = std::sregex_iterator(t.out.begin(), t.out.end(), row);
       it != std::sregex_iterator(); ++it)
    by_depth[std::stoi((*it)[1])].push_back({std::stoi((*it)[2]), (*it)[3]});
  // The end of input ends the analysis: at least depth 4 is shown.
  ASSERT_FALSE(by_depth.empty()) << t.out;
  for (const auto &[depth, rows] : by_depth) {
    ASSERT_EQ(rows.size(), 2u) << depth << t.out;
    EXPECT_GE(rows[0].first, rows[1].first) << t.out;
    EXPECT_NE(rows[0].second, rows[1].second) << t.out;
  }
}

// Pondering after its move Ke4, the engine's lines go from the interface's
// board: the reply it expects first, as a plain move, then its own line.
// The searches are too small to hear the next line before they end.
TEST(ShellThinkingTranscript, PonderLinesStartWithTheExpectedReply) {
  Transcript t =
      RunKarvo(PROTOCOL +
               "hard\npost\nsd 5\nsetboard 8/8/4k3/8/8/3K4/4P3/8 w - "
               "- 0 1\ngo\nquit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(MaskPattern(ProtocolReplies(t), R"((^|\n)(\d+ -?\d+) \d+ \d+ )",
                        "$1$2 # # "),
            "4 628 # # Ke4 Kf6 Kf4 Ke6\n"
            "5 641 # # Ke4 Kf6 Kd5 Kf5 e4 Kf4\n"
            "move d3e4\n"
            "4 626 # # Kf6 Kd5 Kf5 e3 Kg4\n"
            "4 631 # # Kf6 Kf4 Ke6 Kg5 Ke5\n"
            "5 638 # # Kf6 Kf4 Ke6 Kg5 Ke5 e3\n");
}

// A front end's thinking lines, the counts in them masked.
struct LinesCase {
  const char *name;
  std::string input;
  const char *line;    // how a thinking line starts
  const char *counts;  // its counts (time, nodes...), masked as "#"
};

void PrintTo(const LinesCase &c, std::ostream *os) { *os << c.name; }

class ShellThinkingTranscriptRepeat : public testing::TestWithParam<LinesCase> {
};

// The end of an iteration that only adds to the counts of the line just
// shown prints no second copy of it: no line repeats the one before.
TEST_P(ShellThinkingTranscriptRepeat, NoLineRepeatsTheOneBefore) {
  const LinesCase &c = GetParam();
  Transcript t = RunKarvo(c.input);
  EXPECT_EQ(t.status, 0);
  std::vector<std::string> lines;
  std::regex line(std::string("(^|\n)(") + c.line + "[^\n]*)");
  for (auto it = std::sregex_iterator(t.out.begin(), t.out.end(), line);
       it != std::sregex_iterator(); ++it)
    lines.push_back(MaskPattern((*it)[2], c.counts, "$1#"));
  ASSERT_GE(lines.size(), 3u) << t.out;
  for (size_t i = 1; i < lines.size(); i++)
    EXPECT_NE(lines[i], lines[i - 1]) << t.out;
}

const std::string OPEN_GAME =
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

INSTANTIATE_TEST_SUITE_P(
    FrontEnds, ShellThinkingTranscriptRepeat,
    testing::Values(
        LinesCase{"Uci",
                  "uci\nposition fen " + OPEN_GAME + "\ngo depth 7\nquit\n",
                  "info depth ", "((?:seldepth|nodes|nps|hashfull|time) )\\d+"},
        LinesCase{
            "Xboard",
            PROTOCOL + "post\nsd 7\nsetboard " + OPEN_GAME + "\ngo\nquit\n",
            "\\d+ -?\\d+ \\d+ \\d+ ", "^(\\d+ -?\\d+ )\\d+ \\d+"},
        LinesCase{"Console",
                  "1\n\npost\nsd 7\nsetboard " + OPEN_GAME + "\ngo\nquit\n",
                  " ?\\d+ +-?M?\\d+ [ \\d]{4}[\\dkm] ",
                  "^( ?\\d+ +-?M?\\d+ )[ \\d]{4}[\\dkm]"}),
    [](const testing::TestParamInfo<LinesCase> &info) {
      return std::string(info.param.name);
    });

}  // namespace
