// The settings table: one entry a setting, with its karvo.ini key, its UCI
// option and its protocol command, and the function that applies a value.
// karvo.ini, "uci", "setoption" and the commands memory, cores and style
// all read it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "eval/network/network.h"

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
  // A spin's largest value in use when less than max (the machine's
  // threads); nullptr when max is.
  int (*usable_max)() = nullptr;
};

// A value refused, or taken otherwise than given: what the front end tells
// the user, in its own words.
struct SettingNote {
  enum Kind {
    NOT_A_NUMBER,   // refused
    NOT_A_CHECK,    // refused: true or false (0 or 1 by "option")
    NOT_A_CHOICE,   // refused: not one of choices
    NO_FOLDER,      // refused: a path that names no folder
    NOT_IN_RANGE,   // refused: a command's number below min
    OUT_OF_RANGE,   // clamped into min..max
    MACHINE_LIMIT,  // more than usable_max
    BAD_NETWORK,    // refused: the file is no network the engine can use
  };
  Kind kind = NOT_A_NUMBER;
  const SettingEntry *entry = nullptr;
  std::string name;   // the option's name or the command word
  std::string value;  // as given
  // The value in force now: the one kept, or the one used.
  std::string result;
  bool option = false;               // given as xboard's "option NAME=VALUE"
  std::vector<std::string> choices;  // NOT_A_CHOICE
  NetworkError network_error = NetworkError::NONE;  // BAD_NETWORK
};

// The command as the user gave it: "cores abc", "option OwnBook=7".
std::string NoteCommand(const SettingNote &note);
// The choices of a NOT_A_CHOICE note as "A, B" + last + "C".
std::string NoteChoices(const SettingNote &note, const char *last);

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
// setoption's value for entry, checked by the entry's type: a value
// refused keeps the setting, one out of range is clamped; either is told
// through the session's say_setting.
void ApplyUciOption(Session &session, const SettingEntry &entry,
                    const char *value, SettingRoute route);
// xboard's "option NAME=VALUE" (or "option NAME" for a button), text being
// what follows the word; false for no such option.
bool ApplyXboardOption(Session &session, const char *text);
// Applies the entry of command (which must have one) to arg, checked as
// ApplyUciOption checks.
void ApplyCommandSetting(Session &session, const char *command,
                         const char *arg);
// Tells the lines karvo.ini's settings left for the user, the way of the
// front end that now runs.
void TellPendingNotes();
// The values the table keeps itself (UCI's Ponder) as at start-up.
