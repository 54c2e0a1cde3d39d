// Endgame tablebases: the Syzygy tables through the Fathom library, when
// the build has it. Loading and the root ranking run on the main thread
// between searches; the search's WDL probe is safe on every thread.
#pragma once

#include <cstdint>
#include <string>

#include "position/types.h"
#include "search/core/worker.h"

struct Engine;
struct RootTablebase;
struct Thread;

// Tablebase scores lie in a band below the mate scores, so that a mate the
// search finds outranks them: a won position scores TB_WIN_SCORE less the
// ply it is probed at, a lost one the negative.
constexpr int TB_WIN_SCORE = 29000;
constexpr int TB_WIN_THRESHOLD = TB_WIN_SCORE - MAX_PLY;
static_assert(TB_WIN_SCORE < MATE_THRESHOLD - 2 * MAX_PLY);

// The build has the Fathom library.
bool TablebasesBuiltIn();

// Loads the tables of the folders of path (separated by ':') that exist;
// an empty path unloads them. Returns the line that tells the user what
// was found and which folders are missing; a table file that cannot be
// read or folders without tables leave the engine without tables, and set
// *must_act: the user has to mend something. Main thread, no search
// running.
std::string LoadTablebases(const std::string &path, bool *must_act = nullptr);
// Men of the largest table loaded, 0 without tables.
int TablebaseLargest();

// What the search reads, fixed at the start of each search: the men up to
// which it probes (0: no probes), the depth in twelfths from which it
// probes, and whether the 50-move rule counts.
struct TablebaseUse {
  int men = 0;
  int depth = ONE_PLY;
  bool rule50 = true;
};
// Sets tb_use from the settings and the tables loaded.
void PrepareTablebaseUse(Engine &engine);

// The WDL value of the position at ply for the side to move, -2 (lost) to 2
// (won), with -1 and 1 the results the 50-move rule turns into draws; false
// when the tables do not know it (castling rights, a half-move counter
// above 0, too many men). Thread safe.
bool ProbeWdl(Thread &thread, int ply, int *wdl);

// The search's score for a WDL value probed at ply.
int TablebaseScore(Engine &engine, int wdl, int ply);

// Ranks the root moves first..end by the tables into *root and orders them
// by rank: returns the end of those that keep the best result; first, the
// list untouched and root->in_tables false, when the root is not in the
// tables. Main thread only.
s_move *RankRootMoves(Thread &thread, s_move *first, s_move *end,
                      RootTablebase *root);
