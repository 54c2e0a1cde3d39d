// Keyword lookup over the command tables and a word table, and ParseInt.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <span>
#include <string>

#include "shell/commands.h"
#include "shell/console.h"
#include "shell/keywords.h"
#include "shell/xboard.h"

namespace {

// Runs the command lookups of both front ends and the word-list lookup on sample lines, and checks
// what each returns and what it leaves in the line. The lookups edit the caller's buffer in place,
// so each test copies its text into a writable array and fills that again before another lookup.
// The table-driven cases pin exact inputs, while the table tests walk the live command tables, so
// a new entry is covered as soon as it is added. Number reading and the trimming and lowering
// routines are checked on their own at the end.
struct CommandCase {
  const char *line;
  const char *word;  // the entry's word, nullptr for a move
  const char *rest;  // the line after a lookup
};

// GoogleTest finds this by argument type and uses it to show a failing parameter; the quotes keep
// blank and empty lines visible.
void PrintTo(const CommandCase &c, std::ostream *os) { *os << '"' << c.line << '"'; }

// The protocol's and the console's lookup: both accept the same words.
using Lookup = const CommandEntry *(*)(char *line);
const Lookup LOOKUPS[] = {XboardCommand, ConsoleCommand};

class ShellKeywordsCommandLookup : public testing::TestWithParam<CommandCase> {
};

TEST_P(ShellKeywordsCommandLookup, GivesEntryAndLeavesArgument) {
  const CommandCase &c = GetParam();
  for (Lookup lookup : LOOKUPS) {
    char line[600];
    strcpy(line, c.line);
    const CommandEntry *entry = lookup(line);
    // A move gives no entry, so the null is passed on instead of read through; EXPECT_STREQ treats
    // two nulls as equal and a null as different from any text.
    EXPECT_STREQ(entry ? entry->word : nullptr, c.word) << c.line;
    // Checked without a match too: "  e4" loses its leading blanks but keeps the move for the
    // caller.
    EXPECT_STREQ(line, c.rest) << c.line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShellKeywordsCommandLookup,
    testing::Values(
        CommandCase{"end", "end", ""}, CommandCase{"quit", "quit", ""},
        CommandCase{"   quit", "quit", ""},
        CommandCase{"\tQUIT \r", "quit", ""},
        CommandCase{"quitx", nullptr, "quitx"}, CommandCase{"help", "help", ""},
        CommandCase{"ping 17", "ping", "17"}, CommandCase{"ping", "ping", ""},
        CommandCase{"STYLE   Aggressive", "style", "Aggressive"},
        CommandCase{"setboard 8/8/8 w - -", "setboard", "8/8/8 w - -"},
        CommandCase{"level 40 5 0", "level", "40 5 0"},
        CommandCase{"st 5", "st", "5"}, CommandCase{"sd 5", "sd", "5"},
        CommandCase{"bench", "bench", ""},
        CommandCase{"protover 2", "protover", "2"},
        CommandCase{"variant nocastle", "variant nocastle", ""},
        CommandCase{"Variant   NoCastle  x", "variant nocastle", "x"},
        // Every other variant line is the plain word's.
        CommandCase{"variant", "variant", ""},
        CommandCase{"variant normal", "variant", "normal"},
        CommandCase{"variant nocastlex", "variant", "nocastlex"},
        CommandCase{"variant fischerandom", "variant fischerandom", ""},
        CommandCase{"chess960 17", "chess960", "17"}, CommandCase{".", ".", ""},
        CommandCase{"?", "?", ""}, CommandCase{"undo", "undo", ""},
        CommandCase{"remove", "remove", ""},
        CommandCase{"Exit now", "exit", "now"},
        CommandCase{"usermove e2e4", "usermove", "e2e4"},
        CommandCase{"memory 64", "memory", "64"}, CommandCase{"bk", "bk", ""},
        CommandCase{"  e4", nullptr, "e4"}, CommandCase{"", nullptr, ""},
        CommandCase{"   ", nullptr, ""},
        // Words longer than eleven characters never match.
        CommandCase{"accepted123", nullptr, "accepted123"},
        CommandCase{"setboardxxxx 1", nullptr, "setboardxxxx 1"}));

// Each front end's own entries come first; every word of any table is a
// command in both front ends, and only "." and "ping" leave an analysis
// running.
TEST(ShellKeywordsCommandTables, BothFrontEndsAcceptEveryWord) {
  const std::span<const CommandEntry> tables[] = {
      SharedCommands(), XboardCommands(), ConsoleCommands()};
  for (const std::span<const CommandEntry> &table : tables)
    for (const CommandEntry &e : table) {
      for (Lookup lookup : LOOKUPS) {
        char line[32];
        snprintf(line, sizeof line, "%s", e.word);
        const CommandEntry *found = lookup(line);
        // Must be an ASSERT, since the next line reads through the pointer.
        ASSERT_NE(found, nullptr) << e.word;
        // Compares the text, not the entry's address, because a word of one table may be found
        // through another table's entry.
        EXPECT_STREQ(found->word, e.word);
      }
      bool keeps = strcmp(e.word, ".") == 0 || strcmp(e.word, "ping") == 0;
      EXPECT_EQ(e.keeps_analysis, keeps) << e.word;
    }
  // The reference matters: the address check below needs the table's own element, not a copy of
  // it.
  for (const CommandEntry &e : XboardCommands()) {
    char line[32];
    snprintf(line, sizeof line, "%s", e.word);
    EXPECT_EQ(XboardCommand(line), &e);
  }
  for (const CommandEntry &e : ConsoleCommands()) {
    char line[32];
    snprintf(line, sizeof line, "%s", e.word);
    EXPECT_EQ(ConsoleCommand(line), &e);
  }
  // A word in both tables of a sum counts twice. Adding or removing an entry means changing these
  // totals.
  EXPECT_EQ(SharedCommands().size() + XboardCommands().size(), 63u);
  EXPECT_EQ(SharedCommands().size() + ConsoleCommands().size(), 63u);
}

TEST(ShellKeywords, IndexOfTheWordAndTheRest) {
  // LookupKeyword is given no length, so the closing nullptr marks the end of the list.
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
  // "hash" is word 4 and a prefix of "hashes", so a lookup that compared only the word's length
  // would return 4 here. A failed lookup leaves the argument in place.
  char unknown[] = "hashes 5";
  EXPECT_EQ(LookupKeyword(unknown, words), -1);
  EXPECT_STREQ(unknown, "hashes 5");
}

struct IntCase {
  const char *text;
  int value;
};

void PrintTo(const IntCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class ShellKeywordsParseInt : public testing::TestWithParam<IntCase> {};

// Blanks may come before the number, but a minus counts only directly before a digit, and a plus
// gives 0. As a worked wrap, 4294967297 is 2^32 + 1 and reads as 1.
TEST_P(ShellKeywordsParseInt, ReadsLeadingInteger) {
  EXPECT_EQ(ParseInt(GetParam().text), GetParam().value) << GetParam().text;
}

// Values beyond 32 bits wrap modulo 2^32.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShellKeywordsParseInt,
    testing::Values(IntCase{"42", 42}, IntCase{"  \t-7 x", -7},
                    IntCase{"12abc", 12}, IntCase{"abc", 0}, IntCase{"", 0},
                    IntCase{"-", 0}, IntCase{"--5", 0}, IntCase{"+5", 0},
                    IntCase{"- 5", 0}, IntCase{"007", 7},
                    IntCase{"2147483647", INT_MAX},
                    IntCase{"2147483648", INT_MIN},
                    IntCase{"-2147483648", INT_MIN}, IntCase{"4294967297", 1},
                    IntCase{"99999999999999999999", 1661992959}));

// The byte 0xC4 is negative where char is signed and must pass through unchanged; the blanks
// inside the text must survive the trim.
TEST(ShellKeywordsStringRoutines, TrimLeftAndLowerString) {
  char text[] = " \t\r\n\v\fMiXeD Case 9\xC4";
  TrimLeft(text);
  EXPECT_STREQ(text, "MiXeD Case 9\xC4");
  LowerString(text);
  EXPECT_STREQ(text, "mixed case 9\xC4");
}

}  // namespace
