// The help as each front end prints it in each language, run on the real
// program: every line in two columns and in its language, every command
// named, no internal text.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/texts.h"
#include "shell/console.h"
#include "shell/texts.h"
#include "shell/xboard.h"
#include "tests/transcript.h"

namespace {

// The help's lines as printed, from its first line to the Press-Enter
// prompt (the third line is the empty one).
std::vector<std::string> PrintedHelp(const Transcript &t, int language) {
  SetLanguage(language);
  const std::string help = HelpText();
  const std::string first = help.substr(0, help.find('\n'));
  const std::string press = std::string("\n\n\n") + PressEnterText();
  SetLanguage(1);
  std::vector<std::string> lines;
  size_t begin = t.out.find(first);
  size_t end = t.out.find(press, begin);
  EXPECT_NE(begin, std::string::npos) << t.out;
  EXPECT_NE(end, std::string::npos) << t.out;
  if (begin == std::string::npos || end == std::string::npos) return lines;
  std::istringstream in(t.out.substr(begin, end - begin));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FirstWord(const std::string &line) {
  return line.substr(0, line.find(' '));
}

struct HelpCase {
  const char *name;
  const char *input;
  const char *ini;
  int language;
  bool xboard;
};

void PrintTo(const HelpCase &c, std::ostream *os) { *os << c.name; }

class ShellHelp : public testing::TestWithParam<HelpCase> {};

TEST_P(ShellHelp, EveryLineInColumnsInItsLanguage) {
  const HelpCase &c = GetParam();
  Transcript t = RunKarvo(c.input, std::string(c.ini));
  EXPECT_EQ(t.status, 0);
  const std::vector<std::string> lines = PrintedHelp(t, c.language);
  ASSERT_GT(lines.size(), 3u);
  const std::vector<std::string> english =
      PrintedHelp(RunKarvo("1\n\nquit\n"), 1);

  auto takes = [&](const std::string &word) {
    char buf[64];
    snprintf(buf, sizeof buf, "%s", word.c_str());
    return (c.xboard ? XboardCommand(buf) : ConsoleCommand(buf)) != nullptr;
  };
  // The words with a line of their own, and those for interfaces.
  std::set<std::string> named, grouped;
  int protocol_lines = 0;
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string &line = lines[i];
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find('%'), std::string::npos);
    EXPECT_EQ(line.find("Press-Enter"), std::string::npos);
    if (i < 3) continue;
    // A word column of eleven characters and a blank, then the text.
    ASSERT_GT(line.size(), 12u);
    EXPECT_NE(line[0], ' ');
    EXPECT_EQ(line[11], ' ');
    EXPECT_NE(line[12], ' ');
    if (takes(FirstWord(line))) {
      named.insert(FirstWord(line));
    } else {
      // The one line of words for interfaces: a label, then the words up
      // to a remark in parentheses.
      protocol_lines++;
      std::istringstream words(line.substr(12));
      for (std::string w; words >> w && w[0] != '(';) {
        EXPECT_TRUE(takes(w)) << w;
        grouped.insert(w);
      }
    }
    if (c.language == 1) continue;
    for (const std::string &e : english) {
      if (e.empty()) continue;
      EXPECT_NE(line, e);
      if (e.size() > 12) {
        EXPECT_NE(line.substr(12), e.substr(12)) << e;
      }
    }
  }
  EXPECT_EQ(protocol_lines, 1);
  // A word for interfaces has no line of its own.
  for (const std::string &w : grouped) EXPECT_FALSE(named.count(w)) << w;
  named.insert(grouped.begin(), grouped.end());

  // Every command the front end takes is there.
  for (auto table :
       {c.xboard ? XboardCommands() : ConsoleCommands(), SharedCommands()})
    for (const CommandEntry &e : table)
      EXPECT_TRUE(named.count(FirstWord(e.word))) << e.word;
  // The style line of the help's own text leaves out the tuned style.
  bool tuned = false;
  for (const std::string &line : lines) tuned |= line.rfind("style T ", 0) == 0;
  EXPECT_TRUE(tuned);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ShellHelp,
    testing::Values(HelpCase{"English", "1\n\nquit\n", "", 1, false},
                    HelpCase{"Spanish", "2\n\nquit\n", "", 2, false},
                    HelpCase{"German", "3\n\nquit\n", "", 3, false},
                    HelpCase{"XboardSpanish",
                             "xboard\nprotover 2\nhelp\n\nquit\n", "lang esp\n",
                             2, true},
                    HelpCase{"XboardGerman",
                             "xboard\nprotover 2\nhelp\n\nquit\n", "lang deu\n",
                             3, true}),
    [](const testing::TestParamInfo<HelpCase> &info) {
      return std::string(info.param.name);
    });

}  // namespace
