// A running Karvo on two pipes, for dialogues that depend on timing: write
// a line, read lines until one matches or a time limit passes.
//
//   LiveKarvo k({"--uci"});
//   k.Send("isready");
//   EXPECT_TRUE(k.WaitFor("readyok", 5000));
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class LiveKarvo {
 public:
  explicit LiveKarvo(const std::vector<std::string> &args,
                     const std::string &program = KARVO_BIN) {
    namespace fs = std::filesystem;
    std::string templ = (fs::temp_directory_path() / "karvo-live-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return;
    dir_ = buf.data();
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      setenv("LC_ALL", "C", 1);
      setenv("HOME", dir_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
      std::vector<char *> argv{const_cast<char *>(program.c_str())};
      for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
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

  ~LiveKarvo() {
    if (to_ >= 0) close(to_);
    if (pid_ > 0) {
      // Closing its input ends Karvo; a hung one is killed.
      int status;
      for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; i++)
        usleep(10000);
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    if (from_ >= 0) close(from_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  void Send(const std::string &line) {
    std::string text = line + "\n";
    if (to_ >= 0 && write(to_, text.data(), text.size()) < 0) {
    }
  }

  // Reads lines until one starts with prefix; false after timeout_ms.
  // Every line read is kept in lines().
  bool WaitFor(const std::string &prefix, int timeout_ms) {
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(timeout_ms);
    for (;;) {
      for (; checked_ < lines_.size(); checked_++)
        if (lines_[checked_].rfind(prefix, 0) == 0) {
          checked_++;
          return true;
        }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      end - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0 || !ReadSome(int(left))) return false;
    }
  }

  // Output lines read so far (the start-up text included).
  const std::vector<std::string> &lines() const { return lines_; }
  // Waits for the program to end after its input is closed; its status.
  int Finish(int timeout_ms) {
    close(to_);
    to_ = -1;
    while (ReadSome(timeout_ms)) {
    }
    int status = 0;
    for (int waited = 0; waited < timeout_ms; waited += 10) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }

 private:
  bool ReadSome(int timeout_ms) {
    pollfd p{from_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    ssize_t n = read(from_, buf, sizeof buf);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; i++) {
      if (buf[i] == '\n') {
        lines_.push_back(partial_);
        partial_.clear();
      } else {
        partial_ += buf[i];
      }
    }
    return true;
  }

  std::string dir_;
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
  size_t checked_ = 0;
};
