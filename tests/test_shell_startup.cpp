// Start-up, the two front ends, the input channel and the log, run on the
// real program.
#include <gtest/gtest.h>

#include <string>

#include "search/core/tablebase.h"
#include "tests/transcript.h"

namespace {

// The four feature lines printed at every start, before the mode is known.
const std::string EARLY_FEATURES =
    "\nfeature setboard=1 time=1"
    "\nfeature variants=\"normal,nocastle,fischerandom\""
    "\nfeature sigint=0 sigterm=0 colors=0"
    "\nfeature reuse=0 analyze=1 done=1\n";

// Everything from the memory line to the menu prompt, in both modes.
const std::string START_TAIL = "mem ok.  16 mb hash.\n" + EARLY_FEATURES +
                               "\n       1. English\n       2. Espa\xF1"
                               "ol\n       3. Deutsch\n"
                               "\n      >";

// With tablebase support the block announces them and their options.
const std::string FEATURE_BLOCK =
    std::string(
        "feature done=0\n"
        "feature ping=1 setboard=1 time=1 "
        "variants=\"normal,nocastle,fischerandom\"\n"
        "feature sigint=0 sigterm=0 colors=0\n"
        "feature analyze=1 reuse=0\n"
        "feature usermove=1 playother=1 memory=1\n"
        "feature smp=1 exclude=1\n") +
    (TablebasesBuiltIn() ? "feature egt=\"syzygy\"\n" : "") +
    "feature option=\"OwnBook -check 0\"\n"
    "feature option=\"Style -combo *Normal /// Aggressive /// Conservative /// "
    "Tuned\"\n"
    "feature option=\"Search -combo *Classic /// Modern\"\n"
    "feature option=\"Evaluation -combo *Classic /// Network\"\n"
    "feature option=\"EvalFile -string <embedded>\"\n"
    "feature option=\"Clear Hash -button\"\n" +
    (TablebasesBuiltIn() ? "feature option=\"SyzygyProbeDepth -spin 1 1 100\"\n"
                           "feature option=\"Syzygy50MoveRule -check 1\"\n"
                           "feature option=\"SyzygyProbeLimit -spin 7 0 7\"\n"
                         : "") +
    "feature option=\"MultiPV -spin 1 1 64\"\n"
    "feature option=\"UCI_LimitStrength -check 0\"\n"
    "feature option=\"UCI_Elo -spin 1500 500 2500\"\n"
    "feature option=\"Skill Level -spin 20 0 20\"\n"
    "feature myname=\"Karvo v1.9.1 QX\"\n"
    "feature done=1\n";

const std::string ENGLISH_HELP_START =
    "\nEnter moves in algebraic notation, ie e4, Nf3, O-O\n"
    "Karvo understands the following commands:\n\nend         Quit\n";

// The output after the menu prompt; fails the test when the start-up
// bytes before it differ.
std::string AfterPrompt(const Transcript &t) {
  size_t mem = t.out.find("mem ok.");
  EXPECT_NE(mem, std::string::npos) << t.out;
  if (mem == std::string::npos) return "";
  EXPECT_NE(t.out.substr(0, mem).find("Karvo v1.9.1 QX"), std::string::npos);
  // The credit line names the three front ends.
  EXPECT_NE(t.out.substr(0, mem).find("xboard protocol, UCI and the console"),
            std::string::npos)
      << t.out.substr(0, mem);
  EXPECT_EQ(t.out.substr(mem, START_TAIL.size()), START_TAIL);
  return t.out.substr(mem + START_TAIL.size());
}

TEST(ShellStartup, ConsoleGreetsInEnglishAndWaitsForEnter) {
  Transcript t = RunKarvo("1\n\nquit\n");
  EXPECT_EQ(t.status, 0);
  std::string rest = AfterPrompt(t);
  EXPECT_EQ(rest.rfind(ENGLISH_HELP_START, 0), 0u) << rest;
  // The help's own lines, then every other command the console takes,
  // then the closing blank line.
  EXPECT_NE(rest.find("bench       Show nodes per second\n"
                      "style T     Play style Tuned"),
            std::string::npos);
  for (const char *word :
       {"quit", "st ", "sd ", "setboard", "analyze", "hint", "bk ", "remove",
        "memory", "playother", "option", "multipv", "egtpath"})
    EXPECT_NE(rest.find(std::string("\n") + word), std::string::npos) << word;
  EXPECT_NE(rest.find(" white xboard (for interfaces)\n\n\nPress \"Enter\": "),
            std::string::npos)
      << rest;
  EXPECT_EQ(rest.find("feature"), std::string::npos);
}

TEST(ShellStartup, ConsoleGreetsInSpanishAfterTwo) {
  Transcript t = RunKarvo("2\n\nquit\n");
  EXPECT_EQ(t.status, 0);
  std::string rest = AfterPrompt(t);
  EXPECT_EQ(rest.rfind("\nEntra las jugadas en notaci\xA2"
                       "n algebraica pej e4, "
                       "Cf3, O-O\nKarvo entiende los mandos siguientes:\n",
                       0),
            0u)
      << rest;
  EXPECT_NE(rest.find("\n\n\nOprime \"Enter\": "), std::string::npos);
}

struct SecondLineCase {
  const char *line;
  bool feature_block;
  const char *answer;  // to the line run as the first command
};

void PrintTo(const SecondLineCase &c, std::ostream *os) { *os << c.line; }

class ShellStartupGreeting : public testing::TestWithParam<SecondLineCase> {};

// After "xboard" the protocol starts on a line of its own. "protover 2"
// or more brings the feature block; any other line is the first command.
TEST_P(ShellStartupGreeting, SecondLineDecidesFeatureBlock) {
  const SecondLineCase &c = GetParam();
  Transcript t =
      RunKarvo(std::string("xboard\n") + c.line + "\nping 7\nquit\n");
  EXPECT_EQ(t.status, 0);
  std::string expected = c.feature_block ? FEATURE_BLOCK : "";
  EXPECT_EQ(AfterPrompt(t), "\n" + expected + c.answer + "pong 7\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShellStartupGreeting,
    testing::Values(SecondLineCase{"protover 2", true, ""},
                    SecondLineCase{"PROTOVER 3", true, ""},
                    SecondLineCase{"protover 1", false, ""},
                    SecondLineCase{"protover", false, ""},
                    SecondLineCase{"new", false, ""},
                    SecondLineCase{"ping 1", false, "pong 1\n"},
                    SecondLineCase{
                        "setboard 4k3/8/8/8/8/8/8/4KK2 w - - 0 1", false,
                        "Error (Each side must have exactly one "
                        "king): setboard\ntellusererror Illegal "
                        "position: 4k3/8/8/8/8/8/8/4KK2 w - - 0 1\n"}));

// An interface that sends no protover (gnome-chess) reads the engine's move
// on a line of its own.
TEST(ShellStartup, XboardWithoutProtoverMovesOnALineOfItsOwn) {
  Transcript t = RunKarvo("xboard\nnew\nnopost\nst 1\ngo\nquit\n");
  EXPECT_EQ(t.status, 0);
  const std::string rest = AfterPrompt(t);
  EXPECT_EQ(rest.rfind("\nmove ", 0), 0u) << rest;
}

struct FirstLineCase {
  const char *line;   // the first line as sent
  const char *word;   // the front end's word it stands for
  const char *rest;   // the lines after it
  const char *reply;  // what that front end prints to them
};

void PrintTo(const FirstLineCase &c, std::ostream *os) {
  for (const char *p = c.line; *p; p++)
    *os << (*p == '\r' ? "\\r" : *p == '\t' ? "\\t" : std::string(1, *p));
}

class ShellStartupFirstLine : public testing::TestWithParam<FirstLineCase> {};

// A CR LF line end or trailing blanks on the first line still pick the
// front end: the run prints what it prints after the bare word.
TEST_P(ShellStartupFirstLine, CarriageReturnAndTrailingBlanksPickTheFrontEnd) {
  const FirstLineCase &c = GetParam();
  Transcript padded = RunKarvo(std::string(c.line) + "\n" + c.rest);
  Transcript bare = RunKarvo(std::string(c.word) + "\n" + c.rest);
  EXPECT_EQ(padded.status, 0);
  EXPECT_NE(bare.out.find(c.reply), std::string::npos) << bare.out;
  EXPECT_EQ(padded.out, bare.out);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShellStartupFirstLine,
    testing::Values(
        FirstLineCase{"uci\r", "uci", "isready\nquit\n", "uciok\nreadyok\n"},
        FirstLineCase{"uci ", "uci", "isready\nquit\n", "uciok\nreadyok\n"},
        FirstLineCase{"uci \t\r", "uci", "isready\nquit\n", "uciok\nreadyok\n"},
        FirstLineCase{"xboard\r", "xboard", "protover 2\nping 17\nquit\n",
                      "feature done=1\npong 17\n"},
        FirstLineCase{"xboard ", "xboard", "protover 2\nping 17\nquit\n",
                      "feature done=1\npong 17\n"}));

TEST(ShellStartup, PingAnswersWithItsArgument) {
  Transcript t = RunKarvo("xboard\nprotover 2\nping 17\nping\n  quit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(AfterPrompt(t), "\n" + FEATURE_BLOCK + "pong 17\npong \n");
}

TEST(ShellStartup, EndOfInputAtMenuExitsWithTwo) {
  Transcript t = RunKarvo("", "log 1\n");
  EXPECT_EQ(t.status, 2);
  EXPECT_EQ(AfterPrompt(t), "");
  EXPECT_EQ(t.log, "**** karvo.log  DATE ****\n" + EARLY_FEATURES +
                       "\n[exit] status=2\n\n");
}

TEST(ShellStartup, LastLineWithoutNewlineIsReadThenInputEnds) {
  Transcript t = RunKarvo("xboard\nprotover 2\nping 9");
  EXPECT_EQ(t.status, 2);
  EXPECT_EQ(AfterPrompt(t), "\n" + FEATURE_BLOCK + "pong 9\n");
}

TEST(ShellStartup, LogRecordsInputOutputAndExit) {
  Transcript t = RunKarvo("xboard\nprotover 2\n\nping 3\nquit\n", "log 1\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_TRUE(t.has_log);
  EXPECT_EQ(t.log, "**** karvo.log  DATE ****\n" + EARLY_FEATURES +
                       "[input]xboard\n"
                       "\n"
                       "[input]protover 2\n" +
                       FEATURE_BLOCK +
                       "[input]\n"
                       "Error (unknown command): \n"
                       "[input]ping 3\n"
                       "pong 3\n"
                       "[input]quit\n"
                       "\n[exit] status=0\n\n");
}

// "quit" or "end" at the language menu leaves with status 0, no help shown.
TEST(ShellStartup, QuitAtTheMenuLeaves) {
  for (const char *word : {"quit\n", "end\n"}) {
    Transcript t = RunKarvo(word);
    EXPECT_EQ(t.status, 0) << word;
    EXPECT_EQ(AfterPrompt(t), "") << word;
  }
}

TEST(ShellStartup, NoLogWithoutTheKey) {
  Transcript t = RunKarvo("xboard\nquit\n", "hash 16\n");
  EXPECT_FALSE(t.has_log);
}

TEST(ShellStartup, LogTwoAppendsAndLogOneTruncates) {
  TranscriptRun run;
  run.input = "quit\n";
  run.files = {{"karvo.log", "previous run\n"}};
  run.ini = "log 2\n";
  Transcript appended = RunTranscript(run);
  EXPECT_EQ(appended.log.rfind("previous run\n**** karvo.log  DATE ****\n", 0),
            0u)
      << appended.log;
  run.ini = "log 1\n";
  Transcript truncated = RunTranscript(run);
  EXPECT_EQ(truncated.log.rfind("**** karvo.log  DATE ****\n", 0), 0u)
      << truncated.log;
}

TEST(ShellStartup, LongLinesArriveInPiecesOf513) {
  std::string exact = "ping " + std::string(508, 'a');   // 513 characters
  std::string longer = "ping " + std::string(595, 'b');  // 600 characters
  Transcript t = RunKarvo(
      "xboard\nprotover 2\n" + exact + "\n" + longer + "\nquit\n", "log 1\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_NE(
      t.log.find("[input]" + exact + "\npong " + std::string(508, 'a') + "\n"),
      std::string::npos);
  EXPECT_NE(t.log.find("[input]ping " + std::string(508, 'b') + "\npong " +
                       std::string(508, 'b') + "\n[input]" +
                       std::string(87, 'b') + "\n"),
            std::string::npos);
}

}  // namespace

namespace {

// karvo.ini's style line takes effect at start-up, before the tables it
// rebuilds exist: the engine starts, plays, and shows the style as the
// option's default.
TEST(ShellStartup, IniStyleSetsTheStyleFromTheStart) {
  const struct {
    const char *ini, *shown;
  } cases[] = {{"style t\n", "default Tuned var"},
               {"style a\n", "default Aggressive var"}};
  for (const auto &c : cases) {
    Transcript t = RunKarvo(
        "uci\nposition startpos moves e2e4\ngo depth 3\nisready\nquit\n",
        c.ini);
    EXPECT_EQ(t.status, 0) << c.ini;
    EXPECT_NE(
        t.out.find(std::string("option name Style type combo ") + c.shown),
        std::string::npos)
        << t.out;
    EXPECT_NE(t.out.find("bestmove "), std::string::npos) << t.out;
  }
}

}  // namespace
