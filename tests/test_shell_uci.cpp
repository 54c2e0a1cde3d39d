// The UCI front end on the real program: handshake, options, positions, go
// and its limits, and every line checked by a strict UCI reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "position/game.h"
#include "position/setup.h"
#include "search/core/tablebase.h"
#include "shell/reset.h"
#include "tests/live_process.h"
#include "tests/position_fixture.h"
#include "tests/transcript.h"
#include "tests/uci_reader.h"

namespace {

// The menu prompt and the line end that closes it: the last text before
// UCI output begins.
const std::string PROMPT = "\n      >\n";

// The lines printed after the first line "uci", each passed through the
// strict reader.
std::vector<std::string> UciLines(const Transcript &t) {
  std::vector<std::string> lines = OutputLines(OutputAfter(t, PROMPT));
  for (const std::string &line : lines)
    EXPECT_EQ(UciLineProblem(line), "") << line;
  return lines;
}

std::vector<std::string> Uci(const std::string &commands,
                             std::optional<std::string> ini = std::nullopt) {
  Transcript t = RunKarvo("uci\n" + commands + "quit\n", std::move(ini));
  EXPECT_EQ(t.status, 0);
  return UciLines(t);
}

std::vector<std::string> Starting(const std::vector<std::string> &lines,
                                  const std::string &prefix) {
  std::vector<std::string> found;
  for (const std::string &l : lines)
    if (l.rfind(prefix, 0) == 0) found.push_back(l);
  return found;
}

bool Has(const std::vector<std::string> &lines, const std::string &line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The move of the one bestmove line ("" and a failure otherwise).
std::string BestMove(const std::vector<std::string> &lines) {
  std::vector<std::string> best = Starting(lines, "bestmove ");
  EXPECT_EQ(best.size(), 1u);
  if (best.size() != 1) return "";
  return uci_reader_detail::Split(best[0])[1];
}

// The value after field in an info line, -1 when missing.
long long InfoField(const std::string &line, const std::string &field) {
  std::vector<std::string> w = uci_reader_detail::Split(line);
  for (size_t i = 0; i + 1 < w.size(); i++)
    if (w[i] == field) return std::stoll(w[i + 1]);
  return -1;
}

// move is legal after fen and moves (checked with the engine's own rules).
bool LegalAfter(const char *fen, const std::vector<std::string> &moves,
                const std::string &move) {
  ResetProcessState();
  Game game;
  if (!SetBoard(game, fen)) return false;
  auto play = [&game](const std::string &text) {
    for (int i = 0; i < game.root_count; i++)
      if (MoveText(game.root_moves[i].move) == text) {
        MakeMove(game, game.root_moves[i].move);
        return true;
      }
    return false;
  };
  for (const std::string &m : moves)
    if (!play(m)) return false;
  return play(move);
}

const std::string SCHOLAR = "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6";
// After 1. e4 e5 2. Bc4 Nc6, White to move.
const std::string ITALIAN =
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 2 3";
// White mates in two: 1. Kc7 Ka7 2. Ra1#.
const std::string MATE_IN_TWO = "k7/8/2K5/8/8/8/8/1R6 w - - 0 1";

TEST(ShellUci, HandshakeNamesTheEngineAndItsOptions) {
  std::vector<std::string> lines = Uci("isready\n");
  std::vector<std::string> want = {
      "id name Karvo v1.9.1 QX",
      "id author the Karvo developers",
      "option name Hash type spin default 16 min 0 max 65536",
      "option name OwnBook type check default false",
      "option name Ponder type check default false",
      "option name Style type combo default Normal var Normal var Aggressive "
      "var Conservative var Tuned",
      "option name Search type combo default Classic var Classic var Modern",
      "option name Evaluation type combo default Classic var Classic var "
      "Network",
      "option name EvalFile type string default <embedded>",
      "option name Clear Hash type button",
      "option name Threads type spin default 1 min 1 max 64",
      "option name Move Overhead type spin default 10 min 0 max 5000",
  };
  if (TablebasesBuiltIn())
    want.insert(
        want.end(),
        {"option name SyzygyPath type string default <empty>",
         "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
         "option name Syzygy50MoveRule type check default true",
         "option name SyzygyProbeLimit type spin default 7 min 0 max 7"});
  want.insert(want.end(),
              {"option name MultiPV type spin default 1 min 1 max 64",
               "option name UCI_AnalyseMode type check default false",
               "option name UCI_LimitStrength type check default false",
               "option name UCI_Elo type spin default 1500 min 500 max 2500",
               "option name Skill Level type spin default 20 min 0 max 20",
               "option name UCI_Chess960 type check default false", "uciok",
               "readyok"});
  EXPECT_EQ(lines, want);
}

TEST(ShellUci, StartTextIsTheOtherModesUntilTheFirstLine) {
  Transcript uci = RunKarvo("uci\nquit\n");
  Transcript xboard = RunKarvo("xboard\nquit\n");
  const std::string menu_prompt = "\n      >";
  size_t a = uci.out.find(PROMPT), b = xboard.out.find(menu_prompt);
  ASSERT_NE(a, std::string::npos);
  EXPECT_EQ(uci.out.substr(0, a + menu_prompt.size()),
            xboard.out.substr(0, b + menu_prompt.size()));
  // Nothing of the console or the protocol after it.
  std::string rest = uci.out.substr(a + PROMPT.size());
  EXPECT_EQ(rest.find("feature"), std::string::npos);
  EXPECT_EQ(rest.find("Press"), std::string::npos);
}

TEST(ShellUci, LogRecordsTheConversation) {
  Transcript t = RunKarvo("uci\nisready\nquit\n", "log 1\n");
  EXPECT_EQ(t.status, 0);
  for (const char *part :
       {"[input]uci\n", "id name Karvo v1.9.1 QX\n", "uciok\n",
        "[input]isready\nreadyok\n", "[input]quit\n", "[exit] status=0"})
    EXPECT_NE(t.log.find(part), std::string::npos) << part << "\n" << t.log;
}

// The options listed by a second "uci" show the values set.
// The Threads option line after "setoption name Threads value n".
std::string ThreadsOption(unsigned n) {
  unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  return "option name Threads type spin default " +
         std::to_string(std::min(n, hw)) + " min 1 max 64";
}

// A value outside an option's range is clamped, and a line says which.
TEST(ShellUci, OutOfRangeOptionValuesAreNamed) {
  std::vector<std::string> lines =
      Uci("setoption name Hash value -5\nsetoption name Threads value 0\n"
          "setoption name Move Overhead value -3\nisready\n");
  EXPECT_TRUE(Has(lines, "info string Hash -5 is out of range; 0 used"));
  EXPECT_TRUE(Has(lines, "info string Threads 0 is out of range; 1 used"));
  EXPECT_TRUE(
      Has(lines, "info string Move Overhead -3 is out of range; 0 used"));
}

// A table the memory cannot hold leaves the one there is, and a line says
// so. (A sanitizer build reserves more address space than the limit.)
// A value that is no number, no true or false or none of a combo's
// choices is refused: a line names it and the value set before stays.
TEST(ShellUci, BadOptionValuesAreRefusedAndKept) {
  struct Case {
    const char *before, *set, *info, *shown;
  };
  for (const Case &c : {
           Case{"MultiPV value 4", "MultiPV value abc",
                "info string MultiPV abc is not a number; 4 kept",
                "option name MultiPV type spin default 4 min 1 max 64"},
           Case{"MultiPV value 4", "MultiPV value 3x",
                "info string MultiPV 3x is not a number; 4 kept",
                "option name MultiPV type spin default 4 min 1 max 64"},
           Case{"Hash value 8", "Hash value",
                "info string Hash \"\" is not a number; 8 kept",
                "option name Hash type spin default 8 min 0 max 65536"},
           Case{"Style value Conservative", "Style value abc",
                "info string Style abc is not Normal, Aggressive, "
                "Conservative or Tuned; Conservative kept",
                "option name Style type combo default Conservative var "
                "Normal var Aggressive var Conservative var Tuned"},
           Case{"Style value Conservative", "Style value Bogus",
                "info string Style Bogus is not Normal, Aggressive, "
                "Conservative or Tuned; Conservative kept",
                "option name Style type combo default Conservative var "
                "Normal var Aggressive var Conservative var Tuned"},
           Case{"OwnBook value true", "OwnBook value 1",
                "info string OwnBook 1 is not true or false; true kept",
                "option name OwnBook type check default true"},
           Case{"Ponder value true", "Ponder value abc",
                "info string Ponder abc is not true or false; true kept",
                "option name Ponder type check default true"},
       }) {
    std::vector<std::string> lines =
        Uci(std::string("setoption name ") + c.before + "\nsetoption name " +
            c.set + "\nuci\n");
    EXPECT_EQ(Starting(lines, "info string"), std::vector<std::string>{c.info})
        << c.set;
    EXPECT_EQ(Starting(lines, "option ").size() % 2, 0u);
    std::vector<std::string> second = Starting(lines, "option ");
    second.erase(second.begin(), second.begin() + long(second.size() / 2));
    EXPECT_TRUE(Has(second, c.shown)) << c.set;
  }
}

// Threads beyond the machine's: the option's max is 64, the count used the
// machine's, and a line says so.
TEST(ShellUci, ThreadsBeyondTheMachineAreNamed) {
  const unsigned hw =
      std::min(64u, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::string> lines =
      Uci("setoption name Threads value 64\nuci\n");
  std::vector<std::string> want;
  if (hw < 64)
    want.push_back("info string Threads 64 is more than the " +
                   std::to_string(hw) + " threads of this machine; " +
                   std::to_string(hw) + " used");
  EXPECT_EQ(Starting(lines, "info string"), want);
  EXPECT_TRUE(Has(lines, ThreadsOption(64)));
}

TEST(ShellUci, HashBeyondTheMemoryKeepsTheTable) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the address-space limit does not fit a sanitizer build";
#endif
  TranscriptRun run;
  run.program = "/bin/sh";
  run.args = {"-c",
              std::string("ulimit -v 2000000 && exec ") + KARVO_BIN + " --uci"};
  run.input = "setoption name Hash value 8192\nuci\nquit\n";
  const Transcript t = RunTranscript(run);
  EXPECT_EQ(t.status, 0) << t.out;
  // With --uci the output holds UCI lines only.
  EXPECT_NE(
      t.out.find("\ninfo string no memory for a 8192 MB table; 16 MB kept\n"),
      std::string::npos)
      << t.out;
  EXPECT_NE(
      t.out.rfind("option name Hash type spin default 16 min 0 max 65536\n"),
      t.out.find("option name Hash type spin default 16 min 0 max 65536\n"))
      << t.out;
}

TEST(ShellUci, SetOptionChangesWhatTheOptionListShows) {
  struct Case {
    const char *set;
    std::string shown;
  };
  for (const Case &c : {
           Case{"Hash value 64",
                "option name Hash type spin default 64 min 0 max 65536"},
           // The table size is the largest power of two not above it.
           Case{"Hash value 3",
                "option name Hash type spin default 2 min 0 max 65536"},
           Case{"OwnBook value true",
                "option name OwnBook type check default true"},
           Case{"Ponder value true",
                "option name Ponder type check default true"},
           Case{"Style value Aggressive",
                "option name Style type combo default "
                "Aggressive var Normal var Aggressive var Conservative var "
                "Tuned"},
           Case{"style value conservative",
                "option name Style type combo default "
                "Conservative var Normal var Aggressive var Conservative var "
                "Tuned"},
           Case{"Search value modern",
                "option name Search type combo default Modern var Classic "
                "var Modern"},
           Case{"Evaluation value network",
                "option name Evaluation type combo default Network var "
                "Classic var Network"},
           // As many threads as the machine has, at most the four asked.
           Case{"Threads value 4", ThreadsOption(4)},
           Case{"Threads value 0",
                "option name Threads type spin default 1 min 1 max 64"},
           Case{"Move Overhead value 100",
                "option name Move Overhead type spin default 100 min 0 max "
                "5000"},
           Case{"Move Overhead value 9999",
                "option name Move Overhead type spin default 5000 min 0 max "
                "5000"},
           Case{"MultiPV value 3",
                "option name MultiPV type spin default 3 min 1 max 64"},
           Case{"MultiPV value 0",
                "option name MultiPV type spin default 1 min 1 max 64"},
           Case{"multipv value 500",
                "option name MultiPV type spin default 64 min 1 max 64"},
           Case{"UCI_AnalyseMode value true",
                "option name UCI_AnalyseMode type check default true"},
           Case{"UCI_Chess960 value true",
                "option name UCI_Chess960 type check default true"},
           Case{"UCI_LimitStrength value true",
                "option name UCI_LimitStrength type check default true"},
           Case{"UCI_Elo value 1234",
                "option name UCI_Elo type spin default 1234 min 500 max 2500"},
           Case{"uci_elo value 100",
                "option name UCI_Elo type spin default 500 min 500 max 2500"},
           Case{"Skill Level value 7",
                "option name Skill Level type spin default 7 min 0 max 20"},
           Case{"Skill Level value 99",
                "option name Skill Level type spin default 20 min 0 max 20"},
       }) {
    std::vector<std::string> lines =
        Uci(std::string("setoption name ") + c.set + "\nuci\n");
    std::vector<std::string> options = Starting(lines, "option ");
    const size_t listed = TablebasesBuiltIn() ? 20 : 16;
    ASSERT_EQ(options.size(), 2 * listed) << c.set;
    EXPECT_TRUE(Has(
        std::vector<std::string>(options.begin() + long(listed), options.end()),
        c.shown))
        << c.set;
  }
}

TEST(ShellUci, KarvoIniGivesTheDefaults) {
  std::vector<std::string> lines = Uci("", "hash 32\nbook 1\n");
  EXPECT_TRUE(
      Has(lines, "option name Hash type spin default 32 min 0 max 65536"));
  EXPECT_TRUE(Has(lines, "option name OwnBook type check default true"));
}

TEST(ShellUci, UnknownOptionIsNamed) {
  std::vector<std::string> lines = Uci("setoption name Foo Bar value 3\n");
  EXPECT_TRUE(Has(lines, "info string no such option: Foo Bar"));
}

TEST(ShellUci, OwnBookAnswersFromTheBookWithoutSearching) {
  const std::string go = "position startpos\ngo wtime 60000 btime 60000\n";
  std::vector<std::string> book =
      Uci("setoption name OwnBook value true\n" + go);
  EXPECT_TRUE(Starting(book, "info ").empty());
  EXPECT_TRUE(LegalAfter(START_FEN, {}, BestMove(book)));
  std::vector<std::string> search = Uci(go);
  EXPECT_FALSE(Starting(search, "info ").empty());
}

// After Clear Hash a search starts from nothing again: the same nodes as the
// first search, and not those of a search helped by the table.
TEST(ShellUci, ClearHashForgetsTheTable) {
  std::vector<std::string> lines =
      Uci("position startpos\ngo depth 6\ngo depth 6\n"
          "setoption name Clear Hash\ngo depth 6\n");
  std::vector<long long> totals;
  long long last = -1;
  for (const std::string &l : lines) {
    if (l.rfind("info ", 0) == 0) last = InfoField(l, "nodes");
    if (l.rfind("bestmove", 0) == 0) totals.push_back(last);
  }
  ASSERT_EQ(totals.size(), 3u);
  EXPECT_NE(totals[1], totals[0]);
  EXPECT_EQ(totals[2], totals[0]);
}

TEST(ShellUci, PositionStartposWithMoves) {
  std::vector<std::string> lines =
      Uci("position startpos moves e2e4 e7e5\ngo depth 3\n");
  EXPECT_TRUE(LegalAfter(START_FEN, {"e2e4", "e7e5"}, BestMove(lines)));
  // The moves are played: the queen then mates.
  lines = Uci("position startpos moves " + SCHOLAR + "\ngo depth 3\n");
  EXPECT_EQ(BestMove(lines), "h5f7");
  EXPECT_EQ(InfoField(Starting(lines, "info ").back(), "mate"), 1);
}

TEST(ShellUci, PositionFenWithMoves) {
  std::vector<std::string> lines =
      Uci("position fen " + ITALIAN + " moves d1h5 g8f6\ngo depth 3\n");
  EXPECT_EQ(BestMove(lines), "h5f7");
}

// A shorter or different move list after a longer one is set up afresh.
TEST(ShellUci, PositionFollowsTakeBacksAndNewGames) {
  std::vector<std::string> lines =
      Uci("position startpos moves " + SCHOLAR +
          "\n"
          "position startpos moves e2e4 e7e5 f1c4 b8c6 d1h5\ngo depth 2\n");
  EXPECT_TRUE(LegalAfter(START_FEN, {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5"},
                         BestMove(lines)));
  lines = Uci("position startpos moves " + SCHOLAR +
              "\nucinewgame\nposition startpos\ngo depth 2\n");
  EXPECT_TRUE(LegalAfter(START_FEN, {}, BestMove(lines)));
}

TEST(ShellUci, RejectedPositionKeepsThePreviousOne) {
  struct Case {
    const char *command, *info;
  };
  for (const Case &c : {
           Case{"position fen 8/8/8/8/8/8/8/8 w - - 0 1",
                "info string rejected FEN \"8/8/8/8/8/8/8/8 w - - 0 1\": Each "
                "side must have exactly one king"},
           Case{"position startpos moves e2e4 e7e6 e4e6",
                "info string illegal move e4e6 (move 3)"},
           // The same game further on, with an illegal last move.
           Case{"position startpos moves e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5h8",
                "info string illegal move h5h8 (move 7)"},
           Case{"position fen",
                "info string rejected FEN \"\": Incomplete FEN"},
           Case{"position", "info string position needs startpos or fen"},
           Case{"position startpos junk e2e4",
                "info string position: junk in place of moves"},
       }) {
    std::vector<std::string> lines = Uci("position startpos moves " + SCHOLAR +
                                         "\n" + c.command + "\ngo depth 3\n");
    EXPECT_TRUE(Has(lines, c.info)) << c.command;
    EXPECT_EQ(BestMove(lines), "h5f7") << c.command;
  }
}

// A line longer than the input limit, as a long game sends it.
TEST(ShellUci, LongPositionLineIsReadWhole) {
  std::vector<std::string> moves;
  for (int i = 0; i < 30; i++)
    for (const char *m : {"g1f3", "g8f6", "f3g1", "f6g8"}) moves.push_back(m);
  moves.push_back("e2e4");
  std::string line = "position startpos moves";
  for (const std::string &m : moves) line += " " + m;
  ASSERT_GT(line.size(), 600u);
  std::vector<std::string> lines = Uci(line + "\ngo depth 2\n");
  EXPECT_TRUE(LegalAfter(START_FEN, moves, BestMove(lines)));
}

TEST(ShellUci, GoDepthReportsEachDepth) {
  std::vector<std::string> lines = Uci("position startpos\ngo depth 5\n");
  std::vector<std::string> info = Starting(lines, "info ");
  ASSERT_FALSE(info.empty());
  long long previous = 0;
  std::set<long long> depths;
  for (const std::string &l : info) {
    long long d = InfoField(l, "depth");
    EXPECT_GE(d, previous) << l;
    previous = d;
    depths.insert(d);
    EXPECT_GE(InfoField(l, "seldepth"), d) << l;
    EXPECT_GE(InfoField(l, "nodes"), 1) << l;
    EXPECT_NE(l.find(" pv "), std::string::npos) << l;
  }
  EXPECT_EQ(depths, (std::set<long long>{2, 3, 4, 5}));
  EXPECT_TRUE(LegalAfter(START_FEN, {}, BestMove(lines)));
}

TEST(ShellUci, GoMateFindsTheMate) {
  std::vector<std::string> lines =
      Uci("position fen " + MATE_IN_TWO + "\ngo mate 2\n");
  EXPECT_EQ(BestMove(lines), "c6c7");
  EXPECT_NE(Starting(lines, "info ").back().find(" score mate 2 "),
            std::string::npos);
}

// A mate limit far beyond any depth is no overflow: the mate in one is
// found and played.
TEST(ShellUci, GoMateOfTwoBillionMoves) {
  std::vector<std::string> lines = Uci(
      "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo mate 2000000000\n");
  EXPECT_EQ(Starting(lines, "bestmove"),
            std::vector<std::string>{"bestmove a1a8"});
}

TEST(ShellUci, GoNodesStopsAfterTheNodes) {
  std::vector<std::string> lines = Uci("position startpos\ngo nodes 20000\n");
  std::vector<std::string> info = Starting(lines, "info ");
  ASSERT_FALSE(info.empty());
  // The limit is looked at every thousand nodes or so.
  EXPECT_LE(InfoField(info.back(), "nodes"), 20000 + 2000);
  EXPECT_TRUE(LegalAfter(START_FEN, {}, BestMove(lines)));
}

// A depth, nodes or mate limit of zero or less moves at once, as a move
// time of zero does: the bestmove comes before the readyok behind it. A
// limit that is no number is named and left out: that go waits for stop.
TEST(ShellUci, GoLimitsOfZeroOrLessMoveAtOnce) {
  struct Case {
    const char *go, *info;
    bool at_once;
  };
  for (const Case &c : {
           Case{"go movetime 0", nullptr, true},
           Case{"go depth 0", nullptr, true},
           Case{"go depth -3", nullptr, true},
           Case{"go nodes 0", nullptr, true},
           Case{"go nodes -5", nullptr, true},
           Case{"go mate 0", nullptr, true},
           Case{"go mate -1", nullptr, true},
           Case{"go depth abc",
                "info string depth abc is not a number; left out", false},
           Case{"go nodes 5x", "info string nodes 5x is not a number; left out",
                false},
           // The go word after it is read as one.
           Case{"go depth infinite",
                "info string depth infinite is not a number; left out", false},
           Case{"go mate x depth 2",
                "info string mate x is not a number; left out", true},
       }) {
    std::vector<std::string> lines =
        Uci(std::string("position startpos\n") + c.go + "\nisready\nstop\n");
    const auto best = std::find_if(lines.begin(), lines.end(), [](auto &l) {
      return l.rfind("bestmove ", 0) == 0;
    });
    const auto ready = std::find(lines.begin(), lines.end(), "readyok");
    ASSERT_NE(best, lines.end()) << c.go;
    EXPECT_EQ(best < ready, c.at_once) << c.go;
    EXPECT_TRUE(LegalAfter(START_FEN, {}, BestMove(lines))) << c.go;
    EXPECT_EQ(
        Starting(lines, "info string"),
        c.info ? std::vector<std::string>{c.info} : std::vector<std::string>{})
        << c.go;
  }
}

// "go perft N" prints each legal move with its count and the total, as
// other engines do for scripts, and no bestmove; a depth that is none is
// named.
TEST(ShellUci, GoPerftCountsEachMove) {
  Transcript t =
      RunKarvo("uci\nposition startpos\ngo perft 3\nisready\nquit\n");
  EXPECT_EQ(t.status, 0);
  std::vector<std::string> lines = OutputLines(OutputAfter(t, "uciok\n"));
  ASSERT_EQ(lines.size(), 24u) << t.out;
  std::map<std::string, long long> counts;
  long long sum = 0;
  for (size_t i = 0; i < 20; i++) {
    const size_t colon = lines[i].find(": ");
    ASSERT_NE(colon, std::string::npos) << lines[i];
    EXPECT_TRUE(UciMove(lines[i].substr(0, colon))) << lines[i];
    counts[lines[i].substr(0, colon)] = std::stoll(lines[i].substr(colon + 2));
    sum += counts[lines[i].substr(0, colon)];
  }
  EXPECT_EQ(counts.size(), 20u);
  EXPECT_EQ(counts["e2e4"], 600);
  EXPECT_EQ(counts["g1f3"], 440);
  EXPECT_EQ(counts["a2a3"], 380);
  EXPECT_EQ(sum, 8902);
  EXPECT_EQ(
      std::vector<std::string>(lines.begin() + 20, lines.end()),
      (std::vector<std::string>{"", "Nodes searched: 8902", "", "readyok"}));
  for (const auto &[go, info] :
       std::vector<std::pair<std::string, std::string>>{
           {"go perft 0", "info string perft 0 is out of range (1 to 64)"},
           {"go perft x", "info string perft x is not a number"},
           {"go perft", "info string perft needs a depth"}}) {
    std::vector<std::string> said = Uci(go + "\nisready\n");
    EXPECT_EQ(std::vector<std::string>(said.end() - 2, said.end()),
              (std::vector<std::string>{info, "readyok"}))
        << go;
    EXPECT_TRUE(Starting(said, "bestmove").empty()) << go;
  }
}

TEST(ShellUci, PositionsWithoutAMove) {
  struct Case {
    std::string position, info;
  };
  for (const Case &c : {
           Case{"position startpos moves f2f3 e7e5 g2g4 d8h4",
                "info depth 0 score mate 0"},
           Case{"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
                "info depth 0 score cp 0"},
           Case{"position fen 7k/5Q2/6K1/8/8/8/8/8 w - - 0 1 moves g6h6",
                "info depth 0 score cp 0"},
       }) {
    std::vector<std::string> lines = Uci(c.position + "\ngo movetime 1000\n");
    std::vector<std::string> want = {c.info, "bestmove 0000"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), want)
        << c.position;
    EXPECT_EQ(Starting(lines, "info ").size(), 1u) << c.position;
  }
}

TEST(ShellUci, SingleLegalMoveStillReportsALine) {
  std::vector<std::string> lines =
      Uci("position fen k7/8/2K5/8/8/8/8/1R6 b - - 0 1\ngo movetime 1000\n");
  EXPECT_EQ(BestMove(lines), "a8a7");
  std::vector<std::string> info = Starting(lines, "info ");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_NE(info[0].find(" pv a8a7"), std::string::npos) << info[0];
}

TEST(ShellUci, DebugNamesUnknownCommands) {
  std::vector<std::string> quiet = Uci("foo bar\nisready\n");
  EXPECT_TRUE(Starting(quiet, "info ").empty());
  std::vector<std::string> told = Uci("debug on\nfoo bar\ndebug off\nbaz\n");
  EXPECT_EQ(Starting(told, "info "),
            std::vector<std::string>{"info string unknown command: foo"});
}

// A line with a NUL is refused whole: "go\0 depth 3" is no bare go, which
// would search until stop.
TEST(ShellUci, LineWithANulIsRefused) {
  std::vector<std::string> lines =
      Uci(std::string("debug on\ngo\0 depth 3\nisready\n", 29));
  EXPECT_TRUE(Starting(lines, "bestmove").empty());
  EXPECT_TRUE(Has(lines, "info string unknown command: go\x1a"));
  EXPECT_TRUE(Has(lines, "readyok"));
}

TEST(ShellUci, BestMoveCarriesALegalPonderMove) {
  std::vector<std::string> lines = Uci("position startpos\ngo depth 4\n");
  std::vector<std::string> best =
      uci_reader_detail::Split(Starting(lines, "bestmove")[0]);
  ASSERT_EQ(best.size(), 4u);
  EXPECT_TRUE(LegalAfter(START_FEN, {best[1]}, best[3]));
}

// ---- Timing, on a live program ----

int MsSince(std::chrono::steady_clock::time_point t) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - t)
                 .count());
}

TEST(ShellUciLive, MoveTimeIsKept) {
  LiveProcess k(std::nullopt, {"--uci"});
  ASSERT_TRUE(k.WaitForLine("uciok", 10000));
  k.Send("position startpos moves e2e4");
  k.Send("isready");
  ASSERT_TRUE(k.WaitForLine("readyok", 10000));
  // The move comes after at least 95 % of the time and, on a machine not
  // overloaded, within 50 ms beyond it.
  for (int movetime : {500, 1000}) {
    auto start = std::chrono::steady_clock::now();
    k.Send("go movetime " + std::to_string(movetime));
    ASSERT_TRUE(k.WaitForLine("bestmove", 10000));
    int ms = MsSince(start);
    EXPECT_GE(ms, movetime * 95 / 100) << movetime;
    EXPECT_LE(ms, movetime + 50) << movetime;
  }
  EXPECT_EQ(k.Finish(5000), 2);
}

// A script read from a file is executed in order: a search that ends by
// itself is not cut short by the lines behind it, and one that waits for
// "stop" is ended by the next one (or by the end of the file).
TEST(ShellUci, ScriptFromAFileRunsInOrder) {
  std::vector<std::string> lines =
      Uci("position startpos\ngo depth 5\nisready\nstop\n");
  std::vector<std::string> info = Starting(lines, "info ");
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(InfoField(info.back(), "depth"), 5);
  EXPECT_EQ(lines.back(), "readyok");
  EXPECT_TRUE(LegalAfter(START_FEN, {}, BestMove(lines)));

  for (const char *go :
       {"go infinite", "go", "go ponder wtime 1000 btime 1000"}) {
    lines = Uci(std::string("position startpos\n") + go +
                "\nisready\nstop\nisready\n");
    std::vector<std::string> tail(lines.end() - 3, lines.end());
    ASSERT_EQ(tail[0], "readyok") << go;
    EXPECT_EQ(tail[2], "readyok") << go;
    EXPECT_TRUE(LegalAfter(START_FEN, {}, BestMove(lines))) << go;
  }
  Transcript t = RunKarvo("uci\nposition startpos\ngo infinite\n");
  EXPECT_EQ(t.status, 2);
  EXPECT_TRUE(LegalAfter(START_FEN, {}, BestMove(UciLines(t))));
}

// ---- Listening during a search, on a live program ----

class ShellUciListening : public ::testing::Test {
 protected:
  ShellUciListening() : k(std::nullopt, {"--uci"}) {}
  void SetUp() override { ASSERT_TRUE(k.WaitForLine("uciok", 10000)); }
  // Every UCI line the program printed passes the strict reader.
  void TearDown() override {
    const std::vector<std::string> all = k.Lines();
    size_t from = 0;
    while (from < all.size() && all[from].rfind("id name", 0) != 0) from++;
    for (size_t i = from; i < all.size(); i++)
      EXPECT_EQ(UciLineProblem(all[i]), "") << all[i];
  }
  // The UCI lines so far.
  std::vector<std::string> Lines() const { return k.Lines(); }
  size_t Count(const std::string &prefix) const {
    return Starting(k.Lines(), prefix).size();
  }
  // Sends line and waits for a line starting with prefix; the wait in ms,
  // -1 when it did not come within timeout_ms.
  int Timed(const std::string &line, const std::string &prefix,
            int timeout_ms) {
    auto start = std::chrono::steady_clock::now();
    k.Send(line);
    if (!k.WaitForLine(prefix, timeout_ms)) return -1;
    return MsSince(start);
  }
  LiveProcess k;
};

// Each search that only "stop" ends runs until it comes, however soon after
// "go" it arrives, and then gives exactly one legal bestmove.
TEST_F(ShellUciListening, StopEndsASearchWithoutLimits) {
  struct Case {
    const char *go;
    int delay_ms;
  };
  for (const Case &c :
       {Case{"go infinite", 1000}, Case{"go", 1000},
        Case{"go ponder wtime 60000 btime 60000", 1000},
        Case{"go depth 60", 1000}, Case{"go nodes 2000000000", 1000},
        Case{"go infinite", 0}}) {
    size_t before = Count("bestmove");
    k.Send("position startpos moves e2e4");
    k.Send(c.go);
    if (c.delay_ms) {
      k.WaitForLine("bestmove", c.delay_ms);
      EXPECT_EQ(Count("bestmove"), before) << c.go;
    }
    int ms = Timed("stop", "bestmove", 10000);
    ASSERT_GE(ms, 0) << c.go;
    // Generous against a loaded machine; the search looks at its input
    // every thousand nodes.
    EXPECT_LE(ms, 2000) << c.go;
    RecordProperty(
        "stop_ms " + std::string(c.go) + " after " + std::to_string(c.delay_ms),
        ms);
    // It answers at once again, and with no second bestmove.
    ASSERT_GE(Timed("isready", "readyok", 5000), 0) << c.go;
    EXPECT_EQ(Count("bestmove"), before + 1) << c.go;
    std::string best = Starting(Lines(), "bestmove").back();
    EXPECT_TRUE(
        LegalAfter(START_FEN, {"e2e4"}, uci_reader_detail::Split(best)[1]))
        << best;
  }
  EXPECT_EQ(k.Finish(5000), 2);
}

// A search that ended by itself (a single legal move, a mate seen at once,
// no move at all) still waits for "stop", answering "isready" meanwhile.
TEST_F(ShellUciListening, SearchThatEndsByItselfWaitsForStop) {
  struct Case {
    std::string position, best;
  };
  for (const Case &c : {Case{"fen k7/8/2K5/8/8/8/8/1R6 b - - 0 1", "a8a7"},
                        Case{"fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1", "a1a8"},
                        Case{"startpos moves f2f3 e7e5 g2g4 d8h4", "0000"}}) {
    size_t before = Count("bestmove");
    k.Send("position " + c.position);
    k.Send("go infinite");
    ASSERT_TRUE(k.WaitForLine("info", 5000)) << c.position;
    k.WaitForLine("bestmove", 500);
    EXPECT_EQ(Count("bestmove"), before) << c.position;
    ASSERT_GE(Timed("isready", "readyok", 2000), 0) << c.position;
    ASSERT_GE(Timed("stop", "bestmove", 2000), 0) << c.position;
    EXPECT_EQ(Starting(Lines(), "bestmove").back(), "bestmove " + c.best);
  }
  ASSERT_GE(Timed("isready", "readyok", 2000), 0);
  EXPECT_EQ(Count("bestmove"), 3u);
}

// After "ponderhit" the ponder search is the search for the move, on the
// clock of its go line from then on.
TEST_F(ShellUciListening, PonderhitTurnsPonderingIntoATimedSearch) {
  k.Send("position startpos moves e2e4 e7e5");
  k.Send("go ponder wtime 3000 btime 3000 winc 0 binc 0");
  k.WaitForLine("bestmove", 1500);
  EXPECT_EQ(Count("bestmove"), 0u);
  int ms = Timed("ponderhit", "bestmove", 10000);
  ASSERT_GE(ms, 0);
  // Within the engine's own three seconds.
  EXPECT_LE(ms, 3000);
  RecordProperty("ponderhit_to_bestmove_ms", ms);
  ASSERT_GE(Timed("isready", "readyok", 5000), 0);
  EXPECT_EQ(Count("bestmove"), 1u);
  std::string best = Starting(Lines(), "bestmove").back();
  EXPECT_TRUE(LegalAfter(START_FEN, {"e2e4", "e7e5"},
                         uci_reader_detail::Split(best)[1]))
      << best;
  // Without a clock in its go line the search goes on until "stop".
  k.Send("go ponder");
  k.WaitForLine("bestmove", 500);
  k.Send("ponderhit");
  k.WaitForLine("bestmove", 1000);
  EXPECT_EQ(Count("bestmove"), 1u);
  ASSERT_GE(Timed("stop", "bestmove", 2000), 0);
  EXPECT_EQ(Count("bestmove"), 2u);
}

TEST_F(ShellUciListening, IsReadyIsAnsweredAtOnceDuringASearch) {
  for (const char *go : {"go movetime 4000", "go infinite", "go depth 60"}) {
    size_t before = Count("bestmove");
    k.Send("position startpos");
    k.Send(go);
    ASSERT_TRUE(k.WaitForLine("info", 5000)) << go;
    k.WaitForLine("bestmove", 500);
    int ms = Timed("isready", "readyok", 5000);
    ASSERT_GE(ms, 0) << go;
    EXPECT_LE(ms, 1000) << go;
    RecordProperty(std::string("isready_ms ") + go, ms);
    // The search still runs: its bestmove comes later.
    EXPECT_EQ(Count("bestmove"), before) << go;
    k.Send("stop");
    ASSERT_TRUE(k.WaitForLine("bestmove", 5000)) << go;
  }
}

// Other lines wait for the search to end and are then executed in order.
TEST_F(ShellUciListening, OtherLinesWaitTheirTurn) {
  k.Send("position startpos");
  k.Send("go infinite");
  k.Send("setoption name Style value Aggressive");
  k.Send("debug on");
  k.Send("uci");
  k.Send("position startpos moves e2e4");
  k.Send("isready");
  ASSERT_TRUE(k.WaitForLine("readyok", 5000));
  EXPECT_EQ(Count("id name"), 1u);
  k.Send("stop");
  ASSERT_TRUE(k.WaitForLine("bestmove", 5000));
  ASSERT_TRUE(k.WaitForLine("uciok", 5000));
  EXPECT_TRUE(Has(Lines(),
                  "option name Style type combo default Aggressive "
                  "var Normal var Aggressive var Conservative var Tuned"));
  // The position after the search is the one searched next; debug is on.
  k.Send("go depth 3");
  k.Send("foo");
  ASSERT_TRUE(k.WaitForLine("info string unknown command: foo", 10000));
  std::string best = Starting(Lines(), "bestmove").back();
  EXPECT_TRUE(
      LegalAfter(START_FEN, {"e2e4"}, uci_reader_detail::Split(best)[1]))
      << best;
}

TEST_F(ShellUciListening, QuitEndsTheProgramDuringASearch) {
  k.Send("position startpos");
  k.Send("go infinite");
  ASSERT_TRUE(k.WaitForLine("info", 5000));
  auto start = std::chrono::steady_clock::now();
  k.Send("quit");
  EXPECT_EQ(k.WaitExit(3000), 0);
  RecordProperty("quit_ms", MsSince(start));
  EXPECT_LE(Count("bestmove"), 1u);
}

TEST_F(ShellUciListening, EndOfInputEndsTheSearchWithStatusTwo) {
  k.Send("position startpos");
  k.Send("go infinite");
  ASSERT_TRUE(k.WaitForLine("info", 5000));
  EXPECT_EQ(k.Finish(3000), 2);
  EXPECT_EQ(Count("bestmove"), 1u);
}

// ---- Several lines and restricted root moves ----

// White wins the queen with Nxb5; Qd8+ and the knight's captures follow.
const std::string CAPTURES = "6k1/5pp1/7p/1q5r/n7/2N5/5PPP/3Q2K1 w - - 0 1";
// In check with two moves: Kxa2 and Kb1.
const std::string TWO_MOVES = "k7/8/8/8/8/8/r7/K7 w - - 0 1";

// A score field as one ordered number: mates beyond every centipawn score.
long long ScoreOf(const std::string &line) {
  std::vector<std::string> w = uci_reader_detail::Split(line);
  for (size_t i = 0; i + 2 < w.size(); i++) {
    if (w[i] != "score") continue;
    long long n = std::stoll(w[i + 2]);
    if (w[i + 1] == "cp") return n;
    return n > 0 ? 100000 - n : -100000 - n;
  }
  ADD_FAILURE() << "no score: " << line;
  return 0;
}

// The moves of the line's pv.
std::vector<std::string> PvOf(const std::string &line) {
  std::vector<std::string> w = uci_reader_detail::Split(line);
  auto at = std::find(w.begin(), w.end(), "pv");
  return at == w.end() ? std::vector<std::string>{}
                       : std::vector<std::string>(at + 1, w.end());
}

// Every move of pv is legal in turn after fen.
bool PvLegal(const std::string &fen, const std::vector<std::string> &pv) {
  if (pv.empty()) return false;
  return LegalAfter(fen.c_str(),
                    std::vector<std::string>(pv.begin(), pv.end() - 1),
                    pv.back());
}

// The info lines with a multipv field, by depth.
std::map<long long, std::vector<std::string>> LinesByDepth(
    const std::vector<std::string> &lines) {
  std::map<long long, std::vector<std::string>> by_depth;
  for (const std::string &l : Starting(lines, "info depth "))
    if (InfoField(l, "multipv") > 0)
      by_depth[InfoField(l, "depth")].push_back(l);
  return by_depth;
}

// Each depth of a search with MultiPV n: n lines ranked 1..n, different
// first moves, scores that never rise, legal PVs with every count field.
void ExpectRankedLines(const std::vector<std::string> &lines,
                       const std::string &fen, size_t n, long long deepest) {
  auto by_depth = LinesByDepth(lines);
  ASSERT_FALSE(by_depth.empty());
  std::set<long long> depths;
  for (const auto &[depth, ranked] : by_depth) {
    depths.insert(depth);
    SCOPED_TRACE("depth " + std::to_string(depth));
    ASSERT_EQ(ranked.size(), n);
    std::set<std::string> first_moves;
    for (size_t k = 0; k < n; k++) {
      const std::string &l = ranked[k];
      EXPECT_EQ(InfoField(l, "multipv"), static_cast<long long>(k + 1)) << l;
      if (k > 0) {
        EXPECT_LE(ScoreOf(l), ScoreOf(ranked[k - 1])) << l;
      }
      for (const char *field : {"seldepth", "nodes", "nps", "hashfull", "time"})
        EXPECT_GE(InfoField(l, field), 0) << field << ": " << l;
      std::vector<std::string> pv = PvOf(l);
      EXPECT_TRUE(PvLegal(fen, pv)) << l;
      if (!pv.empty()) first_moves.insert(pv[0]);
    }
    EXPECT_EQ(first_moves.size(), n);
  }
  std::set<long long> want;
  for (long long d = 2; d <= deepest; d++) want.insert(d);
  EXPECT_EQ(depths, want);
}

TEST(ShellUciLines, MultiPvRanksThreeDifferentMovesAtEveryDepth) {
  std::vector<std::string> lines =
      Uci("setoption name MultiPV value 3\nposition fen " + CAPTURES +
          "\ngo depth 7\n");
  ExpectRankedLines(lines, CAPTURES, 3, 7);
  // The move played is the best line's.
  auto by_depth = LinesByDepth(lines);
  ASSERT_FALSE(by_depth.empty());
  EXPECT_EQ(BestMove(lines), PvOf(by_depth.rbegin()->second[0])[0]);
  EXPECT_EQ(BestMove(lines), "c3b5");
}

TEST(ShellUciLines, MultiPvBeyondTheLegalMovesShowsEachOnce) {
  std::vector<std::string> lines =
      Uci("setoption name MultiPV value 3\nposition fen " + TWO_MOVES +
          "\ngo depth 5\n");
  ExpectRankedLines(lines, TWO_MOVES, 2, 5);
  EXPECT_EQ(BestMove(lines), "a1a2");
}

// A mate in one the first pass sees still leaves the other lines to rank.
TEST(ShellUciLines, MultiPvRanksTheMovesBesideAMateInOne) {
  const std::string back_rank = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
  std::vector<std::string> lines =
      Uci("setoption name MultiPV value 3\nposition fen " + back_rank +
          "\ngo depth 4\n");
  ExpectRankedLines(lines, back_rank, 3, 4);
  for (const auto &[depth, ranked] : LinesByDepth(lines))
    EXPECT_NE(ranked[0].find(" score mate 1 "), std::string::npos) << ranked[0];
  EXPECT_EQ(BestMove(lines), "d1d8");
}

// With MultiPV 1 the lines are the single search's: no multipv field.
TEST(ShellUciLines, OneLineHasNoRank) {
  std::vector<std::string> lines =
      Uci("setoption name MultiPV value 1\nposition fen " + CAPTURES +
          "\ngo depth 5\n");
  EXPECT_TRUE(LinesByDepth(lines).empty());
  EXPECT_EQ(BestMove(lines), "c3b5");
}

// The helpers search the lines too; every depth the main thread completed
// shows them all.
TEST(ShellUciLines, MultiPvWithThreads) {
  std::vector<std::string> lines =
      Uci("setoption name Threads value 3\nsetoption name MultiPV value 3\n"
          "position fen " +
          CAPTURES + "\ngo depth 8\n");
  auto by_depth = LinesByDepth(lines);
  ASSERT_GE(by_depth.size(), 2u);
  by_depth.erase(std::prev(by_depth.end()));  // perhaps cut short
  for (const auto &[depth, ranked] : by_depth)
    EXPECT_EQ(ranked.size(), 3u) << depth;
  EXPECT_TRUE(LegalAfter(CAPTURES.c_str(), {}, BestMove(lines)));
}

TEST(ShellUciLines, SearchMovesSearchesOnlyThoseMoves) {
  struct Case {
    std::string setup;
    std::string go;
    std::set<std::string> moves;  // the moves searched
    size_t lines;                 // ranked lines each depth; 0: one, unranked
    long long deepest;            // the deepest info line; 0: any
  };
  const Case cases[] = {
      {"", "go depth 6 searchmoves d1h5 c3a4", {"d1h5", "c3a4"}, 0, 6},
      {"setoption name MultiPV value 3\n",
       "go depth 6 searchmoves d1h5 c3a4",
       {"d1h5", "c3a4"},
       2,
       6},
      // An illegal move is named and left out; the others still count.
      {"", "go searchmoves e2e4 c3a4 depth 6", {"c3a4"}, 0, 6},
      {"", "go searchmoves d1d8 g2g3 movetime 300", {"d1d8", "g2g3"}, 0, 0},
      // A move asked for alone is searched all the same.
      {"", "go depth 5 searchmoves g2g3", {"g2g3"}, 0, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.go);
    std::vector<std::string> lines =
        Uci(c.setup + "position fen " + CAPTURES + "\n" + c.go + "\n");
    EXPECT_EQ(c.moves.count(BestMove(lines)), 1u) << BestMove(lines);
    for (const std::string &l : Starting(lines, "info depth ")) {
      std::vector<std::string> pv = PvOf(l);
      if (!pv.empty()) {
        EXPECT_EQ(c.moves.count(pv[0]), 1u) << l;
      }
    }
    if (c.lines) ExpectRankedLines(lines, CAPTURES, c.lines, 6);
    if (c.deepest) {
      EXPECT_EQ(InfoField(Starting(lines, "info depth ").back(), "depth"),
                c.deepest);
    }
    EXPECT_EQ(Has(lines, "info string illegal move e2e4 in searchmoves"),
              c.go.find("e2e4") != std::string::npos);
  }
}

// After a second of search each root move is announced with its number in
// the root list (of the moves searched).
TEST_F(ShellUciListening, CurrentMoveAfterASecond) {
  k.Send("position startpos");
  k.Send("go infinite searchmoves e2e4 d2d4 g1f3");
  ASSERT_TRUE(k.WaitFor(" currmove ", 60000)) << k.Output();
  k.Send("stop");
  ASSERT_TRUE(k.WaitForLine("bestmove", 10000)) << k.Output();
  const std::set<std::string> moves = {"e2e4", "d2d4", "g1f3"};
  std::vector<std::string> current;
  for (const std::string &l : Starting(Lines(), "info depth "))
    if (l.find(" currmove ") != std::string::npos) current.push_back(l);
  ASSERT_FALSE(current.empty());
  for (const std::string &l : current) {
    std::vector<std::string> w = uci_reader_detail::Split(l);
    ASSERT_EQ(w.size(), 7u) << l;
    EXPECT_EQ(w[3], "currmove") << l;
    EXPECT_EQ(moves.count(w[4]), 1u) << l;
    long long number = InfoField(l, "currmovenumber");
    EXPECT_GE(number, 1) << l;
    EXPECT_LE(number, 3) << l;
  }
  EXPECT_EQ(moves.count(BestMove(Lines())), 1u);
}

}  // namespace
