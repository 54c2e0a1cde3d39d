// Runs a Karvo program as a user or an interface would: in a fresh
// temporary directory with a given karvo.ini and standard input, returning
// its standard output, exit status, karvo.log and karvo.err.
//
//   Transcript t = RunKarvo("xboard\nprotover 2\nquit\n", "log 1\n");
//   EXPECT_EQ(t.status, 0);
//
// The program sees LC_ALL=C and LANG=C, HOME=DIR/home and
// XDG_CONFIG_HOME=DIR/config (DIR the run's folder) unless run.env says
// otherwise, so neither the caller's locale nor its karvo.ini leak in.
//
// The date in the log header is masked as DATE; MaskNumbers helps with
// other clock-dependent text.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

struct TranscriptRun {
  std::string input;                 // standard input, byte for byte
  std::optional<std::string> ini;    // karvo.ini contents; none: no file
  // Further files placed in the directory before the run (name, contents).
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> args;     // command-line arguments
  // Environment changes after the defaults above: a value, or none to
  // unset the variable; "@DIR@" in a value stands for the run's folder.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::string program = KARVO_BIN;
  int time_limit_s = 120;            // safety net against a hung program
  // Standard input is a pipe that holds all of input before the program
  // starts and stays open until it ends (input must end the program);
  // otherwise a file.
  bool pipe_input = false;
};

struct Transcript {
  std::string out;     // standard output
  int status = -1;     // exit status; 128 + signal when killed
  std::string log;     // karvo.log ("" when none), date masked
  std::string err;     // karvo.err ("" when none)
  std::string stderr_text;  // standard error
  bool has_log = false;
};

namespace transcript_detail {

inline std::string ReadFile(const std::filesystem::path &p, bool *exists) {
  std::ifstream in(p, std::ios::binary);
  if (exists) *exists = bool(in);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path &p, const std::string &s) {
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary);
  out << s;
}

}  // namespace transcript_detail

// The program's path in the tools build folder: ToolPath("karvo-perft").
inline std::string ToolPath(const std::string &name) {
  return std::string(KARVO_TOOLS_DIR) + "/" + name;
}

// The log header "**** karvo.log  <date> ****" with the date as DATE.
inline std::string MaskDate(const std::string &text) {
  static const std::regex header(R"(\*\*\*\* karvo\.log  [^\n]* \*\*\*\*)");
  return std::regex_replace(text, header, "**** karvo.log  DATE ****");
}

// Replaces every match of pattern (ECMAScript) with replacement.
inline std::string MaskPattern(const std::string &text,
                               const std::string &pattern,
                               const std::string &replacement) {
  return std::regex_replace(text, std::regex(pattern), replacement);
}

// Every run of digits as "#".
inline std::string MaskNumbers(const std::string &text) {
  return MaskPattern(text, "[0-9]+", "#");
}

inline Transcript RunTranscript(const TranscriptRun &run) {
  namespace fs = std::filesystem;
  using transcript_detail::ReadFile;
  using transcript_detail::WriteFile;
  std::string templ = (fs::temp_directory_path() / "karvo-test-XXXXXX").string();
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back(0);
  Transcript result;
  if (!mkdtemp(buf.data())) return result;
  fs::path dir(buf.data());
  if (run.ini) WriteFile(dir / "karvo.ini", *run.ini);
  for (const auto &[name, contents] : run.files) WriteFile(dir / name, contents);
  WriteFile(dir / "stdin.txt", run.input);
  // A pipe holds 64 KiB: enough for any transcript's lines.
  int feed[2] = {-1, -1};
  if (run.pipe_input) {
    if (run.input.size() > 65536 || pipe(feed) != 0) return result;
    if (write(feed[1], run.input.data(), run.input.size()) !=
        ssize_t(run.input.size())) {
      close(feed[0]);
      close(feed[1]);
      return result;
    }
  }

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int in = run.pipe_input ? feed[0] : open("stdin.txt", O_RDONLY);
    if (run.pipe_input) close(feed[1]);
    int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::string here = dir.string();
    setenv("LC_ALL", "C", 1);
    setenv("LANG", "C", 1);
    setenv("HOME", (here + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (here + "/config").c_str(), 1);
    for (const auto &[name, value] : run.env) {
      if (!value) {
        unsetenv(name.c_str());
        continue;
      }
      std::string v = *value;
      for (size_t at; (at = v.find("@DIR@")) != std::string::npos;)
        v.replace(at, 5, here);
      setenv(name.c_str(), v.c_str(), 1);
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(run.program.c_str()));
    for (const auto &a : run.args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(run.program.c_str(), argv.data());
    _exit(127);
  }
  if (run.pipe_input) close(feed[0]);
  if (pid > 0) {
    int status = 0;
    for (int waited_ms = 0;; waited_ms += 10) {
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) break;
      if (r < 0) break;
      if (waited_ms >= run.time_limit_s * 1000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(10000);
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
  }
  if (run.pipe_input) close(feed[1]);
  result.out = ReadFile(dir / "stdout.txt", nullptr);
  result.log = MaskDate(ReadFile(dir / "karvo.log", &result.has_log));
  result.err = ReadFile(dir / "karvo.err", nullptr);
  result.stderr_text = ReadFile(dir / "stderr.txt", nullptr);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return result;
}

// Karvo itself with the given input and, when not null, karvo.ini.
inline Transcript RunKarvo(const std::string &input,
                           std::optional<std::string> ini = std::nullopt) {
  TranscriptRun run;
  run.input = input;
  run.ini = std::move(ini);
  return RunTranscript(run);
}

// The protocol greeting that brings the feature block.
inline const std::string PROTOCOL = "xboard\nprotover 2\n";

// What the program printed after the first `marker`; a test failure and ""
// when the marker is missing.
inline std::string OutputAfter(const Transcript &t, const std::string &marker) {
  size_t pos = t.out.find(marker);
  EXPECT_NE(pos, std::string::npos) << t.out;
  return pos == std::string::npos ? "" : t.out.substr(pos + marker.size());
}

// Protocol output after the feature block.
inline std::string ProtocolReplies(const Transcript &t) {
  return OutputAfter(t, "feature done=1\n");
}

// Console output after the first English Press-Enter prompt.
inline std::string ConsoleReplies(const Transcript &t) {
  return OutputAfter(t, "Press \"Enter\": ");
}
