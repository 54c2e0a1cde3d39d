// karvo.log: where it is written and under which name.
#pragma once

#include <string>

// Opens the log (log_file), truncated or appended to: karvo.log in the
// current folder, or, when that folder takes no file, in
// $XDG_STATE_HOME/karvo (~/.local/state/karvo). A log that another Karvo
// holds open is left alone: the next free name, karvo-2.log and so on, is
// taken instead. false when no log could be opened.
bool OpenLogFile(bool append);
// The name of the open log ("karvo.log" when none is open).
const std::string &LogFileName();
