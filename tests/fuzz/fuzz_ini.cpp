// karvo.ini content through ReadConfig: every setting ends up in its range.
// The target works in a temporary folder of its own (ReadConfig reads the
// current directory), so give libFuzzer absolute corpus and artifact paths.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_common.h"
#include "shell/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/karvo-fuzz-ini-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) abort();
    dir = tmpl;
  }
  FILE *f = fopen("karvo.ini", "wb");
  if (!f) abort();
  fwrite(data, 1, size, f);
  fclose(f);
  // The defaults as at start-up: hash 16, qcd 0, nad 72, tsf 0, no book,
  // English.
  std::unique_ptr<Session> session = FuzzSession(true);
  const Settings &settings = session->engine.settings;
  ReadConfig(*session);
  if (io.log_file) {
    fclose(io.log_file);
    io.log_file = nullptr;
  }
  if (settings.hash_mb < 0 || settings.qcd < 0 || settings.qcd > 64 ||
      settings.nad < 0 || settings.nad > 768 || settings.tsf < 0 ||
      settings.tsf > 60 ||
      (settings.book_enabled != 0 && settings.book_enabled != 1) ||
      texts.language < 0 || texts.language > 2)
    abort();
  return 0;
}
