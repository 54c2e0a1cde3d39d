// The real program searching with several threads while lines arrive: each
// line heard during the search is answered once, whole and in order, and in
// a sanitizer build the program reports nothing (its first report would end
// it with status 66).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "live_process.h"
#include "uci_reader.h"

namespace {

const int SANITIZER_STATUS = 66;

// The caller's sanitizer options, then: stop at the first report.
std::vector<std::pair<std::string, std::string>> SanitizerEnv() {
  std::vector<std::pair<std::string, std::string>> env;
  for (const char *name : {"TSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char *old = getenv(name);
    env.push_back({name, std::string(old ? old : "") +
                             " halt_on_error=1 exitcode=" +
                             std::to_string(SANITIZER_STATUS)});
  }
  return env;
}

// The sanitizer report the program wrote to its standard error, cut to its
// first lines; "" when there is none.
std::string SanitizerReport(const LiveProcess &p) {
  std::string err = p.StdErr();
  size_t at = std::string::npos;
  for (const char *mark :
       {"WARNING: ThreadSanitizer", "ERROR: ThreadSanitizer",
        "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    at = std::min(at, err.find(mark));
  if (at == std::string::npos) return "";
  size_t end = at;
  for (int lines = 0; lines < 40 && end != std::string::npos; lines++)
    end = err.find('\n', end + 1);
  return err.substr(at,
                    end == std::string::npos ? std::string::npos : end - at);
}

// Ends the session: status 0 and no sanitizer report.
void ExpectCleanExit(LiveProcess &p, const std::string &last) {
  p.Write(last);
  int status = p.WaitExit(20000);
  std::string report = SanitizerReport(p);
  EXPECT_TRUE(report.empty()) << "the program's standard error:\n" << report;
  EXPECT_EQ(status, 0) << (status == SANITIZER_STATUS ? "stopped by a sanitizer"
                                                      : "exit status");
}

// Output lines, the last one only when it ended.
std::vector<std::string> EndedLines(const std::string &out) {
  std::vector<std::string> lines = OutputLines(out);
  if (!out.empty() && out.back() != '\n') lines.pop_back();
  return lines;
}

TEST(ShellLiveThreads, UciIsReadyDuringAFourThreadSearch) {
  // The classic and the modern search.
  for (const std::string kind : {"Classic", "Modern"}) {
    SCOPED_TRACE(kind);
    LiveProcess p(std::nullopt, {}, KARVO_BIN, SanitizerEnv());
    p.Write("uci\nsetoption name Threads value 4\nsetoption name Search value " +
            kind + "\nisready\n");
    ASSERT_TRUE(p.WaitFor("readyok\n", 20000))
        << p.Output() << SanitizerReport(p);
    size_t from = p.Output().find("readyok\n") + 8;
    p.Write("position startpos\ngo movetime 1000\n");
    LiveProcess::Sleep(200);
    p.Write("isready\n");
    LiveProcess::Sleep(300);
    p.Write("isready\n");
    bool ended = p.WaitFor("bestmove ", 30000, from) &&
                 p.WaitFor("\n", 5000, p.Output().find("bestmove ", from));
    p.Drain(200);
    ExpectCleanExit(p, "quit\n");
    ASSERT_TRUE(ended) << p.Output().substr(from);

    const std::string &out = p.Output();
    EXPECT_EQ(out.back(), '\n')
        << "unended last line: " << out.substr(out.rfind('\n') + 1);
    // From the answer to "uci" on (the banner before it is no UCI).
    size_t uci = out.find("id name ");
    ASSERT_NE(uci, std::string::npos) << out;
    for (const std::string &line : EndedLines(out.substr(uci)))
      EXPECT_EQ(UciLineProblem(line), "") << '"' << line << '"';

    // After the go: two readyok, both before the one bestmove.
    int ready = 0, best = 0, ready_after_best = 0;
    for (const std::string &line : EndedLines(out.substr(from))) {
      if (line == "readyok") {
        ready++;
        if (best) ready_after_best++;
      }
      if (line.rfind("bestmove", 0) == 0) best++;
    }
    EXPECT_EQ(ready, 2) << out.substr(from);
    EXPECT_EQ(best, 1) << out.substr(from);
    EXPECT_EQ(ready_after_best, 0) << "isready waited for the search:\n"
                                   << out.substr(from);
  }
}

// A fixed depth with four threads in the modern search: whichever thread
// completes that depth first, the last info line shows that depth and the
// line of the move played.
TEST(ShellLiveThreads, ModernFixedDepthEndsOnALineOfThatDepth) {
  LiveProcess p(std::nullopt, {}, KARVO_BIN, SanitizerEnv());
  p.Write(
      "uci\nsetoption name Threads value 4\nsetoption name Search value "
      "Modern\nisready\n");
  ASSERT_TRUE(p.WaitFor("readyok\n", 20000))
      << p.Output() << SanitizerReport(p);
  const char *fens[] = {
      "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
      "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
      "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1"};
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    size_t from = p.Output().size();
    p.Write(std::string("position fen ") + fen + "\ngo depth 18\n");
    ASSERT_TRUE(p.WaitFor("bestmove ", 60000, from) &&
                p.WaitFor("\n", 5000, p.Output().find("bestmove ", from)))
        << p.Output().substr(from);
    std::string last_info, best;
    for (const std::string &line : EndedLines(p.Output().substr(from))) {
      if (line.rfind("info depth ", 0) == 0 &&
          line.find(" pv ") != std::string::npos)
        last_info = line;
      if (line.rfind("bestmove ", 0) == 0) best = line.substr(9, 4);
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        last_info, m, std::regex("^info depth (\\d+) .* pv (\\S+)")))
        << p.Output().substr(from);
    EXPECT_EQ(m.str(1), "18") << last_info;
    EXPECT_EQ(m.str(2).substr(0, 4), best) << last_info;
  }
  ExpectCleanExit(p, "quit\n");
}

// Searches stopped soon after they start, an isready in each, the classic
// and the modern search in turn: per round one readyok and one bestmove,
// every line whole.
TEST(ShellLiveThreads, UciIsReadyAndStopInRounds) {
  LiveProcess p(std::nullopt, {}, KARVO_BIN, SanitizerEnv());
  p.Write("uci\nsetoption name Threads value 4\nisready\n");
  ASSERT_TRUE(p.WaitFor("readyok\n", 20000))
      << p.Output() << SanitizerReport(p);
  size_t from = p.Output().find("readyok\n") + 8;
  const int rounds = 60;
  std::vector<std::string> faults;
  for (int r = 1; r <= rounds && faults.size() < 5; r++) {
    size_t at = p.Output().size();
    p.Write(r % 2 ? "setoption name Search value Modern\n"
                  : "setoption name Search value Classic\n");
    p.Write("position startpos\ngo infinite\n");
    LiveProcess::Sleep(30);
    p.Write("isready\nstop\n");
    if (!p.WaitFor("bestmove ", 10000, at) ||
        !p.WaitFor("\n", 2000, p.Output().find("bestmove ", at))) {
      faults.push_back("round " + std::to_string(r) + ": no bestmove");
      break;
    }
  }
  p.Drain(200);
  ExpectCleanExit(p, "quit\n");
  // The rounds' lines in order: "readyok" before each "bestmove".
  std::string got, expected;
  for (int r = 1; r <= rounds; r++) expected += "readyok bestmove\n";
  for (const std::string &line : EndedLines(p.Output().substr(from))) {
    std::string problem = UciLineProblem(line);
    if (!problem.empty()) faults.push_back(problem + ": \"" + line + '"');
    if (line == "readyok") got += "readyok ";
    if (line.rfind("bestmove", 0) == 0) got += "bestmove\n";
  }
  for (const std::string &f : faults) ADD_FAILURE() << f;
  EXPECT_EQ(got, expected);
}

// A thinking line: depth score centiseconds nodes and the moves in SAN, the
// first one possibly marked ! or ?.
bool ThinkingLine(const std::string &line) {
  static const std::string san =
      "(O-O-O|O-O|[KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](=[QRBN])?)[+#]?";
  static const std::regex re("[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ " + san +
                             "[!?]?( " + san + ")*");
  return std::regex_match(line, re);
}

// An answer to ".": time nodes depth moves-left moves-total move.
bool Stat01Line(const std::string &line) {
  static const std::regex re(
      "stat01: [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+ [a-h][1-8][a-h][1-8][qrbn]?");
  return std::regex_match(line, re);
}

TEST(ShellLiveThreads, XboardPingAndDotDuringAFourThreadAnalysis) {
  LiveProcess p(std::nullopt, {}, KARVO_BIN, SanitizerEnv());
  p.Write("xboard\nprotover 2\n");
  ASSERT_TRUE(p.WaitFor("feature done=1\n", 20000))
      << p.Output() << SanitizerReport(p);
  size_t from = p.Output().find("feature done=1\n") + 15;
  p.Write("cores 4\npost\nanalyze\n");
  const int rounds = 5;
  for (int n = 1; n <= rounds; n++) {
    LiveProcess::Sleep(200);
    p.Write(".\nping " + std::to_string(n) + "\n");
  }
  p.Write("exit\nping 99\n");
  bool answered = p.WaitFor("pong 99\n", 30000, from);
  ExpectCleanExit(p, "quit\n");
  ASSERT_TRUE(answered) << p.Output().substr(from);

  // Each "." answered by one stat01 line before the pong that follows it.
  std::string expected, got;
  for (int n = 1; n <= rounds; n++)
    expected += "stat01 pong " + std::to_string(n) + "\n";
  expected += "pong 99\n";
  int thinking = 0;
  for (const std::string &line : EndedLines(p.Output().substr(from))) {
    if (Stat01Line(line))
      got += "stat01 ";
    else if (std::regex_match(line, std::regex("pong [0-9]+")))
      got += line + "\n";
    else if (ThinkingLine(line))
      thinking++;
    else
      ADD_FAILURE() << "malformed line: \"" << line << '"';
  }
  EXPECT_EQ(got, expected) << p.Output().substr(from);
  EXPECT_GT(thinking, 0) << p.Output().substr(from);
}

// The log holds every line printed after the handshake, in order, among
// its own lines; the thinking lines of an analysis and of a game too.
TEST(ShellLiveThreads, LogHoldsEveryPrintedLine) {
  LiveProcess p("log 1\n", {}, KARVO_BIN, SanitizerEnv());
  p.Write("xboard\nprotover 2\n");
  ASSERT_TRUE(p.WaitFor("feature done=1\n", 20000)) << p.Output();
  p.Write("post\nanalyze\n");
  LiveProcess::Sleep(500);
  p.Write(".\nexit\nnew\nst 1\ne2e4\n");
  bool moved = p.WaitFor("move ", 30000) &&
               p.WaitFor("\n", 5000, p.Output().find("move "));
  p.Write("ping 9\n");
  moved = moved && p.WaitFor("pong 9\n", 10000);
  ExpectCleanExit(p, "quit\n");
  ASSERT_TRUE(moved) << p.Output();

  std::string log = p.File("karvo.log");
  ASSERT_NE(log, "");
  // From the answer to "protover" on: the banner comes before the log opens.
  size_t start = p.Output().find("feature done=0\n");
  ASSERT_NE(start, std::string::npos) << p.Output();
  int thinking = 0;
  size_t at = 0;
  std::vector<std::string> missing, misplaced;
  for (const std::string &line : EndedLines(p.Output().substr(start))) {
    if (line.empty()) continue;
    thinking += ThinkingLine(line);
    size_t found = log.find("\n" + line + "\n", at ? at - 1 : 0);
    if (found != std::string::npos)
      at = found + line.size() + 2;
    else if (log.find(line + "\n") == std::string::npos)
      missing.push_back(line);
    else
      misplaced.push_back(line);
  }
  auto first = [](const std::vector<std::string> &lines) {
    std::string s;
    for (size_t i = 0; i < lines.size() && i < 5; i++) s += "\n  " + lines[i];
    return s;
  };
  EXPECT_EQ(missing.size(), 0u)
      << "printed lines not in the log, the first:" << first(missing);
  EXPECT_EQ(misplaced.size(), 0u)
      << "printed lines out of order in the log, the first:"
      << first(misplaced);
  EXPECT_GT(thinking, 1) << p.Output();
}

}  // namespace
