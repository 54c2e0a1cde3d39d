// karvo.ini: keys, clamps and quirks, read in a scratch directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/io.h"
#include "base/texts.h"
#include "shell/config.h"
#include "shell_fixture.h"
#include "tests/transcript.h"

namespace {

// Writes small karvo.ini files into a scratch directory, lets ReadConfig apply them to a session
// and compares the resulting settings with the expected ones. The parameterised cases pair a file
// text with a full set of values, so a key that disturbs another setting fails as well. Two tests
// run the real program with --ini to see its messages, and the last ones check which log file gets
// opened. The in-process tests change the working directory, which belongs to the whole process,
// so each goes back before its scratch directory is removed.
struct Settings {
  int hash_mb = 16, qcd = 0, nad = 72, tsf = 0, book = 0, language = 0;
};

struct ConfigCase {
  std::string ini;
  Settings expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConfigCase. The text is cut to 30 characters because some cases hold thousands.
void PrintTo(const ConfigCase &c, std::ostream *os) {
  *os << '"' << c.ini.substr(0, 30) << '"';
}

// Starts from the defaults and lets the callback alter them, so a case names only what its file
// changes. A plain function pointer is enough as long as the lambdas capture nothing.
Settings With(void (*change)(Settings &)) {
  Settings s;
  change(s);
  return s;
}

class ShellConfig : public SessionTestWithParam<ConfigCase> {
 protected:
  void SetUp() override {
    SessionTestWithParam<ConfigCase>::SetUp();
    old_dir_ = std::filesystem::current_path();
    // mkdtemp overwrites the X's in place, so the template must be a writable string; afterwards
    // it holds the real directory name.
    std::string templ =
        (std::filesystem::temp_directory_path() / "karvo-ini-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    // ReadConfig gets no path in GivesSettings, so the working directory decides which karvo.ini
    // it finds.
    std::filesystem::current_path(dir_);
    // No karvo.ini of the user's config folder.
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }
  void TearDown() override {
    // The log file, if any, is in dir_.
    if (io.log_file) fclose(io.log_file);
    io.log_file = nullptr;
    // Leave the scratch directory before deleting it, or the process would be left in a folder
    // that no longer exists.
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_dir_, dir_;
};

TEST_P(ShellConfig, GivesSettings) {
  const ConfigCase &c = GetParam();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before ReadConfig opens it.
  std::ofstream(dir_ / "karvo.ini") << c.ini;
  ReadConfig(session);
  EXPECT_EQ(settings.hash_mb, c.expected.hash_mb);
  EXPECT_EQ(settings.qcd, c.expected.qcd);
  EXPECT_EQ(settings.nad, c.expected.nad);
  EXPECT_EQ(settings.tsf, c.expected.tsf);
  EXPECT_EQ(settings.book_enabled, c.expected.book);
  EXPECT_EQ(texts.language, c.expected.language);
  EXPECT_EQ(io.log_file, nullptr);
}

// nad is limited to 0..64 and stored times 12: 3 gives 36, and 65 gives 64 * 12 = 768. A negative
// hash keeps the default 16, but a word in place of the number gives 0. For hash and lang the last
// line wins, while book 1 is not undone by a later book 0. In the length cases "nad 5" is 5
// characters, so 4092 blanks make 4097 (skipped) and 4091 make 4096 (read, 5 * 12 = 60).
INSTANTIATE_TEST_SUITE_P(
    Keys, ShellConfig,
    testing::Values(
        ConfigCase{"", Settings{}},
        ConfigCase{"nad 3\n", With([](Settings &s) { s.nad = 36; })},
        ConfigCase{"nad -1\n", With([](Settings &s) { s.nad = 0; })},
        ConfigCase{"nad 64\n", With([](Settings &s) { s.nad = 768; })},
        ConfigCase{"nad 65\n", With([](Settings &s) { s.nad = 768; })},
        ConfigCase{"nad\n", With([](Settings &s) { s.nad = 0; })},
        ConfigCase{"qcd 100\n", With([](Settings &s) { s.qcd = 64; })},
        ConfigCase{"qcd -2\n", With([](Settings &s) { s.qcd = 0; })},
        ConfigCase{"qcd 7\n", With([](Settings &s) { s.qcd = 7; })},
        ConfigCase{"tsf -5\n", With([](Settings &s) { s.tsf = 0; })},
        ConfigCase{"tsf 61\n", With([](Settings &s) { s.tsf = 60; })},
        ConfigCase{"tsf 3\n", With([](Settings &s) { s.tsf = 3; })},
        ConfigCase{"HASH 64\n", With([](Settings &s) { s.hash_mb = 64; })},
        ConfigCase{"hash -4\n", Settings{}},
        ConfigCase{"hash lots\n", With([](Settings &s) { s.hash_mb = 0; })},
        ConfigCase{"book 0\n", Settings{}}, ConfigCase{"book 2\n", Settings{}},
        ConfigCase{"Book 1\n", With([](Settings &s) { s.book = 1; })},
        ConfigCase{"book 1\nbook 0\n", With([](Settings &s) { s.book = 1; })},
        ConfigCase{"lang Deutsch\n", With([](Settings &s) { s.language = 2; })},
        ConfigCase{"  LANG   Espanol\n",
                   With([](Settings &s) { s.language = 1; })},
        ConfigCase{"lang fr\n", Settings{}}, ConfigCase{"lang\n", Settings{}},
        ConfigCase{"lang deu\nlang eng\n", Settings{}},
        ConfigCase{"hash 8\nhash 4\n",
                   With([](Settings &s) { s.hash_mb = 4; })},
        ConfigCase{"; hash 8\n\nfut1 5\nfut2 9\nprotover 3\nnadx 2\n",
                   Settings{}},
        // A long comment line stays a comment, however long.
        ConfigCase{";" + std::string(126, '-') + "nad 5\n", Settings{}},
        ConfigCase{";" + std::string(5000, '-') + "nad 5\nqcd 7\n",
                   With([](Settings &s) { s.qcd = 7; })},
        // A setting line longer than 4096 characters is skipped whole; a
        // line of 4096 is read.
        ConfigCase{"nad 5" + std::string(4092, ' ') + "\nqcd 7\n",
                   With([](Settings &s) { s.qcd = 7; })},
        ConfigCase{"nad 5" + std::string(4091, ' ') + "\n",
                   With([](Settings &s) { s.nad = 60; })},
        // The last line needs no line end.
        ConfigCase{"qcd 7", With([](Settings &s) { s.qcd = 7; })}));

// A device or a pipe is no karvo.ini: it is refused at once, with a
// message, and the defaults stay.
TEST(ShellConfigSource, ADeviceIsRefused) {
  TranscriptRun run;
  run.args = {"--ini", "/dev/zero"};
  run.input = "xboard\nprotover 2\nquit\n";
  // /dev/zero never ends and holds no line end, so a program that tried to read it could hang; the
  // limit bounds the run.
  run.time_limit_s = 10;
  const Transcript t = RunTranscript(run);
  EXPECT_EQ(t.status, 0);
  EXPECT_NE(t.stderr_text.find("/dev/zero is not a regular file"),
            std::string::npos)
      << t.stderr_text;
  EXPECT_NE(t.out.find("16 mb hash"), std::string::npos) << t.out;
}

// A file named by --ini that cannot be read is named on standard error;
// the defaults are used. A karvo.ini that is not there is no error.
TEST(ShellConfigSource, AMissingNamedFileIsSaid) {
  TranscriptRun run;
  run.args = {"--ini", "/nonexistent.ini"};
  run.input = "xboard\nprotover 2\nquit\n";
  Transcript t = RunTranscript(run);
  EXPECT_EQ(t.status, 0);
  // Comparing the whole text also shows that nothing else is written to standard error.
  EXPECT_EQ(t.stderr_text,
            "karvo: cannot read /nonexistent.ini (No such file or directory); "
            "the defaults are used\n");
  EXPECT_NE(t.out.find("16 mb hash"), std::string::npos) << t.out;
  // Without --ini the same input must run silently.
  run.args.clear();
  EXPECT_EQ(RunTranscript(run).stderr_text, "");
}

class ShellConfigFileMissing : public SessionTest {};

TEST_F(ShellConfigFileMissing, KeepsDefaults) {
  auto old_dir = std::filesystem::current_path();
  std::string templ =
      (std::filesystem::temp_directory_path() / "karvo-ini-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  std::filesystem::current_path(templ);
  // Nothing creates this folder, so no karvo.ini can be found through it either.
  setenv("XDG_CONFIG_HOME", (templ + "/config").c_str(), 1);
  ReadConfig(session);
  std::filesystem::current_path(old_dir);
  std::filesystem::remove_all(templ);
  EXPECT_EQ(settings.hash_mb, 16);
  EXPECT_EQ(settings.nad, 72);
  EXPECT_EQ(settings.qcd, 0);
  EXPECT_EQ(settings.tsf, 0);
  EXPECT_EQ(settings.book_enabled, 0);
  EXPECT_EQ(texts.language, 0);
  EXPECT_EQ(io.log_file, nullptr);
}

// A log another Karvo holds open is left alone: the next free name is
// taken, and its first line names it.
TEST_F(ShellConfigFileMissing, SecondLogTakesANameOfItsOwn) {
  const auto old_dir = std::filesystem::current_path();
  std::string templ =
      (std::filesystem::temp_directory_path() / "karvo-log-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  std::filesystem::current_path(templ);
  setenv("XDG_CONFIG_HOME", (templ + "/config").c_str(), 1);
  int held = open("karvo.log", O_RDWR | O_CREAT, 0644);
  ASSERT_GE(held, 0);
  // A flock lock belongs to the open file description, so a second open of karvo.log conflicts
  // even within this process. That lets the test stand in for another Karvo.
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  std::ofstream("karvo.ini") << "log 1\n";
  ReadConfig(session);
  ASSERT_NE(io.log_file, nullptr);
  // Closing flushes the buffered first line, which is read back below.
  fclose(io.log_file);
  io.log_file = nullptr;
  std::ifstream second("karvo-2.log");
  std::string first_line;
  std::getline(second, first_line);
  EXPECT_EQ(first_line.rfind("**** karvo-2.log  ", 0), 0u) << first_line;
  // The held file was created empty and must be neither written to nor replaced by a longer one.
  EXPECT_EQ(std::filesystem::file_size("karvo.log"), 0u);
  close(held);
  std::filesystem::current_path(old_dir);
  std::filesystem::remove_all(templ);
}

// A start folder that takes no file sends the log to the state folder.
TEST_F(ShellConfigFileMissing,
       LogGoesToTheStateFolderWhenTheStartFolderTakesNone) {
  const auto old_dir = std::filesystem::current_path();
  std::string templ =
      (std::filesystem::temp_directory_path() / "karvo-log-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  // An absolute path, since the working directory is about to vanish.
  const std::string ini = templ + "/karvo.ini";
  std::ofstream(ini) << "log 1\n";
  setenv("XDG_STATE_HOME", (templ + "/state").c_str(), 1);
  // A folder that is gone takes no file, whoever runs the test.
  std::filesystem::create_directory(templ + "/gone");
  std::filesystem::current_path(templ + "/gone");
  // Enter first, then remove: the process keeps the deleted folder as its working directory, and
  // creating a file there fails even for root, whom permission bits would not stop.
  std::filesystem::remove(templ + "/gone");
  ReadConfig(session, ini.c_str());
  // Go back before the ASSERT below, which would return from the test and leave later tests in the
  // removed folder.
  std::filesystem::current_path(old_dir);
  unsetenv("XDG_STATE_HOME");
  ASSERT_NE(io.log_file, nullptr);
  fclose(io.log_file);
  io.log_file = nullptr;
  // The test creates neither state nor state/karvo, so opening the log has to make both.
  EXPECT_TRUE(std::filesystem::exists(templ + "/state/karvo/karvo.log"));
  std::filesystem::remove_all(templ);
}

}  // namespace
