// Keyword lookup over the command table and a word table, and ParseInt.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "shell/shell.h"

namespace {

struct CommandCase {
  const char *line;
  int code;
  const char *rest;  // the line after a lookup
};

void PrintTo(const CommandCase &c, std::ostream *os) { *os << '"' << c.line << '"'; }


class CommandLookup : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLookup, GivesCodeAndLeavesArgument) {
  const CommandCase &c = GetParam();
  char line[600];
  strcpy(line, c.line);
  EXPECT_EQ(LookupCommand(line), c.code) << c.line;
  EXPECT_STREQ(line, c.rest) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLookup,
    testing::Values(
        CommandCase{"end", 1, ""}, CommandCase{"quit", 1, ""},
        CommandCase{"   quit", 1, ""}, CommandCase{"\tQUIT \r", 1, ""},
        CommandCase{"quitx", 0, "quitx"}, CommandCase{"help", 2, ""},
        CommandCase{"ping 17", 27, "17"}, CommandCase{"ping", 27, ""},
        CommandCase{"STYLE   Aggressive", 28, "Aggressive"},
        CommandCase{"setboard 8/8/8 w - -", 24, "8/8/8 w - -"},
        CommandCase{"level 40 5 0", 13, "40 5 0"},
        CommandCase{"st 5", 29, "5"}, CommandCase{"sd 5", 30, "5"},
        CommandCase{"bench", 31, ""}, CommandCase{"protover 2", 33, "2"},
        CommandCase{"variant nocastle", 34, ""},
        CommandCase{"Variant   NoCastle  x", 34, "x"},
        // Every other variant line is the plain word's.
        CommandCase{"variant", 49, ""},
        CommandCase{"variant normal", 49, "normal"},
        CommandCase{"variant nocastlex", 49, "nocastlex"},
        CommandCase{".", 35, ""}, CommandCase{"?", 36, ""},
        CommandCase{"undo", 37, ""}, CommandCase{"remove", 38, ""},
        CommandCase{"usermove e2e4", 39, "e2e4"},
        CommandCase{"memory 64", 41, "64"}, CommandCase{"bk", 43, ""},
        CommandCase{"  e4", 0, "e4"}, CommandCase{"", 0, ""},
        CommandCase{"   ", 0, ""},
        // Words longer than eleven characters never match.
        CommandCase{"accepted123", 0, "accepted123"},
        CommandCase{"setboardxxxx 1", 0, "setboardxxxx 1"}));

TEST(KeywordLookup, IndexOfTheWordAndTheRest) {
  const char *const words[] = {"protover", "easy", "hard", "log",  "hash",
                               "qcd",      "nad",  "tsf",  "fut1", "fut2",
                               "book",     "lang", "eng",  "esp",  "deu",
                               nullptr};
  for (int i = 0; words[i]; i++) {
    char line[32];
    snprintf(line, sizeof line, "  %s  5", words[i]);
    EXPECT_EQ(LookupKeyword(line, words), i) << words[i];
    EXPECT_STREQ(line, "5");
  }
  char unknown[] = "hashes 5";
  EXPECT_EQ(LookupKeyword(unknown, words), -1);
  EXPECT_STREQ(unknown, "hashes 5");
}

struct IntCase {
  const char *text;
  int value;
};

void PrintTo(const IntCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }


class ParseIntCases : public testing::TestWithParam<IntCase> {};

TEST_P(ParseIntCases, ReadsLeadingInteger) {
  EXPECT_EQ(ParseInt(GetParam().text), GetParam().value) << GetParam().text;
}

// Values beyond 32 bits wrap modulo 2^32.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntCases,
    testing::Values(IntCase{"42", 42}, IntCase{"  \t-7 x", -7},
                    IntCase{"12abc", 12}, IntCase{"abc", 0}, IntCase{"", 0},
                    IntCase{"-", 0}, IntCase{"--5", 0}, IntCase{"+5", 0},
                    IntCase{"- 5", 0}, IntCase{"007", 7},
                    IntCase{"2147483647", INT_MAX},
                    IntCase{"2147483648", INT_MIN},
                    IntCase{"-2147483648", INT_MIN},
                    IntCase{"4294967297", 1},
                    IntCase{"99999999999999999999", 1661992959}));

TEST(StringRoutines, TrimLeftAndLowerString) {
  char text[] = " \t\r\n\v\fMiXeD Case 9\xC4";
  TrimLeft(text);
  EXPECT_STREQ(text, "MiXeD Case 9\xC4");
  LowerString(text);
  EXPECT_STREQ(text, "mixed case 9\xC4");
}

}  // namespace
