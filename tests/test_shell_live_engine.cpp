// The engine live through pipes: it hears lines while it searches.
#include <map>
#include <random>
#include <regex>
#include <set>
#include <vector>

#include "live_process.h"
#include "position/see.h"
#include "test_search_fixture.h"

namespace {

using search_test::SearchTest;

const std::string GREETING = "xboard\nprotover 2\n";

// A started protocol engine.
void Greet(LiveProcess &p) {
  p.Write(GREETING);
  ASSERT_TRUE(p.WaitFor("feature done=1\n", 20000)) << p.Output();
}

// The coordinate move of the first "move " line from position from on,
// waiting at most timeout_ms; "" when none came.
std::string NextMove(LiveProcess &p, size_t from, int timeout_ms) {
  if (!p.WaitFor("move ", timeout_ms, from)) return "";
  size_t at = p.Output().find("move ", from) + 5;
  if (!p.WaitFor("\n", 2000, at)) return "";
  return p.Output().substr(at, p.Output().find('\n', at) - at);
}

class ShellLiveEngine : public SearchTest {
 protected:
  // Whether coord is a legal move after the moves played from fen.
  bool Legal(const char *fen, const std::vector<std::string> &played,
             const std::string &coord) {
    if (!SetBoard(game, fen)) return false;
    for (const auto &m : played) {
      int move = 0;
      for (int i = 0; i < game.root_count; i++)
        if (m == MoveToCoord(pos, game.root_moves[i].move))
          move = game.root_moves[i].move;
      if (!move) return false;
      MakeMove(game, move);
    }
    for (int i = 0; i < game.root_count; i++)
      if (coord == MoveToCoord(pos, game.root_moves[i].move)) return true;
    return false;
  }
};

// Thinking lines "depth score time nodes pv": their depths in order.
std::vector<int> ThinkingDepths(const std::string &out) {
  static const std::regex line("(^|\n)([0-9]+) -?[0-9]+ [0-9]+ [0-9]+ ");
  std::vector<int> depths;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end;
       ++it)
    depths.push_back(std::stoi((*it)[2]));
  return depths;
}

TEST_F(ShellLiveEngine, AnalysisFollowsAMoveAnswersDotAndLeavesWithoutAMove) {
  LiveProcess p;
  Greet(p);
  p.Write("analyze\n");
  LiveProcess::Sleep(3000);
  p.Write("e2e4\n");
  LiveProcess::Sleep(2000);
  p.Write(".\nexit\nping 5\n");
  ASSERT_TRUE(p.WaitFor("pong 5\n", 5000)) << p.Output();
  std::string out = p.Output().substr(p.Output().find("feature done=1\n"));
  // Thinking lines for the start position, then again from the first depth
  // shown for the position after e2e4.
  std::vector<int> depths = ThinkingDepths(out);
  ASSERT_GE(depths.size(), 2u) << out;
  bool restarted = false;
  for (size_t i = 1; i < depths.size(); i++)
    if (depths[i] < depths[i - 1]) restarted = true;
  EXPECT_TRUE(restarted) << out;
  EXPECT_TRUE(std::regex_search(
      out,
      std::regex(
          "\nstat01: [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+ [a-h][1-8][a-h][1-8]")))
      << out;
  EXPECT_EQ(out.find("move "), std::string::npos) << out;
  EXPECT_EQ(p.WaitExit(300), -1);  // still running
  p.Write("quit\n");
  EXPECT_EQ(p.WaitExit(2000), 0);
}

struct ThinkingLine {
  int depth;
  int score;
  std::string first;  // the first move of the line, without a bound mark
};

// Thinking lines "depth score time nodes pv", in order.
std::vector<ThinkingLine> ThinkingLines(const std::string &out) {
  static const std::regex line(
      "(^|\n)([0-9]+) (-?[0-9]+) [0-9]+ [0-9]+ ([^ \n!?]+)");
  std::vector<ThinkingLine> lines;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end;
       ++it)
    lines.push_back({std::stoi((*it)[2]), std::stoi((*it)[3]), (*it)[4]});
  return lines;
}

// Waits until a thinking line of at least depth arrives after from; the
// output after from.
std::string ThinkUntil(LiveProcess &p, size_t from, int depth) {
  for (int waited = 0; waited < 20000; waited += 100) {
    for (const ThinkingLine &l : ThinkingLines(p.Output().substr(from)))
      if (l.depth >= depth) return p.Output().substr(from);
    p.Drain(100);
  }
  ADD_FAILURE() << "no line of depth " << depth << ": "
                << p.Output().substr(from);
  return p.Output().substr(from);
}

// Nxb5 takes the queen for the knight, far above every other move (the
// bishop on e8 keeps Qd8 from being a check that leads to the same capture).
const char *const CAPTURES = "4b1k1/5pp1/7p/1q5r/n7/2N5/5PPP/3Q2K1 w - - 0 1";

// The engine option MultiPV: each depth shows that many lines, each with a
// first move of its own, the best one last (xboard ranks them itself and
// takes the last line of a depth for the principal one).
TEST_F(ShellLiveEngine, AnalysisShowsTheLinesOfMultiPv) {
  LiveProcess p;
  Greet(p);
  p.Write("option MultiPV=3\npost\nanalyze\n");
  std::string out = ThinkUntil(p, 0, 7);
  p.Write("exit\nquit\n");
  EXPECT_EQ(p.WaitExit(5000), 0);
  std::map<int, std::set<std::string>> by_depth;
  std::map<int, int> counts;
  std::vector<ThinkingLine> lines = ThinkingLines(out);
  // The read may have ended inside the deepest depth's lines; the lines
  // start at depth 4, so depths 4 to 6 at least remain.
  const int deepest = lines.empty() ? 0 : lines.back().depth;
  std::erase_if(lines,
                [&](const ThinkingLine &l) { return l.depth == deepest; });
  for (size_t i = 0; i < lines.size(); i++) {
    by_depth[lines[i].depth].insert(lines[i].first);
    counts[lines[i].depth]++;
    if (i > 0 && lines[i - 1].depth == lines[i].depth) {
      EXPECT_GE(lines[i].score, lines[i - 1].score) << out;
    }
  }
  ASSERT_GE(counts.size(), 3u) << out;
  for (const auto &[depth, n] : counts) {
    EXPECT_EQ(n, 3) << depth << "\n" << out;
    EXPECT_EQ(by_depth[depth].size(), 3u) << depth << "\n" << out;
  }
}

// exclude leaves the best move out of the analysis (a bad move changes
// nothing), include all brings it back; stat01 counts the moves searched.
TEST_F(ShellLiveEngine, ExcludeAndIncludeRestartTheAnalysis) {
  LiveProcess p;
  Greet(p);
  // A ping after the commands is answered by the analysis they restarted:
  // the lines after its pong are that analysis's own.
  auto after_pong = [&p](const std::string &n) {
    const std::string pong = "pong " + n + "\n";
    EXPECT_TRUE(p.WaitFor(pong, 20000)) << p.Output();
    size_t at = p.Output().find(pong);
    return at == std::string::npos ? p.Output().size() : at + pong.size();
  };
  p.Write(std::string("setboard ") + CAPTURES + "\npost\nanalyze\nping 1\n");
  std::string out = ThinkUntil(p, after_pong("1"), 5);
  ASSERT_EQ(ThinkingLines(out).back().first, "Nxb5") << out;

  p.Write("exclude c3b5\nexclude e2e4\nexclude Zz9\nping 2\n");
  size_t from = after_pong("2");
  out = ThinkUntil(p, from, 5);
  const std::string errors = p.Output().substr(0, from);
  EXPECT_NE(errors.find("Error (illegal move): exclude e2e4\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("Error (unknown move): exclude Zz9\n"),
            std::string::npos)
      << errors;
  for (const ThinkingLine &l : ThinkingLines(out))
    EXPECT_NE(l.first, "Nxb5") << out;

  p.Write("include all\nping 3\n");
  out = ThinkUntil(p, after_pong("3"), 5);
  EXPECT_EQ(ThinkingLines(out).back().first, "Nxb5") << out;

  p.Write("exclude all\ninclude g2g3\ninclude d1d8\nping 4\n.\n");
  from = after_pong("4");
  ASSERT_TRUE(p.WaitFor("stat01: ", 10000, from)) << p.Output().substr(from);
  out = ThinkUntil(p, from, 4);
  EXPECT_TRUE(std::regex_search(
      out, std::regex(
               "(^|\n)stat01: [0-9]+ [0-9]+ [0-9]+ [01] 2 (g2g3|d1d8)(\n|$)")))
      << out;
  for (const ThinkingLine &l : ThinkingLines(out))
    EXPECT_TRUE(l.first == "g3" || l.first == "Qd8") << out;
  p.Write("exit\nquit\n");
  EXPECT_EQ(p.WaitExit(5000), 0);
}

TEST_F(ShellLiveEngine, MoveNowPlaysALegalMoveAtOnce) {
  LiveProcess p;
  Greet(p);
  p.Write("new\nst 30\ngo\n");
  LiveProcess::Sleep(1000);
  size_t from = p.Output().size();
  int64_t t0 = LiveProcess::NowMs();
  p.Write("?\n");
  std::string move = NextMove(p, from, 2000);
  int64_t ms = LiveProcess::NowMs() - t0;
  ASSERT_NE(move, "") << p.Output();
  EXPECT_TRUE(Legal(START_FEN, {}, move)) << move;
  printf("move now: %d ms\n", int(ms));
}

struct StopCase {
  const char *line;  // written during the search; nullptr: end of input
  int status;
};

class ShellLiveEngineStop : public ShellLiveEngine,
                            public testing::WithParamInterface<StopCase> {};

TEST_P(ShellLiveEngineStop, EndsAtOnceWithoutAMove) {
  LiveProcess p;
  Greet(p);
  p.Write("new\nst 100000\ngo\n");
  LiveProcess::Sleep(1000);
  int64_t t0 = LiveProcess::NowMs();
  if (GetParam().line)
    p.Write(GetParam().line);
  else
    p.CloseInput();
  EXPECT_EQ(p.WaitExit(2000), GetParam().status);
  printf("ended after %d ms\n", int(LiveProcess::NowMs() - t0));
  EXPECT_EQ(p.Output().find("move "), std::string::npos) << p.Output();
}

INSTANTIATE_TEST_SUITE_P(Lines, ShellLiveEngineStop,
                         testing::Values(StopCase{"quit\n", 0},
                                         StopCase{nullptr, 2}));

TEST_F(ShellLiveEngine, ForceDuringASearchStopsItWithoutAMove) {
  LiveProcess p;
  Greet(p);
  p.Write("new\nst 100000\ngo\n");
  LiveProcess::Sleep(500);
  p.Write("ping 1\nforce\nping 2\n");
  ASSERT_TRUE(p.WaitFor("pong 2\n", 2000)) << p.Output();
  std::string out = p.Output();
  EXPECT_LT(out.find("pong 1\n"), out.find("pong 2\n"));
  EXPECT_EQ(out.find("move "), std::string::npos) << out;
  p.Write("quit\n");
  EXPECT_EQ(p.WaitExit(2000), 0);
}

// "result" during the search for a move ends the game: no move is sent.
TEST_F(ShellLiveEngine, ResultDuringASearchStopsItWithoutAMove) {
  LiveProcess p;
  Greet(p);
  p.Write("new\nst 5\ngo\n");
  LiveProcess::Sleep(300);
  p.Write("result 1-0 {White wins}\nping 1\n");
  ASSERT_TRUE(p.WaitFor("pong 1\n", 2000)) << p.Output();
  p.Drain(500);
  EXPECT_EQ(p.Output().find("move "), std::string::npos) << p.Output();
  p.Write("quit\n");
  EXPECT_EQ(p.WaitExit(2000), 0);
}

// The nodes per second of the info lines after a ponder hit are the real
// rate: nodes and time both count from the start of pondering.
TEST(ShellLiveEngineUciPonder, RateAfterAHitIsTheRealOne) {
  // nodes, nps and time of each info line that has them.
  struct Rate {
    double nodes = 0, nps = 0, time = 0;
  };
  auto rates = [](const std::string &out) {
    static const std::regex line(
        " nodes ([0-9]+) nps ([0-9]+) .*time ([0-9]+) ");
    std::vector<Rate> r;
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end;
         ++it)
      r.push_back(
          {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return r;
  };
  // A plain search beside it, at once, meets the same load on the machine.
  LiveProcess p, plain;
  p.Write("uci\nposition startpos moves e2e4 e7e5\ngo ponder movetime 1500\n");
  plain.Write("uci\nposition startpos moves e2e4 e7e5\ngo movetime 2500\n");
  LiveProcess::Sleep(1000);
  p.Write("ponderhit\n");
  ASSERT_TRUE(p.WaitFor("bestmove ", 10000)) << p.Output();
  ASSERT_TRUE(plain.WaitFor("bestmove ", 10000)) << plain.Output();
  const std::vector<Rate> hit = rates(p.Output()),
                          normal = rates(plain.Output());
  p.Write("quit\n");
  plain.Write("quit\n");
  EXPECT_EQ(p.WaitExit(2000), 0);
  EXPECT_EQ(plain.WaitExit(2000), 0);
  ASSERT_FALSE(hit.empty()) << p.Output();
  ASSERT_FALSE(normal.empty()) << plain.Output();
  // The time runs on from the start of pondering through the hit, and each
  // line's rate is its own nodes over its own time.
  for (size_t i = 0; i < hit.size(); i++) {
    if (i > 0) {
      EXPECT_GE(hit[i].time, hit[i - 1].time) << p.Output();
    }
    if (hit[i].time > 0) {
      EXPECT_NEAR(hit[i].nps, hit[i].nodes * 1000 / hit[i].time,
                  0.02 * hit[i].nps + 1)
          << p.Output();
    }
  }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer build's speed is no measure of the rate";
#else
  // About the rate of the search without pondering. The lines above hold
  // the exactness; two processes on a loaded machine can part by half
  // again, so only a count off by twice or more fails here.
  EXPECT_GT(normal.back().nps, 0);
  EXPECT_LT(hit.back().nps, 2 * normal.back().nps)
      << p.Output() << plain.Output();
  EXPECT_GT(hit.back().nps, normal.back().nps / 2)
      << p.Output() << plain.Output();
#endif
}

// UCI lines that once left the engine searching until "stop".
class ShellLiveEngineUciInput : public testing::Test {
 protected:
  static void Start(LiveProcess &p) {
    p.Write("uci\nisready\n");
    ASSERT_TRUE(p.WaitFor("readyok\n", 20000)) << p.Output();
  }
  static int Count(const std::string &out, const std::string &line) {
    int n = 0;
    for (size_t at = out.find(line); at != std::string::npos;
         at = out.find(line, at + 1))
      n += at == 0 || out[at - 1] == '\n';
    return n;
  }
};

// A go during a search ends it with its bestmove; the new one runs, and
// every later line is answered.
TEST_F(ShellLiveEngineUciInput, SecondGoEndsTheRunningSearch) {
  LiveProcess p;
  Start(p);
  p.Write("position startpos\ngo infinite\n");
  LiveProcess::Sleep(200);
  p.Write("go depth 1\n");
  LiveProcess::Sleep(200);
  p.Write("stop\nisready\n");
  ASSERT_TRUE(p.WaitFor("readyok\n", 5000, p.Output().find("readyok\n") + 8))
      << p.Output();
  EXPECT_EQ(Count(p.Output(), "bestmove "), 2) << p.Output();
  p.Write("quit\n");
  EXPECT_EQ(p.WaitExit(2000), 0);
}

// No time left, or a move time of zero or less, means "move now"; only
// infinite, ponder and a go without limits wait for "stop".
TEST_F(ShellLiveEngineUciInput, ClockOfZeroOrLessMovesNow) {
  for (const char *go : {"go wtime -1000 btime -1000", "go wtime 0 btime 0",
                         "go movetime 0", "go movetime -5", "go btime 1000"}) {
    LiveProcess p;
    Start(p);
    p.Write("position startpos\n" + std::string(go) + "\n");
    EXPECT_TRUE(p.WaitFor("bestmove ", 5000)) << go << "\n" << p.Output();
    p.Write("quit\n");
    EXPECT_EQ(p.WaitExit(2000), 0) << go;
  }
}

// "ping" during the search for a move is answered after the move.
TEST_F(ShellLiveEngine, PingDuringASearchWaitsForTheMove) {
  LiveProcess p;
  Greet(p);
  p.Write("new\nst 2\ngo\n");
  LiveProcess::Sleep(300);
  p.Write("ping 7\n");
  ASSERT_TRUE(p.WaitFor("pong 7\n", 10000)) << p.Output();
  std::string out = p.Output();
  ASSERT_NE(out.find("move "), std::string::npos) << out;
  EXPECT_LT(out.find("move "), out.find("pong 7\n")) << out;
  p.Write("quit\n");
  EXPECT_EQ(p.WaitExit(2000), 0);
}

// The move pondered on, from the log: "[ponder] on e7e5".
std::string PonderMove(LiveProcess &p, size_t count) {
  for (int waited = 0; waited < 5000; waited += 20) {
    std::string log = p.File("karvo.log");
    size_t at = 0;
    for (size_t k = 0; k < count; k++) {
      at = log.find("[ponder] on ", at);
      if (at == std::string::npos) break;
      at += 12;
    }
    if (at != std::string::npos && at > 0) {
      size_t nl = log.find('\n', at);
      if (nl != std::string::npos) return log.substr(at, nl - at);
    }
    LiveProcess::Sleep(20);
  }
  return "";
}

TEST_F(ShellLiveEngine, PonderHitPlaysOnAndPonderMissSearchesTheRealPosition) {
  LiveProcess p("log 1\n");
  Greet(p);
  p.Write("new\nhard\npost\nst 1\ne2e4\n");
  std::string reply = NextMove(p, 0, 10000);
  ASSERT_NE(reply, "") << p.Output();
  std::string expected = PonderMove(p, 1);
  ASSERT_NE(expected, "") << p.File("karvo.log");
  std::vector<std::string> played = {"e2e4", reply};
  ASSERT_TRUE(Legal(START_FEN, played, expected));
  p.Drain(300);
  // The lines of the search on the opponent's time start with the move
  // pondered on, as a plain move.
  static const std::regex pondering(
      "\n[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ [A-Z]?[a-h]");
  static const std::regex parenthesised("\n[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ \\(");
  const std::string after_reply =
      p.Output().substr(p.Output().find("move " + reply));
  EXPECT_TRUE(std::regex_search(after_reply, pondering)) << after_reply;
  EXPECT_FALSE(std::regex_search(after_reply, parenthesised)) << after_reply;

  // A hit: the same move.
  size_t from = p.Output().size();
  p.Write(expected + "\n");
  std::string second = NextMove(p, from, 10000);
  ASSERT_NE(second, "") << p.Output();
  played.push_back(expected);
  EXPECT_TRUE(Legal(START_FEN, played, second)) << second;
  played.push_back(second);
  EXPECT_NE(p.File("karvo.log").find("[ponder] hit"), std::string::npos);

  // A miss: any other legal move; the answer fits the real position.
  std::string expected2 = PonderMove(p, 2);
  ASSERT_NE(expected2, "") << p.File("karvo.log");
  ASSERT_TRUE(Legal(START_FEN, played, expected2));
  std::string other;
  for (int i = 0; i < game.root_count && other.empty(); i++)
    if (expected2 != MoveToCoord(pos, game.root_moves[i].move))
      other = MoveToCoord(pos, game.root_moves[i].move);
  ASSERT_NE(other, "");
  LiveProcess::Sleep(300);
  from = p.Output().size();
  p.Write(other + "\n");
  std::string third = NextMove(p, from, 10000);
  ASSERT_NE(third, "") << p.Output();
  played.push_back(other);
  EXPECT_TRUE(Legal(START_FEN, played, third)) << third;
  EXPECT_NE(p.File("karvo.log").find("[ponder] miss"), std::string::npos);
  p.Write("quit\n");
  EXPECT_EQ(p.WaitExit(2000), 0);
}

// The pondered move and "force" in one write: the search the hit turns
// into hears the "force" behind the move and ends without a move.
TEST_F(ShellLiveEngine, ForceSentWithThePonderedMoveStopsTheSearch) {
  LiveProcess p("log 1\n");
  Greet(p);
  p.Write("new\nhard\nst 5\ne2e4\n");
  p.Write("?\n");
  std::string reply = NextMove(p, 0, 10000);
  ASSERT_NE(reply, "") << p.Output();
  std::string expected = PonderMove(p, 1);
  ASSERT_NE(expected, "") << p.File("karvo.log");
  size_t from = p.Output().size();
  p.Write(expected + "\nforce\nping 1\n");
  ASSERT_TRUE(p.WaitFor("pong 1\n", 2000, from)) << p.Output();
  EXPECT_EQ(p.Output().find("move ", from), std::string::npos) << p.Output();
  EXPECT_NE(p.File("karvo.log").find("[ponder] hit"), std::string::npos);
  p.Write("quit\n");
  EXPECT_EQ(p.WaitExit(2000), 0);
}

// A random legal position with 5 to 9 queens a side and White to move, set
// up in game to check it.
std::string QueenPosition(Game &game, std::mt19937 &rng) {
  Position &pos = game.pos;
  for (;;) {
    char sq[64];
    std::fill(sq, sq + 64, '.');
    auto empty_square = [&] {
      for (;;) {
        int s = int(rng() % 64);
        if (sq[s] == '.') return s;
      }
    };
    int wk = empty_square();
    sq[wk] = 'K';
    int bk = empty_square();
    if (std::abs(wk / 8 - bk / 8) <= 1 && std::abs(wk % 8 - bk % 8) <= 1)
      continue;
    sq[bk] = 'k';
    int nw = 5 + int(rng() % 5), nb = 5 + int(rng() % 5);
    for (int i = 0; i < nw; i++) sq[empty_square()] = 'Q';
    for (int i = 0; i < nb; i++) sq[empty_square()] = 'q';
    std::string fen;
    for (int r = 7; r >= 0; r--) {
      int run = 0;
      for (int f = 0; f < 8; f++) {
        char c = sq[r * 8 + f];
        if (c == '.') {
          run++;
          continue;
        }
        if (run) fen += char('0' + run);
        run = 0;
        fen += c;
      }
      if (run) fen += char('0' + run);
      if (r) fen += '/';
    }
    fen += " w - - 0 1";
    // Black, not to move, must not stand in check; White needs a move.
    if (!SetBoard(game, fen.c_str()) || game.root_count == 0) continue;
    pos.stm ^= 8;
    bool black_in_check = InCheck(pos);
    pos.stm ^= 8;
    if (!black_in_check) return fen;
  }
}

TEST_F(ShellLiveEngine, QueenPositionsMoveWithinOneSecond) {
  std::mt19937 rng(20240613);
  LiveProcess p;
  Greet(p);
  p.Write("st 1\n");
  int max_ms = 0;
  for (int i = 0; i < 50; i++) {
    std::string fen = QueenPosition(game, rng);
    size_t from = p.Output().size();
    int64_t t0 = LiveProcess::NowMs();
    p.Write("force\nsetboard " + fen + "\ngo\n");
    std::string move = NextMove(p, from, 5000);
    int ms = int(LiveProcess::NowMs() - t0);
    ASSERT_NE(move, "") << fen;
    EXPECT_TRUE(Legal(fen.c_str(), {}, move)) << fen << " " << move;
    EXPECT_LT(ms, 3000) << fen;
    max_ms = std::max(max_ms, ms);
  }
  printf("queen positions: longest %d ms\n", max_ms);
  p.Write("quit\n");
  EXPECT_EQ(p.WaitExit(2000), 0);
}

}  // namespace
