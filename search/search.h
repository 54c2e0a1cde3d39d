// The search: transposition table and pawn-hash memory, move ordering with
// the move stack and ply records, time management, quiescence, alpha-beta,
// the root search with iterative deepening and the thinking output.
#pragma once

#include "position/position.h"

// ---- Transposition table and hash memory (hash.cpp) ----

// ---- Move ordering, move stack and ply records (order.cpp) ----

// ---- Time management (clock.cpp) ----

// ---- Quiescence search (quiesce.cpp) ----

// ---- Alpha-beta search (search2.cpp) ----

// ---- Root search and iterative deepening (search1.cpp) ----

// ---- Thinking output (post.cpp) ----
