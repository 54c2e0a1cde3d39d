// The command tables of the xboard and console loops: the words both
// answer alike, and the lookup of a line over a front end's own table,
// then the shared one.
#pragma once

#include <span>

#include "shell/play.h"

struct Session;

struct CommandEntry {
  const char *word;  // lower case; "variant nocastle" is two words
  Next (*action)(Session &session, char *arg);
  const char *help;  // the argument, if any, and what the command does
  // A running analysis goes on after it.
  bool keeps_analysis = false;
};

// The commands both front ends answer alike.
std::span<const CommandEntry> SharedCommands();
// The entry of the line's first word (or two words) in own, else in the
// shared table, with the word and the blanks after it removed from line;
// nullptr when the line is no command (a move).
const CommandEntry *FindCommand(char *line, std::span<const CommandEntry> own);
// "cores N": N search threads from the next search on (clamped); 0, a
// negative number or no number keeps the count.
void SetCores(Session &session, const char *arg);
