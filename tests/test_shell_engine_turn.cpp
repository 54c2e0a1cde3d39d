// The engine's turn in both front ends: its move, the end of the game it
// causes, resignation, the mate announcement and input read after a search.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/transcript.h"

namespace {

// White to move; the black king on h7 is shut in by the white king on f7.
// Kf8 Kh8 Kf7 Kh7 brings the position back; from Kf7 with Kh8 the only
// black move is Kh7.
const std::string REPEAT_FEN = "8/5K1k/8/8/8/8/P7/8 w - - 0 1";
const std::string REPEAT_MOVES = "Kf8\nKh8\nKf7\nKh7\nKf8\nKh8\nKf7\n";

TEST(ShellEngineTurn, ProtocolThirdRepetitionByEngineMove) {
  Transcript t = RunKarvo(PROTOCOL + "post\nnopost\nsetboard " + REPEAT_FEN +
                          "\n" + REPEAT_MOVES + "go\nforce\ne2e4\nquit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t), "move h8h7\n1/2-1/2 {3 repetitions}\n");
}

TEST(ShellEngineTurn, ConsoleThirdRepetitionByEngineMove) {
  Transcript t = RunKarvo("1\n\nforce\nsetboard " + REPEAT_FEN + "\n" +
                          REPEAT_MOVES + "go\n\nquit\n");
  EXPECT_EQ(t.status, 0);
  std::string rest = ConsoleReplies(t);
  size_t line = rest.find("\nThinking ... ");
  ASSERT_NE(line, std::string::npos) << rest;
  std::string after = MaskPattern(rest.substr(line), "[0-9]+ sec", "# sec");
  EXPECT_EQ(after.rfind("\nThinking ... # sec\n4 . . . Kh7\n  +---", 0), 0u)
      << after;
  EXPECT_NE(rest.find("\nGame over\n1/2-1/2 {3 repetitions}\nPress \"Enter\": "
                      "\n  +---+---+---+---+---+---+---+---+\n8 | r | n |"),
            std::string::npos)
      << rest;
}

TEST(ShellEngineTurn, EngineAnswersAfterNewAndLinesWaitForTheSearch) {
  // Both lines arrive at once: "ping" is answered after the engine's move.
  Transcript t = RunKarvo(PROTOCOL + "new\nsd 3\ne2e4\nping 5\nquit\n");
  EXPECT_EQ(t.status, 0);
  std::string replies = ProtocolReplies(t);
  EXPECT_EQ(MaskPattern(replies, "move [a-h][1-8][a-h][1-8]", "move M"),
            "move M\npong 5\n")
      << replies;
}

TEST(ShellEngineTurn, EngineResignsWhenFarBehind) {
  // After "go" Black, a queen down with nothing to hope for, plays and
  // resigns.
  Transcript t = RunKarvo(PROTOCOL +
                          "setboard 4k3/8/8/8/8/8/3Q4/4K3 b - - 0 1\n"
                          "nopost\nsd 4\ngo\nquit\n");
  std::string replies = ProtocolReplies(t);
  EXPECT_EQ(MaskPattern(replies, "move [a-h][1-8][a-h][1-8]", "move M"),
            "move M\n1-0 {Black resigns}\n")
      << replies;
}

TEST(ShellEngineTurn, EngineDoesNotResignWithEqualMaterial) {
  Transcript t = RunKarvo(PROTOCOL +
                          "setboard q3k3/8/8/8/8/8/3Q4/4K3 b - - 0 1\n"
                          "nopost\nsd 4\ngo\nquit\n");
  std::string replies = ProtocolReplies(t);
  EXPECT_EQ(replies.find("resigns"), std::string::npos) << replies;
  EXPECT_EQ(replies.rfind("move ", 0), 0u) << replies;
}

TEST(ShellEngineTurn, ConsoleAnnouncesMate) {
  // Kb6 (or Kc7) and mate next move.
  Transcript t = RunKarvo(
      "1\n\nsetboard k7/8/2K5/8/8/8/8/7R w - - 0 1\n"
      "sd 6\ngo\nquit\n");
  std::string rest = ConsoleReplies(t);
  EXPECT_NE(rest.find("\nMate in 1"), std::string::npos) << rest;
}

// A script from a file: the analysis answers "ping" at once and ends on
// "exit" without a move; the program goes on. The mate its first pass finds
// still gets its thinking line.
TEST(ShellEngineTurn, AnalysisAnswersPingAndEndsWithoutAMove) {
  Transcript t = RunKarvo(PROTOCOL +
                          "setboard k7/8/1K6/8/8/8/8/7R w - - 0 1\n"
                          "analyze\nping 1\nexit\nping 2\nquit\n");
  EXPECT_EQ(t.status, 0);
  std::string replies = ProtocolReplies(t);
  EXPECT_NE(replies.find("pong 1\n"), std::string::npos) << replies;
  EXPECT_EQ(replies.substr(replies.size() - 7), "pong 2\n") << replies;
  EXPECT_EQ(replies.find("move"), std::string::npos) << replies;
  EXPECT_EQ(replies.rfind("1 100001 ", 0), 0u) << replies;
  EXPECT_NE(replies.find(" Rh8#\n"), std::string::npos) << replies;
}

// The protocol's mate scores, 100000 + N for a mate in N, with no text in
// the line; the mate in one the first pass finds has its line too.
TEST(ShellEngineTurn, ProtocolMateScores) {
  Transcript one = RunKarvo(PROTOCOL +
                            "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\n"
                            "post\ngo\nquit\n");
  std::string replies = ProtocolReplies(one);
  EXPECT_EQ(replies.rfind("1 100001 ", 0), 0u) << replies;
  EXPECT_NE(replies.find(" Ra8#\nmove a1a8\n"), std::string::npos) << replies;
  Transcript two = RunKarvo(
      PROTOCOL +
      "setboard r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1\n"
      "post\nsd 4\ngo\nquit\n");
  replies = ProtocolReplies(two);
  EXPECT_EQ(replies.rfind("4 100002 ", 0), 0u) << replies;
  EXPECT_NE(replies.find(" Qd8+ Bxd8 Re8\nmove d5d8\n"), std::string::npos)
      << replies;
  EXPECT_EQ(replies.find("mate found"), std::string::npos) << replies;
}

// Outside analysis "exit" never makes the protocol's engine move.
TEST(ShellEngineTurn, ExitOutsideAnalysisPlaysNoMove) {
  Transcript t =
      RunKarvo(PROTOCOL + "nopost\nsd 2\nforce\ne2e4\nexit\ne7e5\nquit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t), "");
}

TEST(ShellEngineTurn, ConsoleAnalyzeStopsOnExitWithoutAMove) {
  Transcript t = RunKarvo(
      "1\n\nsetboard k7/8/1K6/8/8/8/8/7R w - - 0 1\n"
      "analyze\nexit\nquit\n");
  EXPECT_EQ(t.status, 0);
  std::string rest = ConsoleReplies(t);
  EXPECT_EQ(rest.find("\n1 Rh8#"), std::string::npos) << rest;
  EXPECT_EQ(rest.substr(rest.size() - 3), "\n1 ") << rest;
}

TEST(ShellEngineTurn, ConsoleEngineAnswersEveryMove) {
  Transcript t = RunKarvo("1\n\nsd 2\ne4\nquit\n");
  std::string rest = ConsoleReplies(t);
  // The board after e4, "Thinking ... ", the reply and the board after it.
  size_t thinking = rest.find("\nThinking ... ");
  ASSERT_NE(thinking, std::string::npos) << rest;
  std::string after = MaskPattern(rest.substr(thinking),
                                  "\n1 \\. \\. \\. [^\n]+\n", "\n1 . . . M\n");
  EXPECT_EQ(MaskNumbers(after.substr(0, 40))
                .rfind("\nThinking ... # sec\n# . . . M\n  +---", 0),
            0u)
      << after;
  EXPECT_EQ(rest.substr(rest.size() - 3), "\n2 ");
}

// Lines sent in one write with the "go" before them, all waiting in a pipe
// when the search begins, are heard as they would be during it: a line
// that ends the search ends it at once, without a move.
struct QueuedCase {
  const char *name;
  std::string input;
  std::string marker;  // the replies compared follow it
  std::string replies;
};

void PrintTo(const QueuedCase &c, std::ostream *os) { *os << c.name; }

const std::string MIDDLE_GAME =
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8";

class ShellEngineTurnQueued : public testing::TestWithParam<QueuedCase> {};

TEST_P(ShellEngineTurnQueued, StopsTheSearchWithoutAMove) {
  TranscriptRun run;
  run.input = GetParam().input;
  run.pipe_input = true;
  Transcript t = RunTranscript(run);
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(OutputAfter(t, GetParam().marker), GetParam().replies);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShellEngineTurnQueued,
    testing::Values(
        QueuedCase{"Force",
                   PROTOCOL + "setboard " + MIDDLE_GAME +
                       "\nst 5\ngo\nforce\nping 1\nquit\n",
                   "feature done=1\n", "pong 1\n"},
        QueuedCase{"New",
                   PROTOCOL + "setboard " + MIDDLE_GAME +
                       "\nst 5\ngo\nnew\nping 1\nquit\n",
                   "feature done=1\n", "pong 1\n"},
        QueuedCase{"Result",
                   PROTOCOL + "setboard " + MIDDLE_GAME +
                       "\nst 5\ngo\nresult 1-0 {x}\nping 1\nquit\n",
                   "feature done=1\n", "pong 1\n"},
        QueuedCase{"Quit",
                   PROTOCOL + "setboard " + MIDDLE_GAME + "\nst 5\ngo\nquit\n",
                   "feature done=1\n", ""},
        // The console: the prompts of "force" and "quit" follow at once.
        QueuedCase{"Console",
                   "1\n\nsetboard " + MIDDLE_GAME + "\nst 5\ngo\nforce\nquit\n",
                   "\nThinking ... ", "\n8 \n8 "}),
    [](const testing::TestParamInfo<QueuedCase> &info) {
      return std::string(info.param.name);
    });

// UCI: "stop" or "quit" waiting behind "go" ends a long search at once
// with its bestmove (a deaf engine would run into the time limit).
TEST(ShellEngineTurn, UciStopWaitingBehindGoEndsTheSearch) {
  for (const char *line : {"stop\nquit\n", "quit\n"}) {
    TranscriptRun run;
    run.input = std::string("uci\nposition fen ") + MIDDLE_GAME +
                "\ngo movetime 100000\n" + line;
    run.pipe_input = true;
    run.time_limit_s = 20;
    Transcript t = RunTranscript(run);
    EXPECT_EQ(t.status, 0) << line;
    EXPECT_TRUE(std::regex_search(
        t.out, std::regex("\nbestmove [a-h][1-8][a-h][1-8]( ponder "
                          "[a-h][1-8][a-h][1-8])?\n$")))
        << t.out;
  }
}

TEST(ShellEngineTurn, BenchWaitsForEnterKeepsTheGameAndLeavesTwoSecondsAMove) {
  // The game in progress outlives the bench: e7e5 still fits.
  Transcript t = RunKarvo(
      PROTOCOL + "e2e4\nst 9\nbench\n\ne7e5\nnew\nsd 1\ngo\nquit\n", "log 1\n");
  EXPECT_EQ(t.status, 0);
  std::string replies = ProtocolReplies(t);
  // The empty line went to the Press-Enter prompt, not to the move parser.
  EXPECT_EQ(replies.find("Error"), std::string::npos) << replies;
  EXPECT_NE(replies.find("Press \"Enter\": \n"), std::string::npos);
  EXPECT_NE(t.log.find("tm mode=2 remain=0 allow=150 abort=450"),
            std::string::npos)
      << t.log;
}

}  // namespace
