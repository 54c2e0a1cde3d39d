// The tuner's data and tools: the committed sample of labelled positions is
// quiet and well formed, karvo-datagen writes such lines, and karvo-tune
// fits a table from them that keeps every weight it must not fit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "eval/classic/params.h"
#include "position/see.h"
#include "search/search.h"
#include "test_eval_util.h"

namespace {

struct Labelled {
  std::string fen;
  std::string result;
};

std::vector<Labelled> ReadLabelled(const std::string &path) {
  std::vector<Labelled> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t semi = line.find(';');
    out.push_back({line.substr(0, semi),
                   semi == std::string::npos ? "" : line.substr(semi + 1)});
  }
  return out;
}

// The quiescence value of the game position with a full window, searched
// on thread (its position a copy of the game's, ply 1 as ply 0).
int QuiescenceValue(Thread &thread, const Game &game) {
  Position &pos = thread.pos;
  pos = game.pos;
  pos.castle[1] = pos.castle[0];
  pos.ep[1] = pos.ep[0];
  pos.fifty[1] = pos.fifty[0];
  thread.eval.Prepare(EvalKind::CLASSIC, game.computer_side,
                      StyleParamSet(thread.engine->settings.style));
  Worker &worker = thread.worker;
  worker.stop_search = 0;
  worker.time_check_count = -1000000000;
  worker.ply_info[0].end = worker.move_stack;
  return Quiesce(thread, -INFINITE_SCORE, INFINITE_SCORE, 1);
}

class ToolsTuningData : public EvaluateTest {
 protected:
  // Every line is a legal position, not in check, labelled 0, 0.5 or 1,
  // and quiet: no capture sequence changes its score.
  void ExpectQuietAndLabelled(const std::vector<Labelled> &lines) {
    ASSERT_FALSE(lines.empty());
    for (const Labelled &l : lines) {
      SCOPED_TRACE(l.fen);
      ASSERT_TRUE(EvalTestSet(l.fen));
      EXPECT_TRUE(l.result == "0" || l.result == "0.5" || l.result == "1");
      EXPECT_FALSE(InCheck(pos));
      const int quiescence = QuiescenceValue(thread, game);
      EXPECT_EQ(quiescence, Evaluate(thread.pos, thread.eval, -INFINITE_SCORE,
                                     INFINITE_SCORE, 1));
    }
  }
};

TEST_F(ToolsTuningData, SampleIsQuietAndLabelled) {
  ExpectQuietAndLabelled(ReadLabelled(std::string(KARVO_SOURCE_DIR) +
                                      "/tests/data/quiet-positions.txt"));
}

std::string TempPath(const char *name) {
  const char *dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/karvo-" +
         std::to_string(getpid()) + "-" + name;
}

TEST_F(ToolsTuningData, DatagenWritesQuietLabelledPositions) {
  const std::string out = TempPath("datagen.txt");
  const std::string cmd =
      std::string(KARVO_TOOLS_DIR) +
      "/karvo-datagen --games 2 --nodes 400 --seed 3 --out " + out +
      " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ExpectQuietAndLabelled(ReadLabelled(out));
  std::remove(out.c_str());
}

// The fitted table has every value, and the weights that are not fitted
// keep Normal's.
TEST_F(ToolsTuningData, TunerWritesAFullTable) {
  const std::string out = TempPath("tuned.cpp");
  const std::string cmd = std::string(KARVO_TOOLS_DIR) +
                          "/karvo-tune --jobs 2 --iterations 10 --out " + out +
                          " " + KARVO_SOURCE_DIR +
                          "/tests/data/quiet-positions.txt 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  std::string body = text.str();
  body = std::regex_replace(body, std::regex("//[^\n]*"), "");
  const size_t open = body.find('{'), close = body.find('}');
  ASSERT_NE(open, std::string::npos);
  std::vector<int> values;
  std::stringstream list(body.substr(open + 1, close - open - 1));
  for (std::string item; std::getline(list, item, ',');)
    if (item.find_first_of("-0123456789") != std::string::npos)
      values.push_back(std::stoi(item));
  ASSERT_EQ(values.size(), size_t(EVAL_PARAM_VALUES));
  std::vector<int> normal(EVAL_PARAM_VALUES);
  EvalParamsToValues(StyleParams(STYLE_NORMAL), normal.data());
  for (int f = 0; f < eval_param_field_count; f++) {
    const EvalParamField &field = eval_param_fields[f];
    if (field.tunable) continue;
    for (int i = field.first; i < field.first + field.count; i++)
      EXPECT_EQ(values[i], normal[i]) << EvalParamName(i);
  }
  EXPECT_NE(values, normal);
  std::remove(out.c_str());
}

}  // namespace
