// What the engine does with input that arrives while it searches.
#pragma once

#include "search/core/clock.h"

struct Session;

// The input hook of the search (input_hook, search/clock.h) for the xboard
// protocol and the console; it acts by play.search.purpose.
InputVerdict ListenHook(Session &session);
