// The command line and where karvo.ini is found, run on the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/core/tablebase.h"
#include "tests/transcript.h"

namespace {

// The default empty input means the program meets the end of its input at its first read.
Transcript RunWith(std::vector<std::string> args,
                   const std::string &input = "") {
  TranscriptRun run;
  run.args = std::move(args);
  run.input = input;
  return RunTranscript(run);
}

// The hash line of the start, which shows which karvo.ini was read.
std::string MemLine(const Transcript &t) {
  // Cuts out the text from "mem ok." up to, but not including, the line end, such as "mem ok.  2
  // mb hash.". Output without that text gives an empty string, so a comparison fails with a
  // readable message instead of substr throwing.
  size_t at = t.out.find("mem ok.");
  if (at == std::string::npos) return "";
  return t.out.substr(at, t.out.find('\n', at) - at);
}

TEST(ShellFlags, VersionPrintsTheNameAndTheTablebaseSupport) {
  // TablebasesBuiltIn() answers for the test binary, while the text comes from the karvo program,
  // so both have to be built with the same tablebase setting.
  const std::string support =
      TablebasesBuiltIn() ? "Syzygy tablebases: with the Fathom library\n"
                          : "Syzygy tablebases: not built in\n";
  for (const char *flag : {"--version", "-v"}) {
    // The "1" would answer the start menu. Comparing the whole output below shows that neither the
    // menu nor any start-up line was printed.
    Transcript t = RunWith({flag}, "1\n");
    EXPECT_EQ(t.status, 0) << flag;
    EXPECT_EQ(t.out, "Karvo v1.9.1 QX\n" + support) << flag;
    EXPECT_EQ(t.stderr_text, "") << flag;
  }
}

TEST(ShellFlags, HelpPrintsTheUsageAndReadsNothing) {
  for (const char *flag : {"--help", "-h"}) {
    // No input at all: a program that started would end with status 2.
    Transcript t = RunWith({flag});
    EXPECT_EQ(t.status, 0) << flag;
    // rfind with position 0 can match only at the very start, so this checks a prefix.
    EXPECT_EQ(t.out.rfind("Usage: karvo", 0), 0u) << t.out;
    for (const char *part : {"--xboard", "--uci", "--ini FILE", "bench",
                             "--version", "karvo.ini", "64"})
      EXPECT_NE(t.out.find(part), std::string::npos) << part;
    EXPECT_EQ(t.out.find("mem ok."), std::string::npos);
    EXPECT_EQ(t.stderr_text, "");
  }
}

TEST(ShellFlags, BadArgumentsGiveTheUsageOnStandardErrorAndStatus64) {
  // Besides unknown flags and a bare word, the cases cover a flag missing its value and pairs that
  // cannot be combined: two front ends, or bench with another option.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"-x"},
      {"quit"},
      {"--ini"},
      {"--xboard", "--uci"},
      {"bench", "--xboard"},
      {"--ini", "a.ini", "bench"},
  };
  for (const auto &args : cases) {
    // This input would carry a program that did start through a console session to "quit", so
    // status 64 with empty output shows that the arguments were refused first.
    Transcript t = RunWith(args, "1\n\nquit\n");
    // The last argument only labels failures; for "--xboard --uci" it is "--uci".
    std::string shown = args.back();
    EXPECT_EQ(t.status, 64) << shown;
    EXPECT_EQ(t.out, "") << shown;
    EXPECT_NE(t.stderr_text.find("Usage: karvo"), std::string::npos) << shown;
  }
  Transcript t = RunWith({"--frobnicate"});
  EXPECT_NE(t.stderr_text.find("--frobnicate"), std::string::npos);
}

TEST(ShellFlags, BenchPrintsTheNodeTotalAndExits) {
  TranscriptRun run;
  run.args = {"bench"};
  run.time_limit_s = 900;  // the sanitizer builds search slowly
  Transcript t = RunTranscript(run);
  EXPECT_EQ(t.status, 0) << t.out;
  // The node total is exact, so a change that alters the tree searched by bench alters it both
  // here and in the next check. What follows the slash is left unmatched.
  EXPECT_NE(t.out.find(" n/s = 6355521/"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("\nNodes searched: 6355521\n"), std::string::npos);
  EXPECT_EQ(t.out.find("feature"), std::string::npos);
}

// --xboard and --uci stand for the first line, and the protocol starts at
// once: no start-up lines, feature block or menu before it; the rest of the
// conversation is that of a run that read the line.
TEST(ShellFlags, FrontEndFlagsActAsTheFirstLine) {
  // The flagged run gets only rest as input, the typed run first_line and then rest. first_output
  // is what the flagged run's output must begin with.
  struct Case {
    const char *flag, *first_line, *rest, *first_output;
  };
  for (const Case &c : {Case{"--xboard", "xboard\n",
                             "protover 2\nping 3\nquit\n", "feature done=0\n"},
                        Case{"--xboard", "xboard\n",
                             "new\nnopost\nsd 3\ne2e4\nquit\n", "move "},
                        // xboard itself sends "xboard" first.
                        Case{"--xboard", "xboard\n",
                             "xboard\nprotover 2\nping 3\nquit\n",
                             "feature done=0\n"},
                        Case{"--uci", "uci\n", "\nquit\n", "id name Karvo"}}) {
    TranscriptRun flagged, typed;
    flagged.args = {c.flag};
    flagged.input = c.rest;
    typed.input = std::string(c.first_line) + c.rest;
    flagged.ini = typed.ini = "log 1\n";
    Transcript a = RunTranscript(flagged), b = RunTranscript(typed);
    EXPECT_EQ(a.status, b.status) << c.flag;
    EXPECT_EQ(a.out.rfind(c.first_output, 0), 0u) << c.flag << "\n" << a.out;
    // The typed run's menu prompt is followed by a line end, then the same.
    const std::string prompt = "      >\n";
    // Everything up to and including the menu prompt is cut from the typed run, and the remainder
    // must equal the flagged output to the last character. The assertion has to come before the
    // sum: npos plus the prompt's 8 characters would wrap round to 7 and compare from a
    // meaningless place.
    const size_t after = b.out.find(prompt);
    ASSERT_NE(after, std::string::npos) << b.out;
    EXPECT_EQ(a.out, b.out.substr(after + prompt.size())) << c.flag;
    // The flag is logged as if its line had been read. first_line brings its own line end, so the
    // whole logged line is matched.
    EXPECT_NE(a.log.find(std::string("[input]") + c.first_line),
              std::string::npos);
    EXPECT_EQ(a.log.find("feature setboard=1 time=1"), std::string::npos)
        << a.log;
  }
}

TEST(ShellFlags, IniFileReplacesTheCurrentFolders) {
  TranscriptRun run;
  // Each source has its own hash size, so the hash line tells them apart: 64 from run.ini, 2 from
  // the named file, 16 when no file is read.
  run.ini = "hash 64\n";
  run.files = {{"elsewhere/mine.ini", "hash 2\nlog 1\n"}};
  run.args = {"--ini", "elsewhere/mine.ini"};
  run.input = PROTOCOL + "quit\n";
  Transcript t = RunTranscript(run);
  EXPECT_EQ(MemLine(t), "mem ok.  2 mb hash.");
  EXPECT_EQ(t.status, 0);
  EXPECT_TRUE(t.has_log);  // in the current folder, not next to the file
  // run.ini still says 64 here, so 16 shows that a missing named file leads to the defaults and
  // not back to the other karvo.ini.
  run.args = {"--ini", "missing.ini"};
  EXPECT_EQ(MemLine(RunTranscript(run)), "mem ok.  16 mb hash.");
}

// In env, nullopt and an empty string are separate cases: the first stands for a variable that is
// not set, the second for one set to nothing.
struct LookupCase {
  const char *name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  const char *mem_line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase.
void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.name; }

class ShellFlagsConfigLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ShellFlagsConfigLookup, FindsTheFirstFile) {
  const LookupCase &c = GetParam();
  TranscriptRun run;
  run.files = c.files;
  run.env = c.env;
  run.input = PROTOCOL + "quit\n";
  Transcript t = RunTranscript(run);
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(MemLine(t), c.mem_line);
}

// The sizes identify the file read: 4 in the current folder, 8 under config, 2 under home/.config,
// and 16 for none. With the relative "config" the file holding 8 exists, yet 2 is expected. No
// name generator is given, so the tests are numbered 0 to 6 and the case names may contain spaces,
// which GoogleTest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Places, ShellFlagsConfigLookup,
    testing::Values(
        LookupCase{
            "current folder first",
            {{"karvo.ini", "hash 4\n"}, {"config/karvo/karvo.ini", "hash 8\n"}},
            {},
            "mem ok.  4 mb hash."},
        LookupCase{"XDG_CONFIG_HOME",
                   {{"config/karvo/karvo.ini", "hash 8\n"},
                    {"home/.config/karvo/karvo.ini", "hash 2\n"}},
                   {},
                   "mem ok.  8 mb hash."},
        LookupCase{"home without XDG_CONFIG_HOME",
                   {{"home/.config/karvo/karvo.ini", "hash 2\n"}},
                   {{"XDG_CONFIG_HOME", std::nullopt}},
                   "mem ok.  2 mb hash."},
        LookupCase{"home when XDG_CONFIG_HOME is empty",
                   {{"home/.config/karvo/karvo.ini", "hash 2\n"}},
                   {{"XDG_CONFIG_HOME", ""}},
                   "mem ok.  2 mb hash."},
        LookupCase{"a relative XDG_CONFIG_HOME is ignored",
                   {{"config/karvo/karvo.ini", "hash 8\n"},
                    {"home/.config/karvo/karvo.ini", "hash 2\n"}},
                   {{"XDG_CONFIG_HOME", "config"}},
                   "mem ok.  2 mb hash."},
        LookupCase{"no file anywhere", {}, {}, "mem ok.  16 mb hash."},
        LookupCase{"no home",
                   {{"home/.config/karvo/karvo.ini", "hash 2\n"}},
                   {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", std::nullopt}},
                   "mem ok.  16 mb hash."}));

// A karvo.ini found in the config folder still writes its log in the
// current folder.
TEST(ShellFlagsConfigLookupLog, LogStaysInTheCurrentFolder) {
  TranscriptRun run;
  // "log 1" stands only in this file, so the log's existence also proves that the file was read.
  run.files = {{"config/karvo/karvo.ini", "log 1\n"}};
  run.input = PROTOCOL + "quit\n";
  Transcript t = RunTranscript(run);
  EXPECT_TRUE(t.has_log);
  EXPECT_NE(t.log.find("[input]xboard\n"), std::string::npos);
}

}  // namespace
