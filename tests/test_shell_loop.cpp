// The command loop run in-process on a script: the settings its commands
// leave behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/io.h"
#include "eval/classic/params.h"
#include "shell/console.h"
#include "shell/input.h"
#include "shell/play.h"
#include "shell/thinking.h"
#include "shell/xboard.h"
#include "shell_fixture.h"

namespace {

// Runs session's loop in protocol mode over script (which must end with
// "quit").
void RunLoop(Session &session, const std::string &script) {
  RunProtocolLoop(session, script);
}

struct StyleCase {
  const char *line;
  int weight;
};

void PrintTo(const StyleCase &c, std::ostream *os) { *os << c.line; }

class ShellLoopStyleCommand : public SessionTestWithParam<StyleCase> {};

TEST_P(ShellLoopStyleCommand, SetsWeight) {
  // A style of another weight before, so that the command must change it.
  settings.style =
      GetParam().weight == 96 ? STYLE_AGGRESSIVE : STYLE_CONSERVATIVE;
  RunLoop(session, std::string(GetParam().line) + "\nquit\n");
  EXPECT_EQ(StyleParamSet(settings.style).weights.style_weight,
            GetParam().weight);
}

INSTANTIATE_TEST_SUITE_P(Lines, ShellLoopStyleCommand,
                         testing::Values(StyleCase{"STYLE Aggressive", 32},
                                         StyleCase{"style a", 32},
                                         StyleCase{"style conservative", 96},
                                         StyleCase{"Style C", 96},
                                         StyleCase{"style normal", 64},
                                         StyleCase{"style", 64}));

class ShellLoop : public SessionTest {};

TEST_F(ShellLoop, PostNopostAndForceModes) {
  RunLoop(session, "nopost\nquit\n");
  EXPECT_EQ(post_level, 0);
  RunLoop(session, "nopost\npost\nquit\n");
  EXPECT_EQ(post_level, 3);
  // Protocol mode starts in force mode; "new" leaves it, "force" enters it.
  RunLoop(session, "quit\n");
  EXPECT_TRUE(play.force_mode);
  RunLoop(session, "new\nquit\n");
  EXPECT_FALSE(play.force_mode);
  RunLoop(session, "new\nforce\nquit\n");
  EXPECT_TRUE(play.force_mode);
}

// Either loop returns 0 after "quit" and END_OF_INPUT_STATUS when the
// input ends without it, having executed every line before.
TEST_F(ShellLoop, EndOfInputLeavesEitherLoop) {
  struct LoopCase {
    int xboard;
    int (*loop)(Session &session);
    const char *script;
    int status;
  };
  const LoopCase cases[] = {
      {1, XboardLoop, "nopost\nquit\n", 0},
      {1, XboardLoop, "nopost\n", END_OF_INPUT_STATUS},
      {1, XboardLoop, "", END_OF_INPUT_STATUS},
      {0, ConsoleLoop, "nopost\nquit\n", 0},
      {0, ConsoleLoop, "post\nnopost", END_OF_INPUT_STATUS},
  };
  for (const LoopCase &c : cases) {
    std::string script = c.script;
    FILE *in = fmemopen(script.data(), script.size(), "r");
    ASSERT_NE(in, nullptr);
    FILE *saved = stdin;
    stdin = in;
    io.xboard_mode = c.xboard;
    post_level = 3;
    testing::internal::CaptureStdout();
    int status = c.loop(session);
    testing::internal::GetCapturedStdout();
    stdin = saved;
    fclose(in);
    io.xboard_mode = 0;
    EXPECT_EQ(status, c.status) << c.script;
    // The xboard loop starts at post level 3; "nopost" was executed.
    EXPECT_EQ(post_level, c.script[0] ? 0 : 3) << c.script;
  }
}

}  // namespace
