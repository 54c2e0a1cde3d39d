// Endgame tablebases: loading the tables and the lines that tell the user,
// the WDL probe against the test data, and the settings' routes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/settings.h"
#include "position/board.h"
#include "position/movegen.h"
#include "position/setup.h"
#include "search/core/tablebase.h"
#include "tests/engine_fixture.h"
#include "tests/tablebase_fixture.h"
#include "tests/transcript.h"
#include "tests/uci_reader.h"

namespace {

class SearchTablebase : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    folder_ = TablebaseFolder();
  }
  void TearDown() override { LoadTablebases(""); }
  void Load() {
    ASSERT_EQ(LoadTablebases(folder_),
              "Syzygy tablebases: up to 4 men, from " + folder_);
    PrepareTablebaseUse(engine);
  }
  // The game position of fen, copied to the thread that probes.
  bool SetUpBoard(const char *fen) {
    if (!engine.SetPosition(fen)) return false;
    thread.pos = pos;
    return true;
  }
  std::string folder_;
};

// The probe of every test position gives its WDL value, en passant and
// the captures that the raw table value leaves out included.
TEST_F(SearchTablebase, WdlProbeGivesTheValueOfEveryTestPosition) {
  SKIP_WITHOUT_TABLEBASES();
  Load();
  const std::vector<EpdPosition> positions = EndgamePositions();
  ASSERT_EQ(positions.size(), 200u);
  for (const EpdPosition &p : positions) {
    ASSERT_TRUE(SetUpBoard(p.fen.c_str())) << p.fen;
    int wdl = 99;
    ASSERT_TRUE(ProbeWdl(thread, 0, &wdl)) << p.fen;
    EXPECT_EQ(wdl, p.wdl) << p.fen;
  }
}

// What the tables cannot answer: castling rights, a half-move counter
// above 0, more men than the probe limit; and no tables at all.
TEST_F(SearchTablebase, WdlProbeRefusesWhatTheTablesDoNotKnow) {
  SKIP_WITHOUT_TABLEBASES();
  Load();
  int wdl = 0;
  for (const char *fen :
       {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "8/8/1n6/8/7K/8/3k4/1Q6 w - - 3 10",
        "8/8/1n6/8/7K/3p4/3k4/1Q6 w - - 0 1"}) {
    ASSERT_TRUE(SetUpBoard(fen)) << fen;
    EXPECT_FALSE(ProbeWdl(thread, 0, &wdl)) << fen;
  }
  ASSERT_TRUE(SetUpBoard("8/8/1n6/8/7K/8/3k4/1Q6 w - - 0 1"));
  EXPECT_TRUE(ProbeWdl(thread, 0, &wdl));
  settings.syzygy_probe_limit = 3;
  PrepareTablebaseUse(engine);
  EXPECT_FALSE(ProbeWdl(thread, 0, &wdl));
  settings.syzygy_probe_limit = 7;
  LoadTablebases("");
  PrepareTablebaseUse(engine);
  EXPECT_FALSE(ProbeWdl(thread, 0, &wdl));
}

// The 50-move rule decides whether a win it spoils is scored as a win.
TEST_F(SearchTablebase, ScoresLieBelowTheMatesAndFollowTheFiftyMoveRule) {
  PrepareTablebaseUse(engine);
  EXPECT_EQ(TablebaseScore(engine, 2, 5), TB_WIN_SCORE - 5);
  EXPECT_EQ(TablebaseScore(engine, -2, 5), -TB_WIN_SCORE + 5);
  EXPECT_EQ(TablebaseScore(engine, 0, 5), 0);
  EXPECT_LT(std::abs(TablebaseScore(engine, 1, 5)), 10);
  settings.syzygy_50_move_rule = false;
  PrepareTablebaseUse(engine);
  EXPECT_EQ(TablebaseScore(engine, 1, 5), TB_WIN_SCORE - 5);
  EXPECT_EQ(TablebaseScore(engine, -1, 5), -TB_WIN_SCORE + 5);
  EXPECT_LT(TB_WIN_SCORE + 64, MATE_THRESHOLD);
}

// The root keeps the moves of the best result: the one winning capture, at
// a high half-move counter the wins that reach a capture or pawn move in
// time (also without the 50-move rule, as the ranks prefer them), every
// move of a lost root;
// castling rights or no tables leave the list alone.
TEST_F(SearchTablebase, RootKeepsTheMovesOfTheBestResult) {
  SKIP_WITHOUT_TABLEBASES();
  Load();
  struct Case {
    const char *fen;
    bool rule50;
    std::vector<std::string> kept;  // empty: every move
    int score;
  };
  const Case cases[] = {
      {"8/4r3/8/K7/4R3/8/8/5k2 w - - 0 1", true, {"e4e7"}, TB_WIN_SCORE},
      {"8/8/1n6/8/7K/8/3k4/1Q6 w - - 95 60",
       true,
       {"b1b2", "b1b4", "b1b6"},
       TB_WIN_SCORE},
      {"8/8/1n6/8/7K/8/3k4/1Q6 w - - 95 60",
       false,
       {"b1b2", "b1b4", "b1b6"},
       TB_WIN_SCORE},
      {"8/1K6/4q3/8/8/6p1/8/2k5 w - - 0 1", true, {}, -TB_WIN_SCORE},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", true, {}, 0},
  };
  for (const Case &c : cases) {
    settings.syzygy_50_move_rule = c.rule50;
    PrepareTablebaseUse(engine);
    ASSERT_TRUE(SetUpBoard(c.fen)) << c.fen;
    s_move list[256];
    s_move *end = GenLegalMoves(thread.pos, list);
    RootTablebase root;
    root.score = 12345;
    s_move *kept = RankRootMoves(thread, list, end, &root);
    const int score = root.score;
    std::vector<std::string> texts;
    for (s_move *m = list; m < kept; m++) {
      char text[8];
      texts.push_back(CoordText(text, m->move));
    }
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> want = c.kept;
    std::sort(want.begin(), want.end());
    if (c.kept.empty() && c.score == 0) {
      EXPECT_EQ(kept, list) << c.fen;
      EXPECT_FALSE(root.in_tables) << c.fen;
      continue;
    }
    // The moves left out follow, by their result.
    EXPECT_EQ(root.count, end - list) << c.fen;
    for (s_move *m = list; m + 1 < end; m++)
      EXPECT_GE(root.Rank(m[0].move), root.Rank(m[1].move)) << c.fen;
    if (c.kept.empty())
      EXPECT_EQ(kept, end) << c.fen;
    else
      EXPECT_EQ(texts, want) << c.fen;
    EXPECT_EQ(score, c.score) << c.fen;
  }
  LoadTablebases("");
  PrepareTablebaseUse(engine);
  ASSERT_TRUE(SetUpBoard(cases[0].fen));
  s_move list[256];
  RootTablebase root;
  EXPECT_EQ(RankRootMoves(thread, list, GenLegalMoves(thread.pos, list), &root),
            list);
  EXPECT_FALSE(root.in_tables);
}

// A root in the tables reports the table's score, won, lost or drawn, but
// a mate the search finds stays a mate (the last line tells).
TEST(SearchTablebaseRoot, ReportsTheTableScoreAndKeepsMates) {
  SKIP_WITHOUT_TABLEBASES();
  struct Case {
    const char *fen, *score;
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/KBN5 w - - 0 1", "score cp 29000"},
      {"8/8/8/4k3/8/8/8/KBN5 b - - 0 1", "score cp -29000"},
      {"8/8/3r4/4k3/8/8/8/KR6 w - - 0 1", "score cp 0"},
      {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", "score mate 2"},
  };
  for (const Case &c : cases) {
    Transcript t =
        RunKarvo("uci\nsetoption name SyzygyPath value " + TablebaseFolder() +
                 "\nposition fen " + c.fen + "\ngo depth 5\nquit\n");
    std::string last;
    for (const std::string &line : OutputLines(t.out)) {
      if (line.rfind("info depth", 0) != 0) continue;
      last = line;
      EXPECT_EQ(UciLineProblem(line), "") << line;
    }
    EXPECT_NE(last.find(c.score), std::string::npos) << c.fen << ": " << t.out;
  }
}

// The info lines of the last depth that has them (the multipv lines of
// one depth, or the last line of a single one).
std::vector<std::string> LastDepthLines(const std::string &out) {
  std::vector<std::string> last;
  std::string depth;
  for (const std::string &line : OutputLines(out)) {
    if (line.rfind("info depth ", 0) != 0) continue;
    const std::string d = line.substr(0, line.find(' ', 11));
    const bool multipv = line.find(" multipv ") != std::string::npos;
    if (d != depth || !multipv || line.find(" multipv 1 ") != std::string::npos)
      last.clear();
    depth = d;
    last.push_back(line);
  }
  return last;
}

// The words after word in an info line, "" when it has none.
std::string Field(const std::string &line, const std::string &word,
                  size_t words = 1) {
  const std::vector<std::string> w = uci_reader_detail::Split(line);
  std::string value;
  for (size_t i = 0; i < w.size(); i++)
    if (w[i] == word)
      for (size_t k = i + 1; k < w.size() && k <= i + words; k++)
        value += (value.empty() ? "" : " ") + w[k];
  return value;
}

// With the tables, every line asked for is shown with the table score of
// its move, the lines of the best result first; the moves of the root
// probe count as table hits.
TEST(SearchTablebaseRoot, EveryLineShowsItsTableScore) {
  SKIP_WITHOUT_TABLEBASES();
  struct Case {
    const char *fen, *go;
    int lines;
    // The first lines' moves and scores, in order; the rest are below.
    std::vector<std::pair<std::string, std::string>> leading;
    std::vector<std::pair<std::string, std::string>> rest;
  };
  // Qc1+ and Qd1+ give the queen away; Qxb6 wins. Only the rook capture
  // keeps the win of the second position.
  const Case cases[] = {
      {"8/8/1n6/8/7K/8/3k4/1Q6 w - - 0 1",
       "go depth 5 searchmoves b1c1 b1d1 b1b6",
       3,
       {{"b1b6", "cp 29000"}},
       {{"b1c1", "cp 0"}, {"b1d1", "cp 0"}}},
      {"8/4r3/8/K7/4R3/8/8/5k2 w - - 0 1",
       "go depth 5",
       3,
       {{"e4e7", "cp 29000"}},
       {}},
      {"8/4r3/8/K7/4R3/8/8/5k2 w - - 0 1",
       "go depth 5",
       1,
       {{"e4e7", "cp 29000"}},
       {}},
  };
  for (const Case &c : cases) {
    Transcript t =
        RunKarvo("uci\nsetoption name SyzygyPath value " + TablebaseFolder() +
                 "\nsetoption name MultiPV value " + std::to_string(c.lines) +
                 "\nposition fen " + c.fen + "\n" + c.go + "\nquit\n");
    const std::vector<std::string> lines = LastDepthLines(t.out);
    ASSERT_EQ(int(lines.size()), c.lines) << c.fen << "\n" << t.out;
    std::vector<std::pair<std::string, std::string>> rest;
    for (size_t k = 0; k < lines.size(); k++) {
      const std::string &line = lines[k];
      EXPECT_EQ(UciLineProblem(line), "") << line;
      EXPECT_NE(Field(line, "tbhits"), "0") << line;
      const std::string pv = Field(line, "pv");
      const std::string score = Field(line, "score", 2);
      if (k < c.leading.size()) {
        EXPECT_EQ(std::make_pair(pv, score), c.leading[k]) << line;
      } else {
        rest.push_back({pv, score});
      }
      if (k > 0 && c.rest.empty()) {
        EXPECT_TRUE(score == "cp 0" || score == "cp -29000") << line;
      }
    }
    if (!c.rest.empty()) {
      std::sort(rest.begin(), rest.end());
      EXPECT_EQ(rest, c.rest) << t.out;
    }
    EXPECT_NE(t.out.find("bestmove " + c.leading[0].first), std::string::npos)
        << t.out;
  }
}

// In the search: the capture into a won ending of the tables scores as a
// table win, counted in tbhits; the probe depth and limit hold the probes
// back.
TEST(SearchTablebaseSearch, CaptureIntoAWonEndingScoresAsATableWin) {
  SKIP_WITHOUT_TABLEBASES();
  struct Case {
    const char *options;
    bool probed;
  };
  // (With a limit of 3 the three-man endings further on are still probed.)
  const Case cases[] = {
      {"", true},
      {"setoption name SyzygyProbeDepth value 100\n", false},
      {"setoption name SyzygyProbeLimit value 0\n", false},
  };
  for (const Case &c : cases) {
    Transcript t = RunKarvo("uci\nsetoption name SyzygyPath value " +
                            TablebaseFolder() + "\n" + c.options +
                            "position fen 8/8/8/8/3k4/8/3r4/K2Q3N w - - 0 1\n"
                            "go depth 6\nquit\n");
    std::string last;
    for (const std::string &line : OutputLines(t.out))
      if (line.rfind("info depth", 0) == 0) last = line;
    EXPECT_NE(last.find(" pv d1d2"), std::string::npos) << last;
    EXPECT_EQ(last.find(" score cp 28999 ") != std::string::npos, c.probed)
        << last;
    const size_t hits = last.find(" tbhits ");
    ASSERT_NE(hits, std::string::npos) << last;
    EXPECT_EQ(last.compare(hits, 10, " tbhits 0 ") != 0, c.probed) << last;
  }
  Transcript t = RunKarvo(
      "uci\nsetoption name SyzygyPath value " + TablebaseFolder() +
      "\nsetoption name SyzygyProbeLimit value 3\n"
      "position fen 8/8/8/8/3k4/8/3r4/K2Q3N w - - 0 1\ngo depth 6\nquit\n");
  EXPECT_EQ(t.out.find(" score cp 28999 "), std::string::npos);
}

// One line for each path: what was found, or what is wrong and that the
// engine goes on without tables.
TEST(SearchTablebasePath, EachPathGetsOneLine) {
  SKIP_WITHOUT_TABLEBASES();
  namespace fs = std::filesystem;
  const std::string tables = TablebaseFolder();
  const fs::path empty = fs::temp_directory_path() /
                         ("karvo-tb-empty-" + std::to_string(getpid()));
  const fs::path broken = fs::temp_directory_path() /
                          ("karvo-tb-broken-" + std::to_string(getpid()));
  fs::create_directories(empty);
  fs::create_directories(broken);
  // A link to nothing cannot be opened, whoever runs the test.
  fs::create_symlink("/nonexistent/KQvK.rtbw", broken / "KQvK.rtbw");
  struct Case {
    std::string path, line;
  };
  const Case cases[] = {
      {tables, "info string Syzygy tablebases: up to 4 men, from " + tables},
      {empty.string() + ":" + tables,
       "info string Syzygy tablebases: up to 4 men, from " + empty.string() +
           ":" + tables},
      {"/nonexistent/syzygy",
       "info string Syzygy tablebases: no folder /nonexistent/syzygy; playing "
       "without tables"},
      {tables + ":/nonexistent",
       "info string Syzygy tablebases: up to 4 men, from " + tables +
           "; no folder /nonexistent"},
      {"/gone:" + empty.string() + "::/gone2",
       "info string Syzygy tablebases: no tables in " + empty.string() +
           "; no folder /gone; no folder /gone2; playing without tables"},
      {"/gone:/gone2",
       "info string Syzygy tablebases: no folder /gone; no folder /gone2; "
       "playing without tables"},
      {empty.string(), "info string Syzygy tablebases: no tables in " +
                           empty.string() + "; playing without tables"},
      {broken.string(), "info string Syzygy tablebases: cannot read " +
                            broken.string() +
                            "/KQvK.rtbw; playing without tables"},
  };
  for (const Case &c : cases) {
    Transcript t = RunKarvo("uci\nsetoption name SyzygyPath value " + c.path +
                            "\nisready\nquit\n");
    const std::string after = OutputAfter(t, "uciok\n");
    EXPECT_EQ(after, c.line + "\nreadyok\n") << c.path;
  }
  // The empty path says nothing, and the option shows it again.
  Transcript t = RunKarvo(
      "uci\nsetoption name SyzygyPath value " + tables +
      "\nsetoption name SyzygyPath value <empty>\nisready\nuci\nquit\n");
  EXPECT_EQ(OutputAfter(t, "uciok\n").substr(0, cases[0].line.size() + 9),
            cases[0].line + "\nreadyok\n");
  EXPECT_NE(t.out.find("readyok\nid name"), std::string::npos);
  EXPECT_NE(t.out.rfind("option name SyzygyPath type string default <empty>\n"),
            t.out.find("option name SyzygyPath type string default <empty>\n"));
  fs::remove_all(empty);
  fs::remove_all(broken);
}

// Setting the folders again in another spelling, after probes, keeps the
// tables loaded: the library would unmap them anew, with a line on
// standard error for each.
TEST(SearchTablebasePath, AnotherSpellingOfTheFoldersKeepsTheTables) {
  SKIP_WITHOUT_TABLEBASES();
  const std::string tables = TablebaseFolder();
  const std::string probe =
      "position fen 8/4r3/8/K7/4R3/8/8/5k2 w - - 0 1\ngo depth 5\nisready\n";
  Transcript t =
      RunKarvo("uci\nsetoption name SyzygyPath value " + tables + "\n" + probe +
               "setoption name SyzygyPath value " + tables + "/\n" + probe +
               "setoption name SyzygyPath value " + tables +
               "/.:/nonexistent\n" + probe + "quit\n");
  EXPECT_EQ(t.stderr_text, "");
  for (const std::string &path :
       {tables + "/", tables + "/.; no folder /nonexistent"})
    EXPECT_NE(t.out.find("info string Syzygy tablebases: up to 4 men, from " +
                         path + "\n"),
              std::string::npos)
        << t.out;
  size_t wins = 0;
  for (const std::string &line : OutputLines(t.out))
    wins += line == "bestmove e4e7";
  EXPECT_EQ(wins, 3u) << t.out;
}

// karvo.ini's path is told once the front end runs, in its own way;
// xboard's egtpath takes the Syzygy kind only; a missing folder (xboard's
// own default among them) is a comment, what the user must mend a popup.
TEST(SearchTablebasePath, KarvoIniAndEgtpathTellTheFrontEndsWay) {
  SKIP_WITHOUT_TABLEBASES();
  const std::string tables = TablebaseFolder();
  const std::string found = "Syzygy tablebases: up to 4 men, from " + tables;
  const std::string ini = "syzygy " + tables + "\n";

  Transcript uci = RunKarvo("uci\nisready\nquit\n", ini);
  EXPECT_EQ(OutputAfter(uci, "uciok\n"),
            "info string " + found + "\nreadyok\n");

  namespace fs = std::filesystem;
  const fs::path empty =
      fs::temp_directory_path() / ("karvo-tb-none-" + std::to_string(getpid()));
  fs::create_directories(empty);
  Transcript xboard = RunKarvo(PROTOCOL +
                                   "ping 1\negtpath gaviota /x\nping 2\n"
                                   "egtpath syzygy /EGT/Syzygy\nping 3\n"
                                   "egtpath syzygy " +
                                   tables +
                                   ":/EGT/Syzygy\n"
                                   "egtpath syzygy " +
                                   empty.string() + "\nquit\n",
                               ini);
  EXPECT_EQ(ProtocolReplies(xboard),
            "# " + found +
                "\npong 1\npong 2\n"
                "# Syzygy tablebases: no folder /EGT/Syzygy; playing "
                "without tables\n"
                "pong 3\n# " +
                found +
                "; no folder /EGT/Syzygy\n"
                "telluser Syzygy tablebases: no tables in " +
                empty.string() + "; playing without tables\n");
  EXPECT_NE(xboard.out.find("feature egt=\"syzygy\"\n"), std::string::npos);

  Transcript console =
      RunKarvo("1\n\negtpath syzygy /nonexistent\nquit\n", ini);
  EXPECT_NE(console.out.find(found + "\n"), std::string::npos) << console.out;
  EXPECT_NE(console.out.find("Syzygy tablebases: no folder /nonexistent; "
                             "playing without tables\n"),
            std::string::npos);
  fs::remove_all(empty);
}

// The tests take their tables from KARVO_TEST_SYZYGY; without tables there
// they skip, naming the folder and the variable.
TEST(SearchTablebaseData, TheVariableNamesTheFolderOfTheTables) {
  if (!TablebasesBuiltIn()) GTEST_SKIP() << "built without tablebase support";
  TranscriptRun run;
  run.program = std::filesystem::read_symlink("/proc/self/exe").string();
  run.args = {"--gtest_filter=SearchTablebasePath.EachPathGetsOneLine"};
  run.env = {{"KARVO_TEST_SYZYGY", "/nonexistent-tables"}};
  Transcript t = RunTranscript(run);
  EXPECT_EQ(t.status, 0) << t.out;
  EXPECT_NE(t.out.find("no tablebase test data (KQvK.rtbw) in "
                       "/nonexistent-tables; KARVO_TEST_SYZYGY names the "
                       "folder of the tables\n"),
            std::string::npos)
      << t.out;
  if (TablebaseFolder().empty()) return;
  run.env = {{"KARVO_TEST_SYZYGY", TablebaseFolder()}};
  t = RunTranscript(run);
  EXPECT_NE(t.out.find("[       OK ] SearchTablebasePath.EachPathGetsOneLine"),
            std::string::npos)
      << t.out;
}

}  // namespace
