// xboard's engine-list entry offers the variants the program announces.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/transcript.h"

namespace {

std::set<std::string> Split(const std::string &list) {
  std::set<std::string> names;
  std::istringstream in(list);
  for (std::string name; std::getline(in, name, ',');) names.insert(name);
  return names;
}

// karvo.eng: "plugin spec 0.0", the command, then the variants by xboard's
// names ("chess" for normal chess).
TEST(ShellEngineList, EntryListsTheAnnouncedVariants) {
  std::ifstream eng(std::string(KARVO_SOURCE_DIR) + "/packaging/karvo.eng");
  ASSERT_TRUE(eng);
  std::string spec, command, variants;
  std::getline(eng, spec);
  std::getline(eng, command);
  std::getline(eng, variants);
  EXPECT_EQ(spec, "plugin spec 0.0");
  EXPECT_EQ(command, "karvo");

  Transcript t = RunKarvo("xboard\nprotover 2\nquit\n");
  const std::string key = "\nfeature ping=1 setboard=1 time=1 variants=\"";
  size_t at = t.out.find(key);
  ASSERT_NE(at, std::string::npos) << t.out;
  at += key.size();
  std::set<std::string> announced =
      Split(t.out.substr(at, t.out.find('"', at) - at));
  ASSERT_TRUE(announced.erase("normal"));
  announced.insert("chess");
  EXPECT_EQ(Split(variants), announced);
}

}  // namespace
