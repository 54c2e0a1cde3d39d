// The command loop run in-process on a script: the settings its commands
// leave behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine_fixture.h"
#include "shell/play.h"
#include "shell/thinking.h"

namespace {

// Runs the loop in protocol mode over script (which must end with "quit").
void RunLoop(const std::string &script) { RunProtocolLoop(script); }

struct StyleCase {
  const char *line;
  int weight;
};

void PrintTo(const StyleCase &c, std::ostream *os) { *os << c.line; }

class StyleCommand : public EngineTestWithParam<StyleCase> {};

TEST_P(StyleCommand, SetsWeight) {
  settings.style_weight = 0;
  RunLoop(std::string(GetParam().line) + "\nquit\n");
  EXPECT_EQ(settings.style_weight, GetParam().weight);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StyleCommand,
    testing::Values(StyleCase{"STYLE Aggressive", 32}, StyleCase{"style a", 32},
                    StyleCase{"style conservative", 96},
                    StyleCase{"Style C", 96}, StyleCase{"style normal", 64},
                    StyleCase{"style", 64}, StyleCase{"style x", 64}));

class CommandLoopTest : public EngineTest {};

TEST_F(CommandLoopTest, PostNopostAndForceModes) {
  RunLoop("nopost\nquit\n");
  EXPECT_EQ(post_level, 0);
  RunLoop("nopost\npost\nquit\n");
  EXPECT_EQ(post_level, 3);
  // Protocol mode starts in force mode; "new" leaves it, "force" enters it.
  RunLoop("quit\n");
  EXPECT_TRUE(play.force_mode);
  RunLoop("new\nquit\n");
  EXPECT_FALSE(play.force_mode);
  RunLoop("new\nforce\nquit\n");
  EXPECT_TRUE(play.force_mode);
}

}  // namespace
