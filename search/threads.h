// The search threads: the helpers of the shared-table parallel search.
#pragma once

#include <cstdint>

constexpr int MAX_SEARCH_THREADS = 64;
// n limited to 1 .. the hardware threads (at least 1), at most 64.
int ClampThreads(int n);
// The number of threads that search, the main thread included (1: no
// helper thread). Set between searches; a count set during a search takes
// effect when it ends. Creates or ends the parked helpers.
void SetSearchThreads(int n);
int SearchThreads();
// Main thread: starts the helpers on the root list at ply_info[0] after
// the first pass, to search at most to iteration deepest; then stops them
// and waits until every one has finished.
void StartHelpers(int deepest);
void StopHelpers();
// Main thread: the iteration it starts.
void MainIteration(int depth);
// The deepest iteration a helper completed in the last search, with its
// best move and score; 0 when none did.
int HelperResult(int *depth, int *move, int *score);
// Nodes of the current or last search over all threads.
uint64_t SearchNodes();
// The tablebase hits of the running or last search, of every thread.
uint64_t SearchTbHits();
// ClearHashTables tells the helpers to clear their pawn hashes.
void NoteHashCleared();

