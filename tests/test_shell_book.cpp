// The book and bench as users meet them: the real program in both front ends.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "transcript.h"

namespace {

// A "move" line of a protocol transcript: whether the book line came right
// before it, and its half-move number in its game (counted again from 1
// after a result line: a finished game gives way to a new one).
struct MoveLine {
  bool book;
  int ply;
};

std::vector<MoveLine> MoveLines(const std::string &out) {
  std::vector<MoveLine> moves;
  std::istringstream in(out);
  std::string line, previous;
  int ply = 0;
  while (std::getline(in, line)) {
    if (line.rfind("move ", 0) == 0)
      moves.push_back({previous == "0 0 0 0 (Book)", ++ply});
    if (line.rfind("1-0 ", 0) == 0 || line.rfind("0-1 ", 0) == 0 ||
        line.rfind("1/2-1/2 ", 0) == 0)
      ply = 0;
    if (!line.empty()) previous = line;
  }
  return moves;
}

// The engine plays both sides, 32 half-moves (the longest book line has 29),
// at depth 2 once out of book.
std::string SelfPlay() {
  std::string input = "xboard\nprotover 2\nnew\nsd 2\nforce\n";
  for (int i = 0; i < 32; i++) input += "go\nforce\n";
  return input + "quit\n";
}

TEST(ShellBook, ProtocolGameOpensFromTheBookThenSearches) {
  Transcript t = RunKarvo(SelfPlay(), "book 1\n");
  EXPECT_EQ(t.status, 0);
  const std::vector<MoveLine> moves = MoveLines(t.out);
  ASSERT_EQ(moves.size(), 32u) << t.out;
  EXPECT_TRUE(moves[0].book);
  // The reply to 1. e4 comes from a record whose weights sum to 100; other
  // first moves may meet a record of 90, which leaves one game in ten to
  // the search.
  size_t first = t.out.find("\nmove ");
  if (first != std::string::npos &&
      t.out.compare(first, 11, "\nmove e2e4\n") == 0) {
    EXPECT_TRUE(moves[1].book);
  }
  // Every line of the book ends before the 30th half-move of a game.
  for (const MoveLine &m : moves) {
    if (m.ply >= 30) {
      EXPECT_FALSE(m.book) << "half-move " << m.ply;
    }
  }
  EXPECT_EQ(t.err, "");
}

TEST(ShellBook, BookOffPlaysNoBookMove) {
  for (const char *ini : {"", "book 0\n", "book 2\n"}) {
    Transcript t = RunKarvo(SelfPlay(), std::string(ini));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(MoveLines(t.out).size(), 32u) << ini;
    EXPECT_EQ(t.out.find("(Book)"), std::string::npos) << ini;
  }
}

TEST(ShellBook, ConsoleAnnouncesBookMovesInItsLanguage) {
  struct Case {
    const char *choice;
    const char *announcement;
    const char *thinking;
  };
  const Case cases[] = {
      {"1", "0 0 0 0 (Book)", "Thinking ... "},
      {"2", "0 0 0 0 (Libro)", "Pensando ... "},
      {"3", "0 0 0 0 (Buch)", "Denke ... "},
  };
  for (const Case &c : cases) {
    // 1. e4 is answered from the book; 2. a3 leaves it.
    Transcript t = RunKarvo(
        std::string(c.choice) + "\n\nsd 2\ne2e4\na2a3\nquit\n", "book 1\n");
    EXPECT_EQ(t.status, 0);
    size_t book = t.out.find(c.announcement);
    ASSERT_NE(book, std::string::npos) << c.choice << t.out;
    EXPECT_EQ(t.out.find(c.announcement, book + 1), std::string::npos);
    size_t thinking = t.out.find(c.thinking);
    ASSERT_NE(thinking, std::string::npos) << c.choice << t.out;
    EXPECT_LT(book, thinking);
  }
}

TEST(ShellBookBench, BothFrontEndsPrintTheResultLine) {
  struct Case {
    const char *input;
    const char *line;
  };
  const Case cases[] = {
      {"xboard\nprotover 2\nbench\n\nquit\n",
       "\nbench \n\\*{6} n/s = [0-9]+/[0-9]+\\.[0-9]{2} = [0-9]+\n"},
      {"1\n\nbench\n\nquit\n",
       "\nbench \\*{6} n/s = [0-9]+/[0-9]+\\.[0-9]{2} = [0-9]+\n"},
  };
  for (const Case &c : cases) {
    Transcript t = RunKarvo(c.input);
    EXPECT_EQ(t.status, 0);
    EXPECT_TRUE(std::regex_search(t.out, std::regex(c.line))) << t.out;
  }
}

}  // namespace
