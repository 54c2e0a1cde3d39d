// The settings table: one entry a setting, with its karvo.ini key, its UCI
// option and its protocol command, and the function that applies a value.
// karvo.ini, "uci", "setoption" and the commands memory, cores and style
// all read it.
#pragma once

#include <span>
#include <string>

struct Session;

// Where a value comes from; the clamping rules differ between routes.
enum SettingRoute {
  ROUTE_INI,        // a karvo.ini line
  ROUTE_UCI,        // setoption
  ROUTE_UCI_DEBUG,  // setoption after "debug on": notes as info strings
  ROUTE_COMMAND,    // an xboard or console command
};

enum OptionType {
  OPTION_NONE,  // no UCI option
  OPTION_SPIN,
  OPTION_CHECK,
  OPTION_COMBO,
  OPTION_BUTTON,
  OPTION_STRING,
};

struct SettingEntry {
  const char *ini_key = nullptr;  // lower case; nullptr when karvo.ini has none
  const char *uci_name = nullptr;  // nullptr when UCI has none
  OptionType type = OPTION_NONE;
  int min = 0, max = 0;               // spin
  const char *const *vars = nullptr;  // combo: its values, ending with nullptr
  // The current value, as the option's default.
  std::string (*shown)(Session &session) = nullptr;
  const char *command = nullptr;  // the protocol command, nullptr when none
  // value: the text after the key, name or command (leading blanks gone).
  void (*apply)(Session &session, const char *value,
                SettingRoute route) = nullptr;
  // Announced to xboard as an engine option (feature option=...): a UCI
  // option that xboard has no command of its own for.
  bool xboard_option = false;
};

std::span<const SettingEntry> SettingsTable();

// The entry of karvo.ini's line (its key compared in lower case); the key
// and the blanks after it are removed from line. nullptr for other keys.
const SettingEntry *FindIniSetting(char *line);
// The entry of a UCI option name (any case); nullptr when none.
const SettingEntry *FindUciOption(const char *name);
// The entry of a protocol command word; nullptr when none.
const SettingEntry *FindCommandSetting(const char *word);

// The "option name ..." line of an entry with a UCI name.
std::string OptionLine(Session &session, const SettingEntry &entry);
// The xboard feature of an entry with xboard_option: "option=\"NAME -TYPE
// ...\"".
std::string XboardOptionFeature(Session &session, const SettingEntry &entry);
// xboard's "option NAME=VALUE" (or "option NAME" for a button), text being
// what follows the word; false for no such option.
bool ApplyXboardOption(Session &session, const char *text);
// Applies the entry of command (which must have one) to arg.
void ApplyCommandSetting(Session &session, const char *command,
                         const char *arg);
// Tells the lines karvo.ini's settings left for the user, the way of the
// front end that now runs.
void TellPendingNotes();
// The values the table keeps itself (UCI's Ponder) as at start-up.
