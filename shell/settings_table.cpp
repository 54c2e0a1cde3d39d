// The settings table and the functions that apply its values.
#include "shell/settings_table.h"
#include "shell/session.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"
#include "eval/classic/params.h"
#include "search/core/limits.h"
#include "search/core/strength.h"
#include "search/core/tablebase.h"
#include "search/core/threads.h"
#include "search/core/tt.h"
#include "shell/keywords.h"
#include "shell/logfile.h"

namespace {

// The lower bound is tested first. Clamp(70, 0, 64) gives 64 and Clamp(-3, 0, 64) gives 0.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Both setoption routes follow the same value rules. ROUTE_UCI_DEBUG differs only in ApplyHash,
// which then also prints the size in use.
bool IsUci(SettingRoute route) {
  return route == ROUTE_UCI || route == ROUTE_UCI_DEBUG;
}

// Any text but "true" counts as false. ApplyChecked has already turned an option's check value
// into "true" or "false", so a bad word is refused there and does not switch the setting off here.
bool IsTrue(const char *value) { return strcasecmp(value, "true") == 0; }

// Without a say_setting callback the note is dropped, but the value has still been refused or
// clamped.
void Say(Session &session, const SettingNote &note) {
  if (session.say_setting) session.say_setting(note);
}

// The spelling matters: ApplyChecked and XboardOptionFeature compare the shown text with "true" to
// get xboard's 1 or 0.
std::string TrueFalse(bool on) { return on ? "true" : "false"; }

// Keys karvo.ini still accepts without a use.
void Ignore(Session &, const char *, SettingRoute) {}

// 1 and 2 differ only in the flag given to OpenLogFile; any other number leaves the log as it is.
void ApplyLog(Session &, const char *value, SettingRoute) {
  int n = ParseInt(value);
  if (n == 1) OpenLogFile(false);
  else if (n == 2) OpenLogFile(true);
}

// karvo.ini: a negative size is ignored, the table is made later. UCI:
// clamped, the table made now. "memory": only a number that changes the
// table's size.
void ApplyHash(Session &session, const char *value, SettingRoute route) {
  Engine &engine = session.engine;
  Settings &settings = session.engine.settings;
  if (route == ROUTE_INI) {
    int mb = ParseInt(value);
    if (mb >= 0) settings.hash_mb = std::min(mb, HASH_MB_INI_LIMIT);
  } else if (IsUci(route)) {
    // A table the memory cannot hold leaves the one there is.
    const int mb = Clamp(UciInt(value), 0, HASH_MB_LIMIT);
    // hash_mb is not assigned in this branch. Both messages read it after the call, so they tell
    // the size in force and not the one asked for.
    if (!engine.ResizeTable(mb))
      PrintLine("info string no memory for a %d MB table; %d MB kept", mb,
                settings.hash_mb);
    if (route == ROUTE_UCI_DEBUG)
      PrintLine("info string hash %d mb", settings.hash_mb);
  } else {
    // Text that does not begin with a digit, a minus sign included, keeps the table.
    if (value[0] < '0' || value[0] > '9') return;
    int mb = std::min(ParseInt(value), HASH_MB_INI_LIMIT);
    // Entries are compared, not megabytes: a size that comes to the same number of entries keeps
    // the table and its contents, and hash_mb stays as it was.
    if (mb < 0 || TableEntries(mb) == engine.tt.size) return;
    // The new size must be in the settings before AllocateTable, which is handed none.
    settings.hash_mb = mb;
    engine.AllocateTable();
  }
}

// Shows the setting in megabytes, not the number of entries in the table.
std::string ShowHash(Session &session) {
  Settings &settings = session.engine.settings;
  return std::to_string(settings.hash_mb);
}

void ApplyQcd(Session &session, const char *value, SettingRoute) {
  Settings &settings = session.engine.settings;
  settings.qcd = Clamp(ParseInt(value), 0, 64);
}

// In plies, kept in twelfths; 65 and more is the largest depth.
void ApplyNad(Session &session, const char *value, SettingRoute) {
  Settings &settings = session.engine.settings;
  int n = ParseInt(value);
  // The range is tested before the multiplication, so a huge number cannot overflow. 3 gives 36,
  // 64 gives 768, and 65 or more stays at 768; a negative number gives 0.
  settings.nad = n < 0 ? 0 : n > 64 ? 768 : n * 12;
}

void ApplyTsf(Session &session, const char *value, SettingRoute) {
  Settings &settings = session.engine.settings;
  settings.tsf = Clamp(ParseInt(value), 0, 60);
}

// karvo.ini only switches the book on, with "1".
void ApplyBook(Session &session, const char *value, SettingRoute route) {
  Settings &settings = session.engine.settings;
  // setoption and xboard's option can switch the book either way, while a karvo.ini line with 0
  // leaves the setting untouched.
  if (IsUci(route)) settings.book_enabled = IsTrue(value) ? 1 : 0;
  else if (ParseInt(value) == 1) settings.book_enabled = 1;
}

std::string ShowBook(Session &session) {
  Settings &settings = session.engine.settings;
  return TrueFalse(settings.book_enabled);
}

// There is no karvo.ini key or command for this setting, so the value comes from setoption,
// already checked to be "true" or "false".
void ApplyPonder(Session &session, const char *value, SettingRoute) {
  session.engine.settings.ponder = IsTrue(value);
}

std::string ShowPonder(Session &session) {
  return TrueFalse(session.engine.settings.ponder);
}

// In the order of the STYLE_* numbers.
constexpr const char *STYLE_NAMES[] = {"Normal", "Aggressive", "Conservative",
                                       "Tuned", nullptr};

// By the first letter, in any case: a, c, t, else normal.
void ApplyStyle(Session &session, const char *value, SettingRoute) {
  Settings &settings = session.engine.settings;
  char c = value[0];
  // Only A to Z are folded to lower case. An empty value has the terminator as its first character
  // and so ends as normal.
  if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  settings.style = c == 'a'   ? STYLE_AGGRESSIVE
                   : c == 'c' ? STYLE_CONSERVATIVE
                   : c == 't' ? STYLE_TUNED
                              : STYLE_NORMAL;
}

std::string ShowStyle(Session &session) {
  // The style number is used as an index without a check, so STYLE_NAMES must have a name for each
  // number that ApplyStyle can store, in the same order.
  return STYLE_NAMES[session.engine.settings.style];
}

// In the order of the Settings::search numbers.
constexpr const char *SEARCH_NAMES[] = {"Classic", "Modern", nullptr};

// By the first letter, in any case: m, else classic.
void ApplySearch(Session &session, const char *value, SettingRoute) {
  // Setting bit 0x20 turns an upper-case letter into its lower-case one: 'M' is 0x4D and becomes
  // 0x6D, 'm'. An empty value gives a blank and so Classic.
  session.engine.settings.search = (value[0] | 0x20) == 'm' ? 1 : 0;
}

std::string ShowSearch(Session &session) {
  return SEARCH_NAMES[session.engine.settings.search];
}

// In the order of the Settings::evaluation numbers.
constexpr const char *EVALUATION_NAMES[] = {"Classic", "Network", nullptr};

void ApplyEvaluation(Session &session, const char *value, SettingRoute) {
  // The same folding as in ApplySearch: 'N' and 'n' choose the network, and anything else, an
  // empty value included, the classic evaluation.
  session.engine.settings.evaluation = (value[0] | 0x20) == 'n' ? 1 : 0;
}

std::string ShowEvaluation(Session &session) {
  return EVALUATION_NAMES[session.engine.settings.evaluation];
}

// The name of the built-in network, which an empty path also means.
constexpr const char *EMBEDDED_NETWORK = "<embedded>";

// Never returns an empty text. The name shown for the built-in network can be sent back as a
// value, since ApplyEvalFile turns it into the empty path again.
std::string ShowEvalFile(Session &session) {
  const std::string &file = session.engine.settings.eval_file;
  return file.empty() ? EMBEDDED_NETWORK : file;
}

// Declared ahead because ApplyEvalFile uses it; the definition stands below with the pending note
// it fills.
void TellUser(const std::string &text, bool problem, SettingRoute route);

// A file refused keeps the network in use, told in the front end's words
// (from karvo.ini, once the front end runs).
void ApplyEvalFile(Session &session, const char *value, SettingRoute route) {
  // The path is trimmed here as well, since karvo.ini lines and the "evalfile" command do not pass
  // through ApplyChecked. Blanks inside the path are kept.
  std::string path = value;
  while (IsBlank(*path.c_str())) path.erase(0, 1);
  while (!path.empty() && (IsBlank(path.back()) || path.back() == '\n' ||
                           path.back() == '\r'))
    path.pop_back();
  // Both spellings stand for the empty path, which selects the built-in network.
  if (path == EMBEDDED_NETWORK || path == "<empty>") path.clear();
  // Read before the load, so that the message names the network that was in use when the new file
  // was tried.
  const std::string kept = ShowEvalFile(session);
  const NetworkError error = session.engine.LoadNetwork(path);
  if (error == NetworkError::NONE) return;
  // No SettingNote is sent on this route: the text is complete here and TellUser stores it until
  // TellPendingNotes is called.
  if (route == ROUTE_INI) {
    TellUser("evalfile " + path + ": " + NetworkErrorText(error) + "; " +
                 kept + " kept",
             true, route);
    return;
  }
  SettingNote note;
  note.kind = SettingNote::BAD_NETWORK;
  note.network_error = error;
  note.name = route == ROUTE_COMMAND ? "evalfile" : "EvalFile";
  // xboard's "option NAME=VALUE" arrives with ROUTE_UCI, so the route alone cannot tell it from
  // setoption; the xboard mode decides how the note quotes the user's input.
  note.option = route != ROUTE_COMMAND && io.xboard_mode;
  note.value = path;
  note.result = kept;
  Say(session, note);
}

// A button has no value, so the text is not looked at.
void ApplyClearHash(Session &session, const char *, SettingRoute) {
  Engine &engine = session.engine;
  engine.ForgetSearch();
}

// Only the first three letters count: "Deutsch" is "deu".
void ApplyLanguage(Session &, const char *value, SettingRoute) {
  static const char *const words[] = {"eng", "esp", "deu", nullptr};
  // Room for three letters and the terminator: snprintf cuts the rest off. The copy is also needed
  // because LookupKeyword works on a writable text, as FindIniSetting's line shows.
  char word[4];
  snprintf(word, sizeof word, "%s", value);
  // The list position plus one is the language number: "eng" is at 0 and gives 1, the number
  // ResetProcessState sets, and "deu" gives 3.
  SetLanguage(LookupKeyword(word, words) + 1);
}

// A function and not a constant because the result depends on the machine. The table keeps its
// address as usable_max, and ApplyChecked calls it when a value comes in.
int UsableThreads() { return ClampThreads(MAX_SEARCH_THREADS); }

// Clamped by Engine::SetThreads; beyond the hardware threads it searches on
// as many as there are. "cores": 0, a negative number or no number keeps
// the count.
void ApplyThreads(Session &session, const char *value, SettingRoute route) {
  Engine &engine = session.engine;
  if (IsUci(route)) {
    // Beyond the hardware threads (at most 64) the count is clamped.
    engine.SetThreads(Clamp(UciInt(value), 1, UsableThreads()));
  } else {
    int n = ParseInt(value);
    // From karvo.ini even 0 or a negative number is passed on, for SetThreads to clamp; from a
    // command only a positive number is.
    if (route == ROUTE_INI || n > 0) engine.SetThreads(n);
  }
}

// Counts the pool's threads and not a stored setting, so the answer is the number in force after
// clamping.
std::string ShowThreads(Session &session) {
  Engine &engine = session.engine;
  return std::to_string(engine.pool.Count());
}

void ApplyMoveOverhead(Session &session, const char *value, SettingRoute) {
  Settings &settings = session.engine.settings;
  // The bounds repeat those of the table's entry; a change to one needs the same change to the
  // other.
  settings.move_overhead_ms = Clamp(UciInt(value), 0, 5000);
}

std::string ShowMoveOverhead(Session &session) {
  Settings &settings = session.engine.settings;
  return std::to_string(settings.move_overhead_ms);
}

// The tablebase line of a karvo.ini path, told once the front end runs.
std::string pending_note;
// Belongs to the text in pending_note and is set together with it. TellPendingNotes hands both
// back to TellUser.
bool pending_must_act = false;

// A line for the user: an info string in UCI, else a line of its own.
// xboard shows what the user must mend and keeps the rest as a comment.
void TellUser(const std::string &text, bool problem, SettingRoute route) {
  // While karvo.ini is read the front end's mode is not yet settled, so the line is stored and
  // nothing is printed.
  if (route == ROUTE_INI) {
    pending_note = text;
    pending_must_act = problem;
    return;
  }
  // The mode is asked as well as the route, because a stored note comes back with ROUTE_COMMAND
  // and must still be an info string under UCI.
  if (IsUci(route) || io.uci_mode)
    PrintLine("info string %s", text.c_str());
  else if (io.xboard_mode)
    PrintLine("%s %s", problem ? "telluser" : "#", text.c_str());
  else
    PrintLine("%s", text.c_str());
}

// UCI's "<empty>" is the empty path; xboard's egtpath names the kind of
// tables first and only "syzygy" is taken.
void ApplySyzygyPath(Session &session, const char *value, SettingRoute route) {
  Settings &settings = session.engine.settings;
  std::string path = value;
  // For "syzygy /tb" the first scan stops at 6, the word matches, the second scan skips the blank
  // and "/tb" is left.
  if (route == ROUTE_COMMAND) {
    size_t end = 0;
    while (end < path.size() && !IsBlank(path[end])) end++;
    // The whole first word is compared, so another kind of tables, or a word that only begins with
    // "syzygy", changes nothing and is not answered.
    if (path.compare(0, end, "syzygy") != 0) return;
    while (end < path.size() && IsBlank(path[end])) end++;
    path.erase(0, end);
  }
  while (!path.empty() && (IsBlank(path.back()) || path.back() == '\n' ||
                           path.back() == '\r'))
    path.pop_back();
  // Done only for UCI; by the other routes "<empty>" is taken as an ordinary path.
  if (IsUci(route) && path == "<empty>") path.clear();
  // Only separators name no folder: refused, the tables kept. UCI clears
  // the path with an empty value.
  const bool clears = IsUci(route) && path.empty();
  // The search also finds nothing in an empty path, so an "egtpath syzygy" without a folder is
  // refused here. karvo.ini is let through, since no front end could yet be told.
  if (route != ROUTE_INI && !clears &&
      path.find_first_not_of(": \t") == std::string::npos) {
    SettingNote note;
    note.kind = SettingNote::NO_FOLDER;
    note.name = route == ROUTE_COMMAND ? "egtpath" : "SyzygyPath";
    // The note quotes the text as it came in, with the kind of tables still in front for a
    // command, and not the shortened path.
    note.value = value;
    note.result =
        settings.syzygy_path.empty() ? "<empty>" : settings.syzygy_path;
    Say(session, note);
    return;
  }
  settings.syzygy_path = path;
  // LoadTablebases sets this through the pointer when the user has something to mend; TellUser
  // uses it to choose xboard's "telluser" over a "#" comment.
  bool must_act = false;
  const std::string note = LoadTablebases(path, &must_act);
  if (!note.empty()) TellUser(note, must_act, route);
}

#ifdef KARVO_SYZYGY
std::string ShowSyzygyPath(Session &session) {
  Settings &settings = session.engine.settings;
  return settings.syzygy_path;
}

void ApplySyzygyProbeDepth(Session &session, const char *value, SettingRoute) {
  Settings &settings = session.engine.settings;
  // Repeats the entry's range of 1 to 100, which ApplyChecked has already enforced for a value
  // sent as an option.
  settings.syzygy_probe_depth = Clamp(UciInt(value), 1, 100);
}

std::string ShowSyzygyProbeDepth(Session &session) {
  Settings &settings = session.engine.settings;
  return std::to_string(settings.syzygy_probe_depth);
}

void ApplySyzygy50MoveRule(Session &session, const char *value, SettingRoute) {
  Settings &settings = session.engine.settings;
  settings.syzygy_50_move_rule = IsTrue(value);
}

std::string ShowSyzygy50MoveRule(Session &session) {
  Settings &settings = session.engine.settings;
  return TrueFalse(settings.syzygy_50_move_rule);
}

void ApplySyzygyProbeLimit(Session &session, const char *value, SettingRoute) {
  Settings &settings = session.engine.settings;
  // 0 is a valid limit, unlike in SyzygyProbeDepth, whose range begins at 1.
  settings.syzygy_probe_limit = Clamp(UciInt(value), 0, 7);
}

std::string ShowSyzygyProbeLimit(Session &session) {
  Settings &settings = session.engine.settings;
  return std::to_string(settings.syzygy_probe_limit);
}
#endif
// karvo.ini and "multipv": a number, clamped; anything else keeps the
// count.
void ApplyMultiPv(Session &session, const char *value, SettingRoute route) {
  Settings &settings = session.engine.settings;
  if (IsUci(route)) {
    settings.multipv = Clamp(UciInt(value), 1, MAX_LINES);
    return;
  }
  while (IsBlank(*value)) value++;
  // A minus sign is let through on purpose of the clamp: "-3" becomes 1, while "abc" or an empty
  // value keeps the count.
  if ((*value < '0' || *value > '9') && *value != '-') return;
  settings.multipv = Clamp(ParseInt(value), 1, MAX_LINES);
}

std::string ShowMultiPv(Session &session) {
  Settings &settings = session.engine.settings;
  return std::to_string(settings.multipv);
}

void ApplyAnalyseMode(Session &session, const char *value, SettingRoute) {
  Settings &settings = session.engine.settings;
  settings.analyse_mode = IsTrue(value);
}

std::string ShowAnalyseMode(Session &session) {
  Settings &settings = session.engine.settings;
  return TrueFalse(settings.analyse_mode);
}

// The game's notation follows at once.
void ApplyChess960(Session &session, const char *value, SettingRoute) {
  session.engine.settings.chess960 = IsTrue(value);
  // The position carries its own copy of the flag, which must change together with the setting.
  session.engine.game.pos.chess960 = session.engine.settings.chess960;
}

std::string ShowChess960(Session &session) {
  Settings &settings = session.engine.settings;
  return TrueFalse(settings.chess960);
}

void ApplyLimitStrength(Session &session, const char *value,
                        SettingRoute route) {
  Settings &settings = session.engine.settings;
  // karvo.ini writes this switch as 1, with any other number meaning off; setoption and xboard
  // arrive here as "true" or "false".
  settings.limit_strength =
      route == ROUTE_INI ? ParseInt(value) == 1 : IsTrue(value);
}

std::string ShowLimitStrength(Session &session) {
  return TrueFalse(session.engine.settings.limit_strength);
}

// The "elo" command and karvo.ini's key also switch the limit: on below
// ELO_FULL, off at it.
void ApplyElo(Session &session, const char *value, SettingRoute route) {
  Settings &settings = session.engine.settings;
  if (route == ROUTE_INI) {
    while (IsBlank(*value)) value++;
    // In karvo.ini a value that is not a plain number, a negative one included, changes neither
    // the rating nor the limit.
    if (*value < '0' || *value > '9') return;
  }
  settings.uci_elo = Clamp(ParseInt(value), ELO_LOWEST, ELO_FULL);
  // By setoption, and by xboard's option, the rating alone never switches the limit, which has its
  // own option UCI_LimitStrength. "elo" with ELO_FULL therefore means full strength again.
  if (!IsUci(route)) settings.limit_strength = settings.uci_elo < ELO_FULL;
}

std::string ShowElo(Session &session) {
  return std::to_string(session.engine.settings.uci_elo);
}

// Unlike ApplyElo this touches no other setting: the level is stored by itself and limit_strength
// stays as it is.
void ApplySkillLevel(Session &session, const char *value, SettingRoute route) {
  Settings &settings = session.engine.settings;
  if (route == ROUTE_INI) {
    while (IsBlank(*value)) value++;
    if (*value < '0' || *value > '9') return;
  }
  settings.skill_level = Clamp(ParseInt(value), 0, SKILL_FULL);
}

std::string ShowSkillLevel(Session &session) {
  return std::to_string(session.engine.settings.skill_level);
}

// The UCI options are listed after "uci" in this order.
constexpr SettingEntry SETTINGS[] = {
    {.ini_key = "log", .apply = ApplyLog},
    {.ini_key = "hash",
     .uci_name = "Hash",
     .type = OPTION_SPIN,
     .max = HASH_MB_LIMIT,
     .shown = ShowHash,
     .command = "memory",
     .apply = ApplyHash},
    {.ini_key = "qcd", .apply = ApplyQcd},
    {.ini_key = "nad", .apply = ApplyNad},
    {.ini_key = "tsf", .apply = ApplyTsf},
    {.ini_key = "fut1", .apply = Ignore},
    {.ini_key = "fut2", .apply = Ignore},
    {.ini_key = "book",
     .uci_name = "OwnBook",
     .type = OPTION_CHECK,
     .shown = ShowBook,
     .apply = ApplyBook,
     .xboard_option = true},
    {.uci_name = "Ponder",
     .type = OPTION_CHECK,
     .shown = ShowPonder,
     .apply = ApplyPonder},
    {.ini_key = "style",
     .uci_name = "Style",
     .type = OPTION_COMBO,
     .vars = STYLE_NAMES,
     .shown = ShowStyle,
     .command = "style",
     .apply = ApplyStyle,
     .xboard_option = true},
    {.ini_key = "search",
     .uci_name = "Search",
     .type = OPTION_COMBO,
     .vars = SEARCH_NAMES,
     .shown = ShowSearch,
     .command = "search",
     .apply = ApplySearch,
     .xboard_option = true},
    {.ini_key = "evaluation",
     .uci_name = "Evaluation",
     .type = OPTION_COMBO,
     .vars = EVALUATION_NAMES,
     .shown = ShowEvaluation,
     .command = "eval",
     .apply = ApplyEvaluation,
     .xboard_option = true},
    {.ini_key = "evalfile",
     .uci_name = "EvalFile",
     .type = OPTION_STRING,
     .shown = ShowEvalFile,
     .command = "evalfile",
     .apply = ApplyEvalFile,
     .xboard_option = true},
    {.uci_name = "Clear Hash",
     .type = OPTION_BUTTON,
     .apply = ApplyClearHash,
     .xboard_option = true},
    {.ini_key = "lang", .apply = ApplyLanguage},
    {.ini_key = "threads",
     .uci_name = "Threads",
     .type = OPTION_SPIN,
     .min = 1,
     .max = MAX_SEARCH_THREADS,
     .shown = ShowThreads,
     .command = "cores",
     .apply = ApplyThreads,
     .usable_max = UsableThreads},
    {.uci_name = "Move Overhead",
     .type = OPTION_SPIN,
     .max = 5000,
     .shown = ShowMoveOverhead,
     .apply = ApplyMoveOverhead},
#ifdef KARVO_SYZYGY
    {.ini_key = "syzygy",
     .uci_name = "SyzygyPath",
     .type = OPTION_STRING,
     .shown = ShowSyzygyPath,
     .command = "egtpath",
     .apply = ApplySyzygyPath},
    {.uci_name = "SyzygyProbeDepth",
     .type = OPTION_SPIN,
     .min = 1,
     .max = 100,
     .shown = ShowSyzygyProbeDepth,
     .apply = ApplySyzygyProbeDepth,
     .xboard_option = true},
    {.uci_name = "Syzygy50MoveRule",
     .type = OPTION_CHECK,
     .shown = ShowSyzygy50MoveRule,
     .apply = ApplySyzygy50MoveRule,
     .xboard_option = true},
    {.uci_name = "SyzygyProbeLimit",
     .type = OPTION_SPIN,
     .max = 7,
     .shown = ShowSyzygyProbeLimit,
     .apply = ApplySyzygyProbeLimit,
     .xboard_option = true},
#else
    // Without tablebase support the path is taken and answered.
    {.ini_key = "syzygy", .command = "egtpath", .apply = ApplySyzygyPath},
#endif
    {.ini_key = "multipv",
     .uci_name = "MultiPV",
     .type = OPTION_SPIN,
     .min = 1,
     .max = MAX_LINES,
     .shown = ShowMultiPv,
     .command = "multipv",
     .apply = ApplyMultiPv,
     .xboard_option = true},
    {.uci_name = "UCI_AnalyseMode",
     .type = OPTION_CHECK,
     .shown = ShowAnalyseMode,
     .apply = ApplyAnalyseMode},
    {.ini_key = "limitelo",
     .uci_name = "UCI_LimitStrength",
     .type = OPTION_CHECK,
     .shown = ShowLimitStrength,
     .apply = ApplyLimitStrength,
     .xboard_option = true},
    {.ini_key = "elo",
     .uci_name = "UCI_Elo",
     .type = OPTION_SPIN,
     .min = ELO_LOWEST,
     .max = ELO_FULL,
     .shown = ShowElo,
     .command = "elo",
     .apply = ApplyElo,
     .xboard_option = true},
    {.ini_key = "skill",
     .uci_name = "Skill Level",
     .type = OPTION_SPIN,
     .max = SKILL_FULL,
     .shown = ShowSkillLevel,
     .command = "skill",
     .apply = ApplySkillLevel,
     .xboard_option = true},
    {.uci_name = "UCI_Chess960",
     .type = OPTION_CHECK,
     .shown = ShowChess960,
     .apply = ApplyChess960},
};

// Counted at compile time because it gives the two arrays below their sizes. Each comparison adds
// 0 or 1.
constexpr int INI_KEY_COUNT = [] {
  int n = 0;
  for (const SettingEntry &e : SETTINGS) n += e.ini_key != nullptr;
  return n;
}();

// The karvo.ini keys for LookupKeyword, ending with nullptr, and the entry
// of each.
constexpr auto INI_KEYS = [] {
  // The array starts out all nullptr and has one place more than there are keys, so the last place
  // stays nullptr and ends the list.
  std::array<const char *, INI_KEY_COUNT + 1> keys{};
  int n = 0;
  for (const SettingEntry &e : SETTINGS)
    if (e.ini_key) keys[n++] = e.ini_key;
  return keys;
}();

// Walks the table in the same order and with the same test as INI_KEYS, so place k in both arrays
// is the same setting. They part from the table's own numbering at "Ponder", which has no key:
// "style" is key 8 but entry 9.
constexpr auto INI_ENTRIES = [] {
  std::array<int, INI_KEY_COUNT> entries{};
  int n = 0;
  for (int i = 0; i < int(std::size(SETTINGS)); i++)
    if (SETTINGS[i].ini_key) entries[n++] = i;
  return entries;
}();

// The rules that let the functions below use an entry's pointers without asking: apply is always
// there, a UCI name goes with a type, and a combo has its list of values.
constexpr bool WellFormed(const SettingEntry &e) {
  if (!e.apply || (e.type == OPTION_NONE) != (e.uci_name == nullptr))
    return false;
  // A button has no value to show. For the other option types shown must be set, as OptionLine and
  // ApplyChecked call it unchecked.
  bool has_default = e.type != OPTION_NONE && e.type != OPTION_BUTTON;
  return (e.shown != nullptr) == has_default &&
         (e.vars != nullptr) == (e.type == OPTION_COMBO) &&
         (e.type != OPTION_SPIN || e.min <= e.max);
}

// A table entry that breaks a rule of WellFormed stops the build, so a new setting cannot fail
// only when it is first used.
static_assert([] {
  for (const SettingEntry &e : SETTINGS)
    if (!WellFormed(e)) return false;
  return true;
}());

}  // namespace

// The "=" form is kept even with an empty value, while the command form drops the blank after the
// name.
std::string NoteCommand(const SettingNote &note) {
  if (note.option) return "option " + note.name + "=" + note.value;
  return note.value.empty() ? note.name : note.name + " " + note.value;
}

// With " or " as last, three choices read "A, B or C" and two "A or B". A single choice gets no
// separator, as the first place is tested before the last.
std::string NoteChoices(const SettingNote &note, const char *last) {
  std::string text;
  const size_t n = note.choices.size();
  for (size_t i = 0; i < n; i++)
    text += (i == 0 ? "" : i + 1 == n ? last : ", ") + note.choices[i];
  return text;
}

// The span points into the constant table and stays valid for the whole run, as do the entries the
// Find functions return.
std::span<const SettingEntry> SettingsTable() { return SETTINGS; }

// LookupKeyword gives a place in INI_KEYS, which INI_ENTRIES turns into the entry's place in the
// table; a negative result means no such key.
const SettingEntry *FindIniSetting(char *line) {
  int i = LookupKeyword(line, INI_KEYS.data());
  return i < 0 ? nullptr : &SETTINGS[INI_ENTRIES[i]];
}

// The whole name is compared, blanks included, so "clear hash" finds its entry and "clearhash"
// does not. Entries without a UCI name are skipped before the comparison.
const SettingEntry *FindUciOption(const char *name) {
  for (const SettingEntry &e : SETTINGS)
    if (e.uci_name && strcasecmp(name, e.uci_name) == 0) return &e;
  return nullptr;
}

// Unlike the option names, command words must match in case too.
const SettingEntry *FindCommandSetting(const char *word) {
  for (const SettingEntry &e : SETTINGS)
    if (e.command && strcmp(word, e.command) == 0) return &e;
  return nullptr;
}

std::string OptionLine(Session &session, const SettingEntry &e) {
  // Indexed by OptionType, so the order must follow that enum; the empty text stands for
  // OPTION_NONE.
  static const char *const type_names[] = {"", "spin", "check", "combo",
                                           "button", "string"};
  std::string line =
      std::string("option name ") + e.uci_name + " type " + type_names[e.type];
  // Must come before the call of shown, which is nullptr for a button.
  if (e.type == OPTION_BUTTON) return line;
  std::string shown = e.shown(session);
  // UCI writes an empty string value as "<empty>", and ApplySyzygyPath takes the same word back as
  // the empty path.
  if (e.type == OPTION_STRING && shown.empty()) shown = "<empty>";
  line += " default " + shown;
  // The limits are the table's own, not the machine's usable_max. With 30 in force the line reads
  // "option name Move Overhead type spin default 30 min 0 max 5000".
  if (e.type == OPTION_SPIN)
    line += " min " + std::to_string(e.min) + " max " + std::to_string(e.max);
  if (e.type == OPTION_COMBO)
    for (const char *const *v = e.vars; *v; v++) line += std::string(" var ") + *v;
  return line;
}

std::string XboardOptionFeature(Session &session, const SettingEntry &e) {
  std::string text = std::string("option=\"") + e.uci_name;
  // Buttons have no shown function, so the text stays empty for them.
  const std::string shown = e.shown ? e.shown(session) : "";
  switch (e.type) {
    case OPTION_SPIN:
      text += " -spin " + shown + " " + std::to_string(e.min) + " " +
              std::to_string(e.max);
      break;
    case OPTION_CHECK:
      text += std::string(" -check ") + (shown == "true" ? "1" : "0");
      break;
    case OPTION_COMBO:
      text += " -combo";
      // The value in force is marked with a star: with Classic in use the feature reads
      // option="Search -combo *Classic /// Modern".
      for (const char *const *v = e.vars; *v; v++)
        text += std::string(v == e.vars ? " " : " /// ") + (shown == *v ? "*" : "") + *v;
      break;
    case OPTION_BUTTON:
      text += " -button";
      break;
    case OPTION_STRING:
      text += " -string " + shown;
      break;
    default:
      break;
  }
  return text + "\"";
}

namespace {

// Works on a copy, so the caller's text is left alone; a text of blanks only becomes empty.
std::string Trimmed(const char *text) {
  while (IsBlank(*text)) text++;
  std::string s = text;
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  return s;
}

// Applies value to e by route after the check of e's type. A command
// ("style", "cores", ...) is named by its word; binary says a check comes
// as 0 or 1, as xboard's options send it, and a command's combo value is
// taken by its first letter (an empty one is the first choice).
void ApplyChecked(Session &session, const SettingEntry &e, const char *given,
                  SettingRoute route, const std::string &name, bool binary) {
  // This copy is rewritten into the form the apply functions expect, while note.value keeps the
  // user's text for the message.
  std::string value = Trimmed(given);
  SettingNote note;
  note.entry = &e;
  note.name = name;
  note.value = value;
  note.option = binary;
  const bool command = route == ROUTE_COMMAND;
  // Reports the value that stays in force. Each caller returns with it, so apply is not reached
  // and the setting is unchanged.
  auto refuse = [&](SettingNote::Kind kind) {
    note.kind = kind;
    const std::string shown = e.shown(session);
    // xboard deals in 0 and 1, so the kept value of a check is told in the same form.
    if (binary && kind == SettingNote::NOT_A_CHECK)
      note.result.assign(1, shown == "true" ? '1' : '0');
    else
      note.result = shown;
    Say(session, note);
  };
  switch (e.type) {
    case OPTION_SPIN: {
      // Read and clamped as a long long, so a number too large for an int is still brought into
      // the range and not cut off.
      long long n = 0;
      if (!WholeNumber(value.c_str(), &n))
        return refuse(SettingNote::NOT_A_NUMBER);
      long long used = std::clamp<long long>(n, e.min, e.max);
      // A command's number below the range is refused (0 cores keep the
      // count); beyond it, and an option's either way, it is clamped.
      if (command && n < e.min) return refuse(SettingNote::NOT_IN_RANGE);
      note.kind = SettingNote::OUT_OF_RANGE;
      // Tested after the table's range, so it replaces OUT_OF_RANGE when both apply. With 8 usable
      // threads, "cores 12" runs on 8 and is told as MACHINE_LIMIT with result 8.
      if (e.usable_max && used > e.usable_max()) {
        used = e.usable_max();
        note.kind = SettingNote::MACHINE_LIMIT;
      }
      value = std::to_string(used);
      // Compared with the number as given, so one note covers either kind of clamping. The value
      // is still applied below.
      if (used != n) {
        note.result = value;
        Say(session, note);
      }
      break;
    }
    case OPTION_CHECK: {
      // Only the pair that belongs to the route is taken: "option OwnBook=1" becomes "true", while
      // a setoption value of "1" is refused.
      const char *on = binary ? "1" : "true", *off = binary ? "0" : "false";
      if (strcasecmp(value.c_str(), on) == 0)
        value = "true";
      else if (strcasecmp(value.c_str(), off) == 0)
        value = "false";
      else
        return refuse(SettingNote::NOT_A_CHECK);
      break;
    }
    case OPTION_COMBO: {
      const char *const *match = nullptr;
      // Stops at the first match, so for a command the table's order decides between names with
      // the same first letter. An option must give the whole name, in any case.
      for (const char *const *v = e.vars; *v && !match; v++)
        if (command ? value.empty() || tolower((unsigned char)value[0]) ==
                                           tolower((unsigned char)(*v)[0])
                    : strcasecmp(value.c_str(), *v) == 0)
          match = value.empty() ? e.vars : v;
      if (!match) {
        // The choices are listed the way they may be typed: single letters for a command, full
        // names for an option.
        for (const char *const *v = e.vars; *v; v++)
          note.choices.push_back(command ? std::string(1, (*v)[0]) : *v);
        return refuse(SettingNote::NOT_A_CHOICE);
      }
      // The apply function gets the table's spelling: "style a" reaches ApplyStyle as
      // "Aggressive".
      value = *match;
      break;
    }
    default:
      break;
  }
  e.apply(session, value.c_str(), route);
}

}  // namespace

// The entry must have a UCI name, since the note's name is built from it.
void ApplyUciOption(Session &session, const SettingEntry &entry,
                    const char *value, SettingRoute route) {
  ApplyChecked(session, entry, value, route, entry.uci_name, false);
}

bool ApplyXboardOption(Session &session, const char *text) {
  while (IsBlank(*text)) text++;
  // The first "=" divides name from value, so a file name may hold further ones: "EvalFile=a=b"
  // gives the value "a=b".
  const char *equals = strchr(text, '=');
  std::string name(text, equals ? size_t(equals - text) : strlen(text));
  while (!name.empty() && IsBlank(name.back())) name.pop_back();
  const SettingEntry *e = FindUciOption(name.c_str());
  // A UCI option that is not announced to xboard is treated like an unknown name.
  if (!e || !e->xboard_option) return false;
  // Uses UCI's route, so a number below the range is clamped and not refused as for a command.
  // True is returned even when the value was refused, as the option itself was found.
  ApplyChecked(session, *e, equals ? equals + 1 : "", ROUTE_UCI, e->uci_name,
               true);
  return true;
}

void ApplyCommandSetting(Session &session, const char *command,
                         const char *arg) {
  // The result is used without a test, so the caller must have found the command in the table
  // first.
  const SettingEntry &e = *FindCommandSetting(command);
  // egtpath's value begins with the kind of tables.
  if (e.type == OPTION_STRING || e.type == OPTION_NONE)
    e.apply(session, arg, ROUTE_COMMAND);
  else
    ApplyChecked(session, e, arg, ROUTE_COMMAND, command, false);
}

void TellPendingNotes() {
  if (pending_note.empty()) return;
  // A moved-from string may hold anything, so it is cleared explicitly; a second call then finds
  // nothing to tell.
  const std::string note = std::move(pending_note);
  pending_note.clear();
  // ROUTE_INI would only store the note again. With ROUTE_COMMAND the front end's mode chooses the
  // form of the line.
  TellUser(note, pending_must_act, ROUTE_COMMAND);
}
