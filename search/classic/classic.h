// The classic node search: principal-variation alpha-beta with the table,
// null move, futility pruning, reductions and fractional extensions, and
// its quiescence search.
#pragma once

struct Thread;

// ---- Quiescence search (quiesce.cpp) ----

int Quiesce(Thread &thread, int alpha, int beta, int ply);
int QuiesceChecks(Thread &thread, int alpha, int beta, int ply, int checks);

// ---- Alpha-beta search (alphabeta.cpp) ----

int AlphaBeta(Thread &thread, int alpha, int beta, int ply, int depth,
              int null_ok);
