// Move ordering: the staged move picker, sorting, history and killers.
#pragma once

#include "search/core/thread.h"
#include "search/core/worker.h"

int NextStagedMove(Thread &thread, int ply);
// Next move to search at ply (>= 1), 0 when the list is exhausted.
inline int NextMove(Thread &thread, int ply) {
  Worker &worker = thread.worker;
  PlyInfo &p = worker.ply_info[ply];
  if (unsigned(p.stage) <= unsigned(STAGE_GOOD_CAPTURES))
    return NextStagedMove(thread, ply);
  return p.cur < p.end ? (p.cur++)->move : 0;
}
// The move NextMove(ply) hands out next where it is already known (a list
// handed out in order), else 0.
inline int PeekMove(Thread &thread, int ply) {
  Worker &worker = thread.worker;
  const PlyInfo &p = worker.ply_info[ply];
  if (unsigned(p.stage) <= unsigned(STAGE_GOOD_CAPTURES)) return 0;
  return p.cur < p.end ? p.cur->move : 0;
}
// Sorts by score, highest first, stable, at most max_passes bubble passes
// (0: as many as needed).
void SortMoves(s_move *first, s_move *end, int max_passes);
// Moves *item to first; the entries between move one place back.
void MoveToFront(s_move *first, s_move *item);
// Credits a quiet move that failed high or was best at ply.
void UpdateHistory(Thread &thread, int move, int ply, int depth);
// Zeroes history, history_max and the killers and hash moves.
void ClearHistory(Worker &worker);
// The ordering share of the ageing before a search.
void AgeHistory(Worker &worker);
