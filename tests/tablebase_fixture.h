// The Syzygy tables of the test data and the positions of its endgame.epd
// with their table values. The folder is $KARVO_TEST_SYZYGY, by default
// ../shared/syzygy beside the source tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "search/core/tablebase.h"

// Where the tests look for the tables.
inline std::string TablebaseFolderWanted() {
  const char *env = std::getenv("KARVO_TEST_SYZYGY");
  if (env && *env) return env;
  return (std::filesystem::path(KARVO_SOURCE_DIR) / ".." / "shared" / "syzygy")
      .lexically_normal()
      .string();
}

// The folder of the tables, "" when it holds none.
inline std::string TablebaseFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::weakly_canonical(TablebaseFolderWanted(), ec);
  return !ec && fs::is_directory(p / ".", ec) && fs::exists(p / "KQvK.rtbw", ec)
             ? p.string()
             : "";
}

// Skips the test, with the reason, without the library or the tables.
#define SKIP_WITHOUT_TABLEBASES()                                           \
  do {                                                                      \
    if (!TablebasesBuiltIn())                                               \
      GTEST_SKIP() << "built without tablebase support (libfathom-dev)";    \
    if (TablebaseFolder().empty())                                          \
      GTEST_SKIP() << "no tablebase test data (KQvK.rtbw) in "              \
                   << TablebaseFolderWanted()                               \
                   << "; KARVO_TEST_SYZYGY names the folder of the tables"; \
  } while (0)

struct EpdPosition {
  std::string fen;  // four fields
  int wdl_table = 0, wdl = 0, dtz = 0;
};

// "FEN wdl_table W; wdl W; dtz D;" lines.
inline std::vector<EpdPosition> EndgamePositions() {
  std::vector<EpdPosition> all;
  std::ifstream in(TablebaseFolder() + "/endgame.epd");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    EpdPosition p;
    std::string field;
    for (int i = 0; i < 4 && words >> field; i++) p.fen += (i ? " " : "") + field;
    std::string key, value;
    while (words >> key >> value) {
      const int v = std::stoi(value);
      if (key == "wdl_table") p.wdl_table = v;
      else if (key == "wdl") p.wdl = v;
      else if (key == "dtz") p.dtz = v;
    }
    if (!p.fen.empty()) all.push_back(p);
  }
  return all;
}
