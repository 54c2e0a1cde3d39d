// karvo.ini: the reader that sets the settings.
#include <cstring>

#include "shell/shell.h"

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

enum ConfigKey {
  KEY_LOG = 3, KEY_HASH, KEY_QCD, KEY_NAD, KEY_TSF, KEY_FUT1, KEY_FUT2,
  KEY_BOOK, KEY_LANG
};

void OpenLog(const char *mode) {
  if (log_file) fclose(log_file);
  log_file = fopen("karvo.log", mode);
}

}  // namespace

void ReadConfig() {
  FILE *ini = fopen("karvo.ini", "r");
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
        if (value >= 0) hash_mb = value;
        break;
      case KEY_QCD:
        qcd = Clamp(value, 0, 64);
        break;
      case KEY_NAD:
        nad = value < 0 ? 0 : value > 64 ? 768 : value * 12;
        break;
      case KEY_TSF:
        tsf = Clamp(value, 0, 60);
        break;
      case KEY_BOOK:
        if (value == 1) book_enabled = 1;
        break;
      case KEY_LANG:
        // Only the first three letters count: "Deutsch" is "deu".
        if (strlen(line) > 3) line[3] = 0;
        SetLanguage(LookupKeyword(line, config_keys) - 11);
        break;
      default:  // fut1, fut2 and unknown keys
        break;
    }
  }
  if (log_file)
    PrintToFile(log_file, "**** %s  %s ****", "karvo.log", DateText());
  fclose(ini);
}
