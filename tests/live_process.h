// A Karvo program run live through pipes, for tests that write lines while
// it works and read what it prints meanwhile:
//
//   LiveProcess p;                 // in a fresh temporary directory
//   p.Write("xboard\nprotover 2\n");
//   ASSERT_TRUE(p.WaitFor("feature done=1\n", 10000));
//   p.Write("quit\n");
//   EXPECT_EQ(p.WaitExit(2000), 0);
//
// The program sees LC_ALL=C, LANG=C and HOME inside its folder, then the
// variables of env; the folder is removed when the object goes, and a
// program still running is killed. Its standard error goes to a file beside
// the folder (StdErr()), so that a sanitizer's report can be read.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class LiveProcess {
 public:
  explicit LiveProcess(std::optional<std::string> ini = std::nullopt,
                       std::vector<std::string> args = {},
                       std::string program = KARVO_BIN,
                       std::vector<std::pair<std::string, std::string>> env = {}) {
    namespace fs = std::filesystem;
    std::string templ = (fs::temp_directory_path() / "karvo-live-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return;
    dir_ = buf.data();
    err_path_ = dir_ + ".stderr";
    if (ini) std::ofstream(fs::path(dir_) / "karvo.ini", std::ios::binary) << *ini;
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err < 0) err = open("/dev/null", O_WRONLY);
      if (err >= 0) dup2(err, 2);
      close(in[1]);
      close(out[0]);
      if (chdir(dir_.c_str()) != 0) _exit(127);
      setenv("LC_ALL", "C", 1);
      setenv("LANG", "C", 1);
      setenv("HOME", (dir_ + "/home").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
      for (auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char *> argv{const_cast<char *>(program.c_str())};
      for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    signal(SIGPIPE, SIG_IGN);
  }
  LiveProcess(const LiveProcess &) = delete;
  LiveProcess &operator=(const LiveProcess &) = delete;
  ~LiveProcess() {
    CloseInput();
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (from_ >= 0) close(from_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    if (!err_path_.empty()) std::filesystem::remove(err_path_, ec);
  }

  static int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
        .count();
  }
  static void Sleep(int ms) { usleep(useconds_t(ms) * 1000); }

  bool Write(const std::string &text) {
    return to_ >= 0 &&
           write(to_, text.data(), text.size()) == ssize_t(text.size());
  }
  // End of input for the program.
  void CloseInput() {
    if (to_ >= 0) close(to_);
    to_ = -1;
  }

  // Everything the program printed so far.
  const std::string &Output() const { return out_; }
  // Reads until the output from position `from` on holds text, at most
  // timeout_ms; true when it does.
  bool WaitFor(const std::string &text, int timeout_ms, size_t from = 0) {
    int64_t end = NowMs() + timeout_ms;
    for (;;) {
      if (out_.find(text, from) != std::string::npos) return true;
      int left = int(end - NowMs());
      if (left <= 0 || !ReadSome(left)) return false;
    }
  }
  // Line by line: sends one line; waits for the next line not yet looked at
  // that starts with prefix (false after timeout_ms); the complete lines.
  void Send(const std::string &line) { Write(line + "\n"); }
  bool WaitForLine(const std::string &prefix, int timeout_ms) {
    int64_t end = NowMs() + timeout_ms;
    for (;;) {
      for (size_t nl; (nl = out_.find('\n', scanned_)) != std::string::npos;) {
        bool match = out_.compare(scanned_, prefix.size(), prefix) == 0 &&
                     nl - scanned_ >= prefix.size();
        scanned_ = nl + 1;
        if (match) return true;
      }
      int left = int(end - NowMs());
      if (left <= 0 || !ReadSome(left)) return false;
    }
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = out_.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(out_.substr(at, nl - at));
    return lines;
  }
  // Ends the input and waits for the program to end; its status, or -1.
  int Finish(int timeout_ms) {
    CloseInput();
    return WaitExit(timeout_ms);
  }
  // Reads whatever arrives within ms.
  void Drain(int ms) {
    int64_t end = NowMs() + ms;
    for (int left; (left = int(end - NowMs())) > 0;)
      if (!ReadSome(left)) break;
  }
  // The exit status once the program ended within timeout_ms, else -1
  // (128 + the signal when one killed it).
  int WaitExit(int timeout_ms) {
    int64_t end = NowMs() + timeout_ms;
    while (status_ < 0) {
      int status;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status)
                                    : 128 + WTERMSIG(status);
        // What it wrote just before it ended may still be in the pipe.
        while (ReadSome(100)) {
        }
        break;
      }
      if (r < 0 || NowMs() >= end) return -1;
      Drain(5);
    }
    return status_;
  }
  // What the program wrote to its standard error so far.
  std::string StdErr() const {
    std::ifstream in(err_path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The file the program wrote in its folder ("" when none).
  std::string File(const std::string &name) const {
    std::ifstream in(std::filesystem::path(dir_) / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  // One read within timeout_ms; false on timeout or end of output.
  bool ReadSome(int timeout_ms) {
    if (from_ < 0) return false;
    pollfd p = {from_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char chunk[4096];
    ssize_t n = read(from_, chunk, sizeof chunk);
    if (n <= 0) return false;
    out_.append(chunk, size_t(n));
    return true;
  }

  std::string dir_;
  std::string err_path_;
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  int status_ = -1;
  std::string out_;
  size_t scanned_ = 0;  // WaitForLine has looked at the lines before
};
