// The engine's state as at start-up without karvo.ini, for tests that run
// the engine in-process one after another.
#include "shell/reset.h"

#include <cstdio>

#include "base/encoding.h"
#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"
#include "eval/params.h"
#include "search/clock.h"
#include "search/tablebase.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/reader.h"
#include "shell/settings_table.h"
#include "shell/input.h"
#include "shell/lifecycle.h"
#include "shell/play.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"

namespace {

// The initial values of the settings and the clock: default-constructed
// here, since a global of another file may not be initialised yet when these
// are (Settings holds a string, so it is initialised at run time).
const Settings default_settings;
const Clock default_clock;
int (*const default_clock_source)() = clock_source;

}  // namespace

void ResetEngineState() {
  if (!AllocateAttackTables()) return;
  if (log_file) fclose(log_file);
  log_file = nullptr;
  settings.qcd = default_settings.qcd;
  settings.nad = default_settings.nad;
  settings.tsf = default_settings.tsf;
  settings.book_enabled = default_settings.book_enabled;
  settings.chess960 = default_settings.chess960;
  if (tt.entries == nullptr || eval_state.pawn_hash == nullptr ||
      tt.size != TableEntries(default_settings.hash_mb)) {
    settings.hash_mb = default_settings.hash_mb;
    InitHashTables();
  }
  settings.hash_mb = default_settings.hash_mb;
  SetLanguage(1);
  console_utf8 = false;
  QueueInputLine(nullptr);
  ReleaseEndedInputReader();
  settings.style = default_settings.style;
  UseStyle(default_settings.style);
  settings.syzygy_path = default_settings.syzygy_path;
  settings.syzygy_probe_depth = default_settings.syzygy_probe_depth;
  settings.syzygy_50_move_rule = default_settings.syzygy_50_move_rule;
  settings.syzygy_probe_limit = default_settings.syzygy_probe_limit;
  LoadTablebases("");
  settings.multipv = default_settings.multipv;
  settings.analyse_mode = default_settings.analyse_mode;
  ResetTableValues();
  xboard_mode = 0;
  uci_mode = 0;
  play.force_mode = false;
  play.analyze_mode = false;
  play.last_result = 0;
  post_level = 0;
  report_hook = nullptr;
  worker.stop_search = 0;
  SetSearchThreads(1);
  eval_state.eval_terms = nullptr;
  game_clock = default_clock;
  clock_source = default_clock_source;
  InitGame();
}
