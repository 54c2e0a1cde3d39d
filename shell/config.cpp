// karvo.ini: where it is found, and the reader that sets the settings by
// the settings table.
#include "shell/config.h"
#include "shell/session.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/io.h"
#include "shell/logfile.h"
#include "shell/settings_table.h"

namespace {

// Longer karvo.ini lines are skipped.
constexpr size_t INI_LINE_MAX = 4096;

}  // namespace

std::string FindConfigFile() {
  if (FILE *here = fopen("karvo.ini", "r")) {
    fclose(here);
    return "karvo.ini";
  }
  // The user's folder: $XDG_CONFIG_HOME when it is an absolute path, else
  // ~/.config.
  std::string folder;
  const char *xdg = getenv("XDG_CONFIG_HOME");
  const char *home = getenv("HOME");
  if (xdg && xdg[0] == '/')
    folder = xdg;
  else if (home && home[0])
    folder = std::string(home) + "/.config";
  else
    return "";
  return folder + "/karvo/karvo.ini";
}

void ReadConfig(Session &session, const char *path) {
  std::string found;
  const bool named = path != nullptr;
  if (!path) {
    found = FindConfigFile();
    path = found.c_str();
  }
  FILE *ini = path[0] ? fopen(path, "r") : nullptr;
  // Only a file named by --ini is missed aloud.
  if (!ini && named)
    fprintf(stderr, "karvo: cannot read %s (%s); the defaults are used\n", path,
            strerror(errno));
  if (!ini) return;
  // Only a regular file has an end: a device or a pipe could feed the
  // reader for ever.
  struct stat info;
  if (fstat(fileno(ini), &info) != 0 || !S_ISREG(info.st_mode)) {
    fprintf(stderr, "karvo: %s is not a regular file; the defaults are used\n",
            path);
    fclose(ini);
    return;
  }
  // Each line whole: a line longer than the limit is skipped, not read as
  // settings in pieces.
  std::string line;
  int skipped = 0;
  bool too_long = false;
  for (int c = fgetc(ini);; c = fgetc(ini)) {
    if (c != EOF && c != '\n') {
      if (line.size() < INI_LINE_MAX) line += char(c);
      else too_long = true;
      continue;
    }
    if (too_long) {
      skipped++;
    } else if (!line.empty() && line[0] != ';') {
      line += '\n';
      if (const SettingEntry *entry = FindIniSetting(&line[0]))
        entry->apply(session, line.c_str(), ROUTE_INI);
    }
    line.clear();
    too_long = false;
    if (c == EOF) break;
  }
  if (skipped)
    fprintf(stderr, "karvo: %s: %d line%s longer than %zu characters skipped\n",
            path, skipped, skipped == 1 ? "" : "s", INI_LINE_MAX);
  if (io.log_file)
    PrintToFile(io.log_file, "**** %s  %s ****", LogFileName().c_str(),
                DateText());
  fclose(ini);
}
