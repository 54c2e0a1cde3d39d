// karvo.ini: where it is found, and the reader that sets the settings.
#include <cstdlib>
#include <cstring>
#include <string>

#include "search/threads.h"
#include "shell/shell.h"

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void OpenLog(const char *mode) {
  if (log_file) fclose(log_file);
  log_file = fopen("karvo.log", mode);
}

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
    int key = LookupKeyword(line, config_keys);
    int value = ParseInt(line);
    switch (key) {
      case KEY_LOG:
        if (value == 1) OpenLog("w");
        else if (value == 2) OpenLog("a");
        break;
      case KEY_HASH:
        if (value >= 0) settings.hash_mb = value;
        break;
      case KEY_QCD:
        settings.qcd = Clamp(value, 0, 64);
        break;
      case KEY_NAD:
        settings.nad = value < 0 ? 0 : value > 64 ? 768 : value * 12;
        break;
      case KEY_TSF:
        settings.tsf = Clamp(value, 0, 60);
        break;
      case KEY_BOOK:
        if (value == 1) settings.book_enabled = 1;
        break;
      case KEY_LANG:
        // Only the first three letters count: "Deutsch" is "deu".
        if (strlen(line) > 3) line[3] = 0;
        // eng, esp and deu are languages 1, 2 and 3.
        SetLanguage(LookupKeyword(line, config_keys) - KEY_ENG + 1);
        break;
      case KEY_THREADS:
        SetSearchThreads(value);
        break;
      default:  // fut1, fut2 and unknown keys
        break;
    }
  }
  if (log_file)
    PrintToFile(log_file, "**** %s  %s ****", "karvo.log", DateText());
  fclose(ini);
}
