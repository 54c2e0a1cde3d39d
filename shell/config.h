// karvo.ini: where it is and reading it.
#pragma once

#include <string>

struct Session;

// Reads the karvo.ini at path, or, when path is null, the one that
// FindConfigFile names; writes the log header. A missing file keeps the
// defaults.
void ReadConfig(Session &session, const char *path = nullptr);
// karvo.ini in the current directory when there is one, else
// $XDG_CONFIG_HOME/karvo/karvo.ini (~/.config/karvo/karvo.ini when the
// variable is unset); "" without a home folder.
std::string FindConfigFile();
