// The settings table: its lookups, the option lines and setoption of the
// real program, and the values each route gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/io.h"
#include "base/texts.h"
#include "eval/classic/params.h"
#include "eval/network/network.h"
#include "search/core/strength.h"
#include "search/core/tablebase.h"
#include "search/core/threads.h"
#include "shell/settings_table.h"
#include "shell_fixture.h"
#include "transcript.h"
#include "uci_reader.h"

namespace {

// The cast matters because toupper is undefined for a negative char. Blanks and digits pass
// through unchanged, so "Clear Hash" becomes "CLEAR HASH".
std::string Upper(std::string s) {
  for (char &c : s) c = char(toupper(static_cast<unsigned char>(c)));
  return s;
}

// Keeps the table's order, which the listing test compares line by line. The pointers refer to the
// table's own entries, so a setting can be recognised later by its address.
std::vector<const SettingEntry *> UciEntries() {
  std::vector<const SettingEntry *> found;
  for (const SettingEntry &e : SettingsTable())
    if (e.uci_name) found.push_back(&e);
  return found;
}

// The tests on this fixture share its session from one step to the next, so a value applied early
// is still in force further down the same test.
class ShellSettingsTable : public SessionTest {};

// "uci" lists every option of the table in its order; setoption takes each
// (in any case) at the value shown, and a second "uci" shows the same.
TEST_F(ShellSettingsTable, ProgramListsAndAcceptsEveryOption) {
  // The expected lines come from the fixture's session and not from the program, so the program
  // must start with the same values as a new session here.
  std::vector<std::string> want;
  std::string script = "uci\n";
  for (const SettingEntry *e : UciEntries()) {
    want.push_back(OptionLine(session, *e));
    script += "setoption name " + Upper(e->uci_name);
    // An entry without a shown function has no value to repeat, so its line ends after the name,
    // as in "setoption name CLEAR HASH".
    if (e->shown) script += " value " + e->shown(session);
    script += "\n";
  }
  // The program and the expected list are both built from the table, so an entry lost from it
  // would go unnoticed by the comparison below. The fixed count catches that: 16 options, and four
  // more when tablebases are built in.
  ASSERT_EQ(want.size(), TablebasesBuiltIn() ? 20u : 16u);
  Transcript t = RunKarvo(script + "uci\nquit\n");
  ASSERT_EQ(t.status, 0);
  std::vector<std::string> options;
  // Reading starts after the marker, since the text before it is not UCI. A refusal would show as
  // "no such option", which is checked on each line along with its form.
  for (const std::string &line : OutputLines(OutputAfter(t, "\n      >\n"))) {
    EXPECT_EQ(UciLineProblem(line), "") << line;
    EXPECT_EQ(line.find("no such option"), std::string::npos) << line;
    if (line.rfind("option ", 0) == 0) options.push_back(line);
  }
  // The script says "uci" before and after its setoption lines, so the list must appear twice. The
  // second half differs from the first if setting a shown value changes anything.
  std::vector<std::string> twice = want;
  twice.insert(twice.end(), want.begin(), want.end());
  EXPECT_EQ(options, twice);
}

// Every value an option shows, and every value of a combo or check, reads
// back as itself.
TEST_F(ShellSettingsTable, ShownValuesApplyUnchanged) {
  for (const SettingEntry *e : UciEntries()) {
    if (!e->shown) continue;
    std::vector<std::string> values = {e->shown(session)};
    // The alternating list replaces the shown value and switches the option both ways whatever it
    // started as. A setting that can be turned on but not off again would fail at the second or
    // the last value.
    if (e->type == OPTION_CHECK) values = {"true", "false", "true", "false"};
    // vars ends with a null pointer and may itself be null, so both are tested before a name is
    // read.
    for (const char *const *v = e->vars; v && *v; v++) values.push_back(*v);
    for (const std::string &v : values) {
      // Calls the entry directly, without the value check of ApplyUciOption. The comparison after
      // it is exact, so a combo name must come back with its own capitals.
      e->apply(session, v.c_str(), ROUTE_UCI);
      EXPECT_EQ(e->shown(session), v) << e->uci_name;
    }
  }
}

struct LookupCase {
  SettingRoute route;
  const char *text;
  const char
      *entry;  // the entry's karvo.ini key, else its UCI name; null: none
};

// line must hold at least 64 bytes, because the limit is written here and the array's size is not
// known. The text is copied first since the karvo.ini lookup changes the line: it removes the key
// and leaves the value.
const SettingEntry *Find(SettingRoute route, const char *text, char *line) {
  snprintf(line, 64, "%s", text);
  if (route == ROUTE_INI) return FindIniSetting(line);
  if (route == ROUTE_UCI) return FindUciOption(line);
  return FindCommandSetting(line);
}

TEST(ShellSettingsTableLookup, ByKeyNameAndCommand) {
  // The rows fix how strict each route is. karvo.ini ignores case and leading blanks but wants the
  // whole key, so "hashes" finds nothing. UCI names ignore case, yet "Clear  Hash" with two blanks
  // is refused. Commands are matched in lower case as written, and a name of one route is not
  // accepted by another: "memory" is a command and no karvo.ini key.
  const LookupCase cases[] = {
      {ROUTE_INI, "  HASH  5", "hash"},
      {ROUTE_INI, "Lang deu", "lang"},
      {ROUTE_INI, "hashes 5", nullptr},
      {ROUTE_INI, "ponder 1", nullptr},
      {ROUTE_INI, "memory 5", nullptr},
      {ROUTE_INI, "protover 2", nullptr},
      {ROUTE_UCI, "hash", "hash"},
      {ROUTE_UCI, "CLEAR HASH", "Clear Hash"},
      {ROUTE_UCI, "Clear  Hash", nullptr},
      {ROUTE_UCI, "qcd", nullptr},
      {ROUTE_UCI, "Threads", "threads"},
      {ROUTE_COMMAND, "memory", "hash"},
      {ROUTE_COMMAND, "cores", "threads"},
      {ROUTE_COMMAND, "style", "style"},
      {ROUTE_COMMAND, "hash", nullptr},
      {ROUTE_COMMAND, "Memory", nullptr},
  };
  for (const LookupCase &c : cases) {
    char line[64];
    const SettingEntry *e = Find(c.route, c.text, line);
    if (!c.entry) {
      EXPECT_EQ(e, nullptr) << c.text;
      // A failed lookup must leave the line as it was, with no key cut off.
      EXPECT_STREQ(line, c.text);
      continue;
    }
    ASSERT_NE(e, nullptr) << c.text;
    // An entry is named by its karvo.ini key where it has one, so the UCI name "Threads" is
    // expected as "threads". "Clear Hash" has no such key and is compared by its UCI name.
    EXPECT_STREQ(e->ini_key ? e->ini_key : e->uci_name, c.entry) << c.text;
  }
  // Each karvo.ini key finds its own entry and leaves the value.
  for (const SettingEntry &e : SettingsTable()) {
    if (!e.ini_key) continue;
    char line[64];
    // Upper case, a leading blank and a tab followed by a blank exercise the parsing at once: for
    // hash, " HASH\t 5\n" must be cut down to "5\n". The line end stays with the value, so the
    // apply functions have to cope with it.
    snprintf(line, sizeof line, " %s\t 5\n", Upper(e.ini_key).c_str());
    // Comparing addresses shows that no earlier entry takes the key, as would happen if two
    // entries shared one or a shorter key matched the start of a longer one.
    EXPECT_EQ(FindIniSetting(line), &e) << e.ini_key;
    EXPECT_STREQ(line, "5\n") << e.ini_key;
  }
}

// These readers share one signature so that a ValueCase row can point to the value it checks.
// Sizes go down to a power of two, 17 to 16 and 3 to 2. A bad number depends on the route: "lots"
// in karvo.ini gives 0, while the memory command keeps 16 after "x8".
int HashMb(Session &session) { return session.engine.settings.hash_mb; }
int Qcd(Session &session) { return session.engine.settings.qcd; }
// karvo.ini's number is stored times twelve, with the result held between 0 and 768: 3 gives 36,
// 64 gives 768, and 65 gives 768 as well.
int Nad(Session &session) { return session.engine.settings.nad; }
int Tsf(Session &session) { return session.engine.settings.tsf; }
// In karvo.ini "book 1" turns the book on, but a later "book 0" does not turn it off, so that row
// expects 1. OwnBook takes true and false in any case and keeps its value when given "1".
int Book(Session &session) { return session.engine.settings.book_enabled; }
// Turns the style into its weight: 32 for Aggressive, 64 for Normal and 96 for Conservative. The
// Tuned rows use Style below and compare the style itself.
int StyleWeight(Session &session) {
  return StyleParamSet(session.engine.settings.style).weights.style_weight;
}
int Style(Session &session) { return session.engine.settings.style; }
// Ignores the session, because the language is kept in the global texts. It is the one reader here
// whose value does not belong to the session it is given.
int Language(Session &) { return texts.language; }
int Ponder(Session &session) {
  return FindUciOption("Ponder")->shown(session) == "true";
}
// Reads the threads the pool has and not the number requested, so the result depends on the
// machine and the expected value has to be clamped too.
int Threads(Session &session) { return session.engine.pool.Count(); }
// A 0 becomes 1 through karvo.ini or setoption, but the command refuses it and keeps the old
// count. Too large a number becomes 64 by any of the three routes.
int MultiPv(Session &session) { return session.engine.settings.multipv; }
// The level played at (0: full strength), and UCI_Elo as set.
int Level(Session &session) { return PlayingElo(session.engine.settings); }
// Gives the number stored even while the limit is off. After "UCI_Elo 1200" alone this reads 1200,
// while Level still reads 0 because UCI_LimitStrength was not set.
int Elo(Session &session) { return session.engine.settings.uci_elo; }

// One row is one run: before, if given, and then input go through the same route into a new
// session, and read fetches the result. A before value tells "kept the old value" apart from "fell
// back to the default".
struct ValueCase {
  SettingRoute route;
  const char *key;     // karvo.ini key, UCI name or command
  const char *before;  // applied first by the same route; null: none
  const char *input;
  int (*read)(Session &session);
  int expected;  // for Threads: the count asked for, then clamped
};

// From the defaults: hash 16, qcd 0, nad 72, tsf 0, no book, style 64,
// English, no ponder, one thread.
const ValueCase VALUE_CASES[] = {
    {ROUTE_INI, "hash", nullptr, "64", HashMb, 64},
    {ROUTE_INI, "hash", nullptr, "-4", HashMb, 16},
    {ROUTE_INI, "hash", nullptr, "lots", HashMb, 0},
    {ROUTE_UCI, "Hash", nullptr, "17", HashMb, 16},
    {ROUTE_UCI, "Hash", nullptr, "3", HashMb, 2},
    {ROUTE_UCI, "Hash", nullptr, "-5", HashMb, 0},
    {ROUTE_COMMAND, "memory", nullptr, "8", HashMb, 8},
    {ROUTE_COMMAND, "memory", nullptr, "17", HashMb, 16},
    {ROUTE_COMMAND, "memory", nullptr, "-3", HashMb, 16},
    {ROUTE_COMMAND, "memory", nullptr, "x8", HashMb, 16},
    {ROUTE_INI, "qcd", nullptr, "100", Qcd, 64},
    {ROUTE_INI, "qcd", nullptr, "-2", Qcd, 0},
    {ROUTE_INI, "qcd", nullptr, "7", Qcd, 7},
    {ROUTE_INI, "nad", nullptr, "3", Nad, 36},
    {ROUTE_INI, "nad", nullptr, "-1", Nad, 0},
    {ROUTE_INI, "nad", nullptr, "64", Nad, 768},
    {ROUTE_INI, "nad", nullptr, "65", Nad, 768},
    {ROUTE_INI, "nad", nullptr, "", Nad, 0},
    {ROUTE_INI, "tsf", nullptr, "-5", Tsf, 0},
    {ROUTE_INI, "tsf", nullptr, "61", Tsf, 60},
    {ROUTE_INI, "tsf", nullptr, "3", Tsf, 3},
    {ROUTE_INI, "book", nullptr, "1", Book, 1},
    {ROUTE_INI, "book", nullptr, "2", Book, 0},
    {ROUTE_INI, "book", "1", "0", Book, 1},
    {ROUTE_UCI, "OwnBook", nullptr, "TRUE", Book, 1},
    {ROUTE_UCI, "OwnBook", "true", "1", Book, 1},
    {ROUTE_UCI, "OwnBook", "true", "false", Book, 0},
    {ROUTE_UCI, "Ponder", nullptr, "true", Ponder, 1},
    {ROUTE_UCI, "Ponder", "true", "yes", Ponder, 1},
    {ROUTE_UCI, "Style", nullptr, "aggressive", StyleWeight, 32},
    {ROUTE_UCI, "Style", nullptr, "Conservative", StyleWeight, 96},
    {ROUTE_UCI, "Style", "Aggressive", "x", StyleWeight, 32},
    {ROUTE_UCI, "Style", "Aggressive", "abc", StyleWeight, 32},
    {ROUTE_UCI, "Style", "Conservative", "", StyleWeight, 96},
    {ROUTE_COMMAND, "style", "c", "z", StyleWeight, 96},
    {ROUTE_COMMAND, "style", "c", "", StyleWeight, 64},
    {ROUTE_COMMAND, "style", nullptr, "A", StyleWeight, 32},
    {ROUTE_COMMAND, "style", "a", "conservative", StyleWeight, 96},
    {ROUTE_COMMAND, "style", nullptr, "t", Style, STYLE_TUNED},
    {ROUTE_COMMAND, "style", "t", "n", Style, STYLE_NORMAL},
    {ROUTE_UCI, "Style", nullptr, "Tuned", Style, STYLE_TUNED},
    {ROUTE_INI, "style", nullptr, "t", Style, STYLE_TUNED},
    {ROUTE_INI, "style", nullptr, "a", StyleWeight, 32},
    {ROUTE_INI, "lang", nullptr, "Deutsch", Language, 2},
    {ROUTE_INI, "lang", nullptr, "espanol", Language, 1},
    {ROUTE_INI, "lang", "deu", "fr", Language, 2},
    {ROUTE_INI, "lang", "esp", "de", Language, 1},
    {ROUTE_INI, "threads", "2", "0", Threads, 1},
    {ROUTE_INI, "threads", "2", "-4", Threads, 1},
    {ROUTE_INI, "threads", nullptr, "2", Threads, 2},
    {ROUTE_UCI, "Threads", "2", "0", Threads, 1},
    {ROUTE_UCI, "Threads", nullptr, "1000", Threads, 1000},
    {ROUTE_COMMAND, "cores", "2", "0", Threads, 2},
    {ROUTE_COMMAND, "cores", "2", "-2", Threads, 2},
    {ROUTE_COMMAND, "cores", "2", "four", Threads, 2},
    {ROUTE_COMMAND, "cores", "2", "1", Threads, 1},
    {ROUTE_COMMAND, "cores", nullptr, "3", Threads, 3},
    {ROUTE_INI, "multipv", nullptr, "3", MultiPv, 3},
    {ROUTE_INI, "multipv", nullptr, "0", MultiPv, 1},
    {ROUTE_INI, "multipv", nullptr, "100", MultiPv, 64},
    {ROUTE_INI, "multipv", "4", "many", MultiPv, 4},
    {ROUTE_UCI, "MultiPV", nullptr, "65", MultiPv, 64},
    {ROUTE_UCI, "multipv", "5", "-1", MultiPv, 1},
    {ROUTE_COMMAND, "multipv", nullptr, "2", MultiPv, 2},
    {ROUTE_COMMAND, "multipv", "2", "", MultiPv, 2},
    {ROUTE_COMMAND, "multipv", "2", "0", MultiPv, 2},
    {ROUTE_COMMAND, "multipv", "2", "99", MultiPv, 64},
    {ROUTE_COMMAND, "multipv", "2", "3x", MultiPv, 2},
    {ROUTE_UCI, "MultiPV", "2", "3x", MultiPv, 2},
    {ROUTE_UCI, "MultiPV", "2", "abc", MultiPv, 2},
    // karvo.ini's elo and the elo command switch the limit; UCI_Elo counts
    // only with UCI_LimitStrength. The stricter of Elo and skill wins.
    {ROUTE_INI, "elo", nullptr, "1200", Level, 1200},
    {ROUTE_INI, "elo", "1200", "2500", Level, 0},
    {ROUTE_INI, "elo", nullptr, "100", Level, 500},
    {ROUTE_INI, "elo", "1200", "strong", Level, 1200},
    {ROUTE_INI, "limitelo", nullptr, "1", Level, 1500},
    {ROUTE_INI, "limitelo", "1", "0", Level, 0},
    {ROUTE_INI, "skill", nullptr, "5", Level, 1000},
    {ROUTE_INI, "skill", nullptr, "99", Level, 0},
    {ROUTE_INI, "skill", "5", "x", Level, 1000},
    {ROUTE_UCI, "UCI_Elo", nullptr, "1200", Level, 0},
    {ROUTE_UCI, "uci_elo", nullptr, "1200", Elo, 1200},
    {ROUTE_UCI, "UCI_Elo", nullptr, "99999", Elo, 2500},
    {ROUTE_UCI, "UCI_Elo", "900", "weak", Elo, 900},
    {ROUTE_UCI, "UCI_LimitStrength", nullptr, "true", Level, 1500},
    {ROUTE_UCI, "UCI_LimitStrength", "true", "1", Level, 1500},
    {ROUTE_UCI, "Skill Level", nullptr, "0", Level, 500},
    {ROUTE_UCI, "skill level", nullptr, "-3", Level, 500},
    {ROUTE_COMMAND, "elo", nullptr, "900", Level, 900},
    {ROUTE_COMMAND, "elo", "900", "2500", Level, 0},
    {ROUTE_COMMAND, "elo", "900", "300", Level, 900},
    {ROUTE_COMMAND, "elo", "900", "9999", Level, 0},
    {ROUTE_COMMAND, "elo", "900", "", Level, 900},
    {ROUTE_COMMAND, "skill", nullptr, "10", Level, 1500},
    {ROUTE_COMMAND, "skill", "10", "abc", Level, 1500},
    {ROUTE_COMMAND, "skill", "10", "-1", Level, 1500},
};

// Applies text to key's entry the way its route does: karvo.ini looks the
// key up in the line; setoption and the commands check the value first.
void ApplyBy(Session &session, SettingRoute route, const char *key,
             const char *text) {
  // Key, blank, text and line end must fit in 64 bytes together, or snprintf cuts the line.
  char line[64];
  if (route == ROUTE_INI) {
    snprintf(line, sizeof line, "%s %s\n", key, text);
    const SettingEntry *e = FindIniSetting(line);
    ASSERT_NE(e, nullptr) << key;
    // By now the lookup has removed the key, so apply gets the value and its line end: "hash 64\n"
    // has become "64\n".
    e->apply(session, line, route);
    return;
  }
  const SettingEntry *e =
      route == ROUTE_UCI ? FindUciOption(key) : FindCommandSetting(key);
  // A failed ASSERT leaves this helper but not the test that called it, which goes on to compare
  // the value and reports a second failure.
  ASSERT_NE(e, nullptr) << key;
  // Whatever is not ROUTE_UCI counts as a command here, so a row with ROUTE_UCI_DEBUG would be
  // looked up among the commands. ApplyCommandSetting takes the key and not the entry; for
  // commands, e serves to prove that the key exists.
  if (route == ROUTE_UCI)
    ApplyUciOption(session, *e, text, route);
  else
    ApplyCommandSetting(session, key, text);
}

TEST_F(ShellSettingsTable, RoutesClampAsEach) {
  for (const ValueCase &c : VALUE_CASES) {
    // Each case from the defaults: a session of its own.
    SessionParts fresh;
    // Indexed by the route's enum value, so the names must stay in the order of SettingRoute. The
    // debug route has no row in the table but needs its place, or "command" would move.
    const char *route_names[] = {"karvo.ini", "setoption", "setoption (debug)",
                                 "command"};
    SCOPED_TRACE(std::string(route_names[c.route]) + ": " + c.key + " \"" +
                 c.input + "\"");
    if (c.before) ApplyBy(fresh.session, c.route, c.key, c.before);
    ApplyBy(fresh.session, c.route, c.key, c.input);
    // Thread counts in the table are the ones asked for. With eight hardware threads the row for
    // 1000 expects 8, and both sides pass through the same clamp, so the test holds on any
    // machine.
    int expected = c.read == Threads ? ClampThreads(c.expected) : c.expected;
    EXPECT_EQ(c.read(fresh.session), expected);
  }
}

// The hash note of "debug on" comes only by that route.
TEST_F(ShellSettingsTable, DebugRouteNotesTheHashObtained) {
  const SettingEntry *hash = FindUciOption("Hash");
  io.uci_mode = 1;
  testing::internal::CaptureStdout();
  // The plain route must print nothing although 17 is reduced to 16. The debug route then reports
  // the size obtained and not the one requested, 32 for 33, so the captured text is exactly one
  // line.
  hash->apply(session, "17", ROUTE_UCI);
  hash->apply(session, "33", ROUTE_UCI_DEBUG);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "info string hash 32 mb\n");
}

}  // namespace

namespace {

// xboard's engine options: announced in the feature block, set with
// "option NAME=VALUE".
TEST_F(ShellSettingsTable, XboardOptionsAnnouncedAndApplied) {
  std::vector<std::string> features;
  for (const SettingEntry &e : SettingsTable())
    if (e.xboard_option) features.push_back(XboardOptionFeature(session, e));
  // The star marks the value in force, and the order is the table's. The tablebase options
  // therefore have to be inserted between "Clear Hash" and "MultiPV" and not added at the end.
  std::vector<std::string> want = {"option=\"OwnBook -check 0\"",
                                   "option=\"Style -combo *Normal /// "
                                   "Aggressive /// Conservative /// Tuned\"",
                                   "option=\"Search -combo *Classic /// Modern\"",
                                   "option=\"Evaluation -combo *Classic /// Network\"",
                                   "option=\"EvalFile -string <embedded>\"",
                                   "option=\"Clear Hash -button\""};
  if (TablebasesBuiltIn())
    want.insert(want.end(), {"option=\"SyzygyProbeDepth -spin 1 1 100\"",
                             "option=\"Syzygy50MoveRule -check 1\"",
                             "option=\"SyzygyProbeLimit -spin 7 0 7\""});
  want.insert(want.end(), {"option=\"MultiPV -spin 1 1 64\"",
                           "option=\"UCI_LimitStrength -check 0\"",
                           "option=\"UCI_Elo -spin 1500 500 2500\"",
                           "option=\"Skill Level -spin 20 0 20\""});
  EXPECT_EQ(features, want);
  struct Case {
    const char *text;
    // Says whether the name is offered as an xboard option, not whether the value was accepted:
    // "Style=Bogus" is known and still changes nothing. Hash and Threads are unknown here, as
    // xboard sets them with memory and cores.
    bool known;
    int style, book;
  };
  // The rows run in order on one session, so style and book show what has built up so far. The
  // first row sets weight 32, the third changes it to 96, and the refused rows at the end must
  // leave 96 and 0 untouched.
  const Case cases[] = {
      {"Style=Aggressive", true, 32, 0},
      {"OwnBook=1", true, 32, 1},
      {"style=Conservative", true, 96, 1},
      {"OwnBook=0", true, 96, 0},
      {"Clear Hash", true, 96, 0},
      {"Hash=64", false, 96, 0},
      {"Threads=4", false, 96, 0},
      {"Nonsense=1", false, 96, 0},
      {"MultiPV=4", true, 96, 0},
      // Refused: the values stay.
      {"Style=Bogus", true, 96, 0},
      {"style=", true, 96, 0},
      {"OwnBook=7", true, 96, 0},
      {"OwnBook=true", true, 96, 0},
      {"MultiPV=x", true, 96, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ApplyXboardOption(session, c.text), c.known) << c.text;
    EXPECT_EQ(StyleWeight(session), c.style) << c.text;
    EXPECT_EQ(settings.book_enabled, c.book) << c.text;
  }
  // Still 4 from "MultiPV=4", which shows that the later "MultiPV=x" was refused and did not reset
  // it.
  EXPECT_EQ(settings.multipv, 4);
  const SettingEntry *style = FindUciOption("Style");
  ASSERT_NE(style, nullptr);
  // The feature text follows the session: the star stood at Normal in the list above and has moved
  // to Conservative after the rows were applied.
  EXPECT_NE(XboardOptionFeature(session, *style).find("/// *Conservative"),
            std::string::npos);
}

}  // namespace

namespace {

// The machine's threads as the engine counts them: 64 at most.
int HardwareThreads() { return ClampThreads(MAX_SEARCH_THREADS); }

// A bad value in xboard is an error of its command and keeps the setting;
// a value clamped is a comment line. A ping after each shows the order.
TEST(ShellSettingsTableFrontEnds, XboardRefusesBadValues) {
  struct Case {
    const char *line, *reply;
  };
  // An error repeats the whole command after its reason, while a clamped value gives a line
  // starting with "#". The same 0 is clamped for the MultiPV option but refused by cores.
  std::vector<Case> cases = {
      {"option Style=Bogus",
       "Error (not Normal, Aggressive, Conservative or Tuned): option "
       "Style=Bogus"},
      {"option OwnBook=7", "Error (not 0 or 1): option OwnBook=7"},
      {"option MultiPV=x", "Error (not a number): option MultiPV=x"},
      {"option MultiPV=0", "# MultiPV 0 is out of range; 1 used"},
      {"cores abc", "Error (not a number): cores abc"},
      {"cores 0", "Error (out of range 1 to 64): cores 0"},
      {"multipv 3x", "Error (not a number): multipv 3x"},
      {"style z", "Error (not N, A, C or T): style z"},
      {"memory lots", "Error (not a number): memory lots"},
      {"egtpath syzygy :", "Error (no folder): egtpath syzygy :"},
  };
  if (TablebasesBuiltIn())
    cases.push_back({"option Syzygy50MoveRule=maybe",
                     "Error (not 0 or 1): option Syzygy50MoveRule=maybe"});
  std::string input = PROTOCOL, want;
  for (const Case &c : cases) {
    // The ping number may repeat because the complete reply text is compared in order. A reply
    // that is missing, late or doubled shifts the text against its pong.
    input += std::string(c.line) + "\nping 1\n";
    want += std::string(c.reply) + "\npong 1\n";
  }
  const int hw = HardwareThreads();
  input += "cores 64\nping 2\n";
  // The note is expected when the machine has fewer than 64 threads. With eight it reads "# cores
  // 64 is more than the 8 threads of this machine; 8 used"; with 64 the value is taken without a
  // word.
  if (hw < 64)
    want += "# cores 64 is more than the " + std::to_string(hw) +
            " threads of this machine; " + std::to_string(hw) + " used\n";
  want += "pong 2\n";
  Transcript t = RunKarvo(input + "quit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t), want);
}

// Network files the engine refuses, written for a test and removed after.
class BadNetworkFiles {
 public:
  // The order of the files fixes the indexes that Good and Bad use: 0 is the good one, 1 to 4 are
  // the bad ones on disk and 5 is a path with no file. The bad ones, apart from the empty file,
  // differ from the embedded network by a single byte, so each has one reason to be refused.
  BadNetworkFiles() {
    std::vector<unsigned char> good = NetworkBytes(EmbeddedNetwork());
    Add("good", good);
    Add("empty", {});
    Add("truncated", {good.begin(), good.end() - 1});
    std::vector<unsigned char> magic = good;
    magic[0] = 'X';
    Add("magic", magic);
    std::vector<unsigned char> longer = good;
    // One byte too many is told as "wrong size", whereas one byte too few, above, is told as
    // "truncated".
    longer.push_back(0);
    Add("size", longer);
    paths_.push_back("/nonexistent/karvo.knn");
  }
  ~BadNetworkFiles() {
    // Stops before the last path, which was never written. Adding to i, and not subtracting from
    // size(), keeps the unsigned arithmetic from wrapping around.
    for (size_t i = 0; i + 1 < paths_.size(); i++) std::remove(paths_[i].c_str());
  }
  const std::string &Good() const { return paths_[0]; }
  // Each bad file with the reason in English words.
  std::vector<std::pair<std::string, std::string>> Bad() const {
    return {{paths_[1], "empty file"},      {paths_[2], "truncated"},
            {paths_[3], "not a network file"}, {paths_[4], "wrong size"},
            {paths_[5], "no such file"}};
  }

 private:
  void Add(const char *name, const std::vector<unsigned char> &bytes) {
    // The process number keeps test programs that run at the same time from writing or removing
    // each other's files.
    const std::string path = ::testing::TempDir() + "karvo-" + name + "-" +
                             std::to_string(getpid()) + ".knn";
    FILE *f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    // Added even when the file could not be opened, so that the later paths keep their indexes.
    paths_.push_back(path);
  }
  std::vector<std::string> paths_;
};

// A bad EvalFile is told in each front end's words; the network in use
// stays, and the engine plays on with it.
TEST(ShellSettingsTableFrontEnds, BadNetworkFileToldAndNetworkKept) {
  const BadNetworkFiles files;
  {  // UCI, before and after a good file.
    std::string input = "uci\nsetoption name Evaluation value Network\n", want;
    // The first pass runs on the embedded network. The good file loaded at its end is then the one
    // that each refusal of the second pass must name as kept.
    for (const std::string &kept : {std::string("<embedded>"), files.Good()}) {
      for (const auto &[path, reason] : files.Bad()) {
        // The isready after each file fixes the place of the message: the refusal has to come
        // before its readyok.
        input += "setoption name EvalFile value " + path + "\nisready\n";
        want += "info string EvalFile " + path + " is no usable network (" +
                reason + "); " + kept + " kept\nreadyok\n";
      }
      input += "setoption name EvalFile value " + files.Good() + "\n";
    }
    Transcript t = RunKarvo(input + "position startpos moves e2e4\ngo depth 4\nisready\nquit\n");
    EXPECT_EQ(t.status, 0);
    const std::string out = OutputAfter(t, "uciok\n");
    // Only the beginning is compared, since the search output follows. A good file adds nothing to
    // want, so loading it must be silent.
    EXPECT_EQ(out.substr(0, want.size()), want);
    EXPECT_NE(out.find("\nbestmove "), std::string::npos) << out;
  }
  {  // xboard: its option and the evalfile command.
    std::string input = PROTOCOL + "option Evaluation=Network\n", want;
    for (const auto &[path, reason] : files.Bad()) {
      // Each file is tried by both of xboard's ways, which must give the same reason and differ in
      // the command repeated at the end.
      input += "option EvalFile=" + path + "\nping 1\nevalfile " + path + "\nping 2\n";
      want += "Error (network file: " + reason + "; <embedded> kept): option EvalFile=" +
              path + "\npong 1\nError (network file: " + reason +
              "; <embedded> kept): evalfile " + path + "\npong 2\n";
    }
    Transcript t = RunKarvo(input + "new\nsd 3\nusermove e2e4\nping 3\nquit\n");
    EXPECT_EQ(t.status, 0);
    const std::string out = ProtocolReplies(t);
    EXPECT_EQ(out.substr(0, want.size()), want);
    EXPECT_NE(out.find("\nmove "), std::string::npos) << out;
  }
  // The console, in each language.
  const std::string missing = files.Bad().back().first;
  // Bad leaves out the good file, so its index 1 is the truncated one and its last entry the
  // missing one. The names are copied because the list is a temporary.
  const std::string truncated = files.Bad()[1].first;
  const struct {
    const char *language;
    std::vector<std::string> said;
  } cases[] = {
      {"1",
       {"evalfile " + missing + ": no such file; <embedded> kept",
        "evalfile " + truncated + ": truncated; <embedded> kept"}},
      {"2",
       {"evalfile " + missing + ": no existe el archivo; se mantiene <embedded>",
        "evalfile " + truncated + ": archivo truncado; se mantiene <embedded>"}},
      {"3",
       {"evalfile " + missing + ": keine solche Datei; <embedded> bleibt",
        "evalfile " + truncated + ": abgeschnitten; <embedded> bleibt"}},
  };
  for (const auto &c : cases) {
    // The first line chooses the language and the empty one answers the prompt after the help
    // text. The move e4 at the end makes the engine search with the network it kept.
    Transcript t = RunKarvo(std::string(c.language) + "\n\neval n\nevalfile " +
                            missing + "\nevalfile " + truncated +
                            "\nsd 3\ne4\nquit\n");
    EXPECT_EQ(t.status, 0);
    std::vector<std::string> said;
    const std::vector<std::string> lines = OutputLines(OutputAfter(t, "\"Enter\": "));
    for (const std::string &line : lines)
      if (line.rfind("evalfile ", 0) == 0) said.push_back(line);
    EXPECT_EQ(said, c.said) << c.language;
    // The engine answered e4 with a move of its own.
    EXPECT_NE(t.out.find("2. "), std::string::npos) << t.out;
  }
  // karvo.ini: told once the front end runs.
  Transcript t = RunKarvo("uci\nquit\n", "evalfile " + missing + "\n");
  EXPECT_NE(t.out.find("info string evalfile " + missing +
                       ": no such file; <embedded> kept\n"),
            std::string::npos)
      << t.out;
}

// The console says a bad value in the session's language, with the value
// kept or used.
TEST(ShellSettingsTableFrontEnds, ConsoleNamesBadValuesInItsLanguage) {
  struct Case {
    const char *language, *lines;
    std::vector<std::string> said;
  };
  // The commands of a case build on each other. In English multipv goes to 4, 0 is refused and
  // keeps 4, 99 is cut to 64, and x then keeps 64, not 4. In the Spanish text the hex escape ends
  // before the m, which is no hex digit.
  const Case cases[] = {
      {"1",
       "multipv 4\nmultipv 0\nmultipv 99\nmultipv x\nstyle c\nstyle z\n",
       {"multipv 0: out of range (1 to 64); 4 kept",
        "multipv 99: out of range (1 to 64); 64 used",
        "multipv x: not a number; 64 kept",
        "style z: not N, A, C or T; Conservative kept"}},
      {"2",
       "multipv x\nstyle z\noption OwnBook=x\n",
       {"multipv x: no es un n\xA3mero; se mantiene 1",
        "style z: no es N, A, C o T; se mantiene Normal",
        "option OwnBook=x: no es 0 ni 1; se mantiene 0"}},
      {"3",
       "multipv 0\nstyle z\n",
       {"multipv 0: nicht im Bereich (1 bis 64); 1 bleibt",
        "style z: nicht N, A, C oder T; Normal bleibt"}},
  };
  for (const Case &c : cases) {
    Transcript t =
        RunKarvo(std::string(c.language) + "\n\n" + c.lines + "quit\n");
    EXPECT_EQ(t.status, 0);
    // After the help text and its Press-Enter prompt.
    std::vector<std::string> said;
    // The messages are picked out by the "; " before the value kept or used. Any other console
    // line containing it would land in the list and fail the comparison.
    for (const std::string &line : OutputLines(OutputAfter(t, "\"Enter\": ")))
      if (line.find("; ") != std::string::npos) said.push_back(line);
    EXPECT_EQ(said, c.said) << c.language;
  }
}

}  // namespace
