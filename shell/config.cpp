// karvo.ini: where it is found, and the reader that sets the settings by
// the settings table.
#include "shell/config.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/io.h"
#include "shell/settings_table.h"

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

void ReadConfig(const char *path) {
  std::string found;
  if (!path) {
    found = FindConfigFile();
    path = found.c_str();
  }
  FILE *ini = path[0] ? fopen(path, "r") : nullptr;
  if (!ini) return;
  char line[128];
  while (fgets(line, sizeof line, ini)) {
    if (line[0] == ';' || line[0] == '\n') continue;
    if (const SettingEntry *entry = FindIniSetting(line))
      entry->apply(line, ROUTE_INI);
  }
  if (log_file)
    PrintToFile(log_file, "**** %s  %s ****", "karvo.log", DateText());
  fclose(ini);
}
