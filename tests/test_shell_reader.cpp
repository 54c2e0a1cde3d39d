// The input reader: lines cut as fgets cuts them, queued in order, and the
// lines the search may take out of turn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/reader.h"

namespace {

// The lines a splitter makes of data fed in chunks of chunk bytes.
std::vector<std::string> Split(const std::string &data, size_t chunk) {
  LineSplitter split;
  std::vector<std::string> lines;
  for (size_t at = 0; at < data.size();) {
    size_t n = std::min(chunk, data.size() - at);
    size_t used = 0;
    while (used < n) {
      bool done;
      used += split.Feed(data.data() + at + used, n - used, &done);
      if (done) lines.push_back(split.Line());
    }
    at += n;
  }
  if (split.Finish()) lines.push_back(split.Line());
  return lines;
}

struct SplitCase {
  std::string data;
  std::vector<std::string> lines;
};

class ShellReaderSplitter : public testing::TestWithParam<SplitCase> {};

TEST_P(ShellReaderSplitter, CutsLikeFgets) {
  for (size_t chunk : {size_t(1), size_t(7), size_t(4096)})
    EXPECT_EQ(Split(GetParam().data, chunk), GetParam().lines) << chunk;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellReaderSplitter,
    testing::Values(
        SplitCase{"go\nquit\n", {"go", "quit"}},
        SplitCase{"xboard\r\n", {"xboard\r"}}, SplitCase{"\n\n", {"", ""}},
        SplitCase{"last", {"last"}}, SplitCase{"ab\0cd\n", {"ab"}},
        // A NUL inside a line no longer ends it: it stands as the
        // substitute byte, which no command or move holds.
        SplitCase{std::string("go\0 depth 3\n", 12), {"go\x1a depth 3"}},
        SplitCase{std::string("\0\n", 2), {"\x1a"}},
        // 513 characters fill a piece; the line end then makes an empty one.
        SplitCase{std::string(513, 'a') + "\n", {std::string(513, 'a'), ""}},
        SplitCase{std::string(600, 'b') + "\n",
                  {std::string(513, 'b'), std::string(87, 'b')}}));

// A reader on a pipe, released once it has seen the end.
TEST(ShellReader, QueuesLinesInOrderAndTakesOneOutOfTurn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  StartInputReader(fds[0]);
  ASSERT_TRUE(InputReaderStarted());
  EXPECT_FALSE(InputIsFile());
  unsigned before = input_arrivals.load();
  std::string text = "ping 1\n?\nping 2\n";
  ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
  char line[INPUT_LINE_SIZE];
  while (input_arrivals.load() - before < 3) usleep(1000);
  unsigned arrival = 0;
  ASSERT_TRUE(PeekInputLine(1, line, &arrival));
  EXPECT_STREQ(line, "?");
  EXPECT_EQ(arrival, before + 2);
  EXPECT_FALSE(PeekInputLine(3, line));
  DropInputLine(1);
  ASSERT_TRUE(NextInputLine(line));
  EXPECT_STREQ(line, "ping 1");
  ASSERT_TRUE(NextInputLine(line));
  EXPECT_STREQ(line, "ping 2");
  EXPECT_FALSE(InputEnded());
  close(fds[1]);
  EXPECT_FALSE(NextInputLine(line));  // blocks until the end arrives
  EXPECT_TRUE(InputEnded());
  // The tests after this one read standard input themselves again.
  ReleaseEndedInputReader();
  EXPECT_FALSE(InputReaderStarted());
}

}  // namespace
