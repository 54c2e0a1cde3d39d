// A front end's session: the engine it plays with, the play flow's state,
// the game clock, the opening book and how much thinking it shows.
#pragma once

#include "book/book.h"
#include "search/core/engine.h"
#include "shell/play.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"
#include "shell/uci.h"

struct SettingNote;

struct Session {
  Engine engine;
  PlayState play;
  Clock game_clock;
  OpeningBook book;
  UciState uci;
  // 0: no thinking output; 1: post; 2 and more: the console's levels.
  int post_level = 0;
  // Tells a setting's value refused or changed, in the front end's words;
  // nullptr: silent.
  void (*say_setting)(const SettingNote &note) = nullptr;
  // The new best line last reported (thinking.h).
  ShownLine shown_line;
};
