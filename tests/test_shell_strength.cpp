// A strength level set in each front end reaches the search of the
// engine's move, and analysis stays at full strength.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "search/core/strength.h"
#include "transcript.h"
#include "uci_reader.h"

namespace {

// The deepest "info depth D" of UCI output, or the deepest thinking line
// "D score time nodes pv" of xboard output; and whether a move came.
struct Searched {
  int deepest = 0;
  bool moved = false;
};

Searched Read(const Transcript &t) {
  Searched s;
  for (const std::string &line : OutputLines(t.out)) {
    int depth = 0, score = 0;
    if (std::sscanf(line.c_str(), "info depth %d", &depth) == 1 ||
        std::sscanf(line.c_str(), "%d %d", &depth, &score) == 2)
      s.deepest = std::max(s.deepest, depth);
    if (line.rfind("bestmove ", 0) == 0 || line.rfind("move ", 0) == 0)
      s.moved = true;
  }
  return s;
}

// The lowest level searches its own few plies; full strength the 6 asked
// for.
TEST(ShellStrength, TheLevelOfEachFrontEndReachesTheSearch) {
  const int lowest = StrengthAt(ELO_LOWEST).depth;
  ASSERT_LT(lowest, 6);
  const std::string uci = "uci\n", go = "position startpos\ngo depth 6\n";
  const std::string xboard = PROTOCOL + "post\nsd 6\n";
  struct Case {
    const char *what;
    std::string input;
    int deepest;
  };
  const Case cases[] = {
      {"UCI_Elo with the limit",
       uci +
           "setoption name UCI_LimitStrength value true\n"
           "setoption name UCI_Elo value 500\n" +
           go,
       lowest},
      {"Skill Level", uci + "setoption name Skill Level value 0\n" + go,
       lowest},
      {"UCI_Elo without the limit",
       uci + "setoption name UCI_Elo value 500\n" + go, 6},
      {"a level in analysis",
       uci +
           "setoption name Skill Level value 0\n"
           "setoption name UCI_AnalyseMode value true\n" +
           go,
       6},
      {"a level off again",
       uci +
           "setoption name Skill Level value 0\n"
           "setoption name Skill Level value 20\n" +
           go,
       6},
      {"xboard options",
       xboard + "option UCI_LimitStrength=1\noption UCI_Elo=500\ngo\n", 0},
      {"the elo command", xboard + "elo 500\ngo\n", 0},
      {"the skill command", xboard + "skill 0\ngo\n", 0},
      {"xboard at full strength", xboard + "go\n", 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Transcript t = RunKarvo(c.input + "quit\n");
    EXPECT_EQ(t.status, 0);
    const Searched s = Read(t);
    EXPECT_TRUE(s.moved);
    // xboard posts only lines deeper than its post level: none at the
    // lowest level's few plies.
    EXPECT_EQ(s.deepest, c.deepest);
  }
}

// karvo.ini's keys set the level for every front end.
TEST(ShellStrength, KarvoIniSetsTheLevel) {
  const Transcript t = RunKarvo("uci\nposition startpos\ngo depth 6\nquit\n",
                                "elo 500\nskill 20\n");
  EXPECT_EQ(Read(t).deepest, StrengthAt(ELO_LOWEST).depth);
  const Transcript off = RunKarvo("uci\nposition startpos\ngo depth 6\nquit\n",
                                  "elo 500\nlimitelo 0\n");
  EXPECT_EQ(Read(off).deepest, 6);
}

}  // namespace
