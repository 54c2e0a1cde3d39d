// karvo.log: where it is written and under which name.
#include "shell/logfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/io.h"

namespace {

std::string log_name = "karvo.log";

// The folder for logs when the current one takes none, made if needed;
// "" without a home folder.
std::string StateFolder() {
  std::string base;
  const char *state = getenv("XDG_STATE_HOME");
  const char *home = getenv("HOME");
  if (state && state[0] == '/')
    base = state;
  else if (home && home[0])
    base = std::string(home) + "/.local/state";
  else
    return "";
  const std::string folder = base + "/karvo";
  // Each level in turn; one that exists already is fine.
  for (size_t at = 1; at != std::string::npos;) {
    at = folder.find('/', at + 1);
    mkdir(folder.substr(0, at).c_str(), 0700);
  }
  return folder;
}

// The log file name in folder that no other process holds, opened and
// locked; nullptr when none can be opened there.
FILE *OpenFree(const std::string &folder, bool append, std::string &name) {
  for (int n = 1; n < 100; n++) {
    name = n == 1 ? std::string("karvo.log") : "karvo-" + std::to_string(n) + ".log";
    const std::string path = folder.empty() ? name : folder + "/" + name;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | (append ? O_APPEND : 0), 0644);
    if (fd < 0) return nullptr;
    // The lock lasts while the file is open: a second Karvo finds it taken.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      if (errno == EWOULDBLOCK) continue;
      return nullptr;
    }
    if (!append && ftruncate(fd, 0) != 0) {
      close(fd);
      return nullptr;
    }
    FILE *file = fdopen(fd, append ? "a" : "w");
    if (!file) close(fd);
    return file;
  }
  return nullptr;
}

}  // namespace

bool OpenLogFile(bool append) {
  if (io.log_file) fclose(io.log_file);
  io.log_file = OpenFree("", append, log_name);
  if (!io.log_file) {
    const std::string folder = StateFolder();
    if (!folder.empty()) io.log_file = OpenFree(folder, append, log_name);
  }
  if (!io.log_file) log_name = "karvo.log";
  return io.log_file != nullptr;
}

const std::string &LogFileName() { return log_name; }
