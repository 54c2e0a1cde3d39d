// The search: transposition table and pawn-hash memory, move ordering with
// the move stack and ply records, time management, quiescence, alpha-beta,
// the root search with iterative deepening and the thinking output.
#pragma once

#include "eval/eval.h"
#include "position/attacks.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/types.h"

// ---- Depths and scores ----

// Depth is counted in twelfths of a ply.
constexpr int ONE_PLY = 12;
// Every score lies within -INFINITE_SCORE..INFINITE_SCORE. The move at ply p
// that gives mate scores MATE_SCORE - p, so mate scores lie beyond
// MATE_THRESHOLD on either side and no other score reaches it.
constexpr int INFINITE_SCORE = 32767;
constexpr int MATE_SCORE = 30999;
constexpr int MATE_THRESHOLD = 30000;

// ---- Transposition table and hash memory (hash.cpp) ----
// Bound types of a table entry.
constexpr int BOUND_NULL = 0;   // lower bound from the null-move test
constexpr int BOUND_LOWER = 1;
constexpr int BOUND_UPPER = 2;
constexpr int BOUND_EXACT = 3;

// One table entry: the full key and the packed data word
// (bits 0-1 bound, 2 mate threat, 3-19 score + 65536, 20-31 depth,
// 32-59 move, 60-63 generation: the search that wrote or last found it).
// The key word holds the key XOR the data word, so an entry whose two
// words come from different writes matches no key.
struct TTEntry {
  U64 key;
  U64 data;
};
static_assert(sizeof(TTEntry) == 16);
// The position key an entry was stored for.
inline U64 EntryKey(const TTEntry &e) { return e.key ^ e.data; }

// Largest table request in megabytes; larger requests are lowered to it.
constexpr int HASH_MB_LIMIT = 1024;
// Entries of a table of mb megabytes: 0 for mb <= 1, else the largest
// power-of-two size in megabytes not above the request.
uint32_t TableEntries(int mb);

extern TTEntry *trans_table;  // nullptr when there is no table
extern uint32_t tt_size;      // entries, a power of two, 0 without a table
extern uint32_t tt_mask;      // tt_size - 2: buckets of two entries

// The pawn hash (pawn_hash, eval/eval.h) is allocated, cleared and freed
// here with the table.

// Allocates both hash memories, the table as large as hash_mb allows; hash_mb then holds the megabytes obtained.
// Returns 1 when the pawn hash cannot be allocated, else 0.
int InitHashTables();
void FreeHashTables();
// Zeroes the table and the pawn hash.
void ClearHashTables();
// Forgets the last position: the score, both hash memories and the ordering
// history. The rules run it through new_position_hook (set at start-up).
void ForgetSearch();
// Starts a new generation, so that every entry counts as old, scales history
// down and clears killers and hash moves; run at the start of an ordinary
// search.
void AgeSearchTables();
// Whether the entry was written or last found before the current search.
bool HashEntryOld(const TTEntry &e);
void HashStore(int ply, int depth, int bound, int mate_threat, int score,
               int move);
int HashProbe(int ply, int *depth, int *bound, int *mate_threat, int *score,
              int *move);
// Starts loading the bucket of the current position, ahead of its probe.
inline void PrefetchBucket() {
  Prefetch(trans_table + (uint32_t(pos.hash_key) & tt_mask));
}
// The same, before the move m of kind normal is made, for its child: the
// evaluation entries, and the bucket where the child searches on (full).
inline void PrefetchChild(int m, int ply, bool full) {
  const U64 key = KeyAfterNormal(m, ply);
  if (full) Prefetch(trans_table + (uint32_t(key) & tt_mask));
  PrefetchEvaluationOf(key, PawnKeyAfterNormal(m), pos.stm ^ 8);
}
// "0x" and 16 lower-case hex digits, in a static buffer.
const char *HashKeyText(U64 key);
// Permille of the first thousand entries written by the current search.
int HashFullPermille();

// ---- Move ordering, move stack and ply records (order.cpp) ----
// Picker stages; any other value behaves as STAGE_REST.
constexpr int STAGE_START = 0;
constexpr int STAGE_CAPTURES = 1;
constexpr int STAGE_GOOD_CAPTURES = 2;
constexpr int STAGE_REST = 999;

// Marks of the move that led to a ply.
constexpr int EXT_RECAPTURE = 8;
constexpr int EXT_PAWN7 = 0x10;

// Per-ply search record.
struct PlyInfo {
  int in_check;      // side to move at this ply is in check
  int ext_flags;     // EXT_* marks of the move leading here
  int stage;         // picker stage
  s_move *cur;       // next entry to hand out
  s_move *end;       // end of this ply's list; ply + 1 builds from here
  int current_move;  // move being searched from this ply
  int hash_move;     // table move for this ply, 0 for none
  int killer1;       // latest quiet move that cut off or was best
  int killer2;       // the killer before it
};

constexpr int MOVE_STACK_SIZE = 4096;

// How settled the root's best move is; the time rules end an iteration
// early only while it is settled. Bit 0 marks the current iteration
// unsettled, bit 1 the next one too.
struct RootState {
  unsigned bits = 0;
  bool Settled() const { return bits == 0; }
  void Settle() { bits = 0; }
  // A new best move, or one that failed high.
  void NewBest() { bits = 1; }
  // The pass failed low: this iteration and the next are unsettled.
  void FailedLow() { bits = 3; }
  // A move is searched again with the full window.
  void Research() { bits |= 1; }
  // The research or the iteration ended: the lowest mark goes.
  void DropMark() { bits &= bits - 1; }
};

// One search thread's own state: its counters, principal variation, move
// stack, ply records, ordering history and root window. Each thread has its
// own (worker); a helper's starts from the main thread's root.
struct Worker {
  uint64_t nodes = 0;
  int sel_depth = 0;  // deepest ply reached by the current search
  int time_check_count = 0;
  int stop_search = 0;
  int iteration_depth = 0;
  int pv[65][67] = {};
  int pv_length[66] = {};
  s_move move_stack[MOVE_STACK_SIZE] = {};
  // Plies 0..64 are used; the spare entry takes the record written for the
  // child of the deepest ply.
  PlyInfo ply_info[MAX_PLY] = {};
  // history[stm >> 3][move & 4095]; history_max is never below any
  // counter.
  int history[2][4096] = {};
  int history_max = 0;
  int search_score = 0;
  int root_alpha = -INFINITE_SCORE, root_beta = INFINITE_SCORE;
  int easy_move = 0;
  RootState root_state;
  // A helper thread: it never prints, reads input or the clock.
  bool helper = false;
};
// The calling thread's search state.
extern constinit thread_local Worker worker;

// NextMove at the stages that generate or score.
int NextStagedMove(int ply);
// Next move to search at ply (>= 1), 0 when the list is exhausted.
inline int NextMove(int ply) {
  PlyInfo &p = worker.ply_info[ply];
  if (unsigned(p.stage) <= unsigned(STAGE_GOOD_CAPTURES))
    return NextStagedMove(ply);
  return p.cur < p.end ? (p.cur++)->move : 0;
}
// The move NextMove(ply) hands out next where it is already known (a list
// handed out in order), else 0.
inline int PeekMove(int ply) {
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
void UpdateHistory(int move, int ply, int depth);
// Zeroes history, history_max and the killers and hash moves.
void ClearHistory();
// The ordering share of AgeSearchTables.
void AgeHistory();

// ---- Time management (clock.cpp) ----

// Clock modes.
constexpr int TM_DEPTH = 1;         // fixed depth, no clock (bench)
constexpr int TM_SECONDS = 2;       // sec n: about n seconds a move
constexpr int TM_EXACT = 3;         // st n: n seconds a move, never more
constexpr int TM_INCREMENT = 4;     // level 0 base inc
constexpr int TM_CONVENTIONAL = 5;  // level moves base inc
constexpr int TM_MOVETIME = 6;      // per_move milliseconds a move, never more
constexpr int TM_UNTIMED = 7;       // no clock, but the input is heard

// All times in milliseconds, base and the per-move values in seconds.
struct Clock {
  int mode;
  int running;  // 0 none, 1 the engine's clock, 2 the opponent's
  int my_time;
  int my_start;
  int opp_time;
  int opp_start;
  int moves_per_control;
  int moves_left;
  int base;
  int per_move;
  int increment;
  int depth_limit;
  int max_depth;
  int search_start;
  int allow;        // target: stop once the iteration is settled
  int abort_limit;  // stop unconditionally
  int increment_ms;       // the increment in milliseconds
  uint64_t node_limit;    // stop after this many nodes; 0: none
  int mate_limit;         // stop once a mate in this many moves is found
};
// The one clock record. (The name clock is taken by the C library.)
extern Clock game_clock;

// Millisecond time source of the clock, monotonic; tests may replace it
// with a fixed reading.
extern int (*clock_source)();
int MonotonicMs();

void ClockReset();
// side 1: the engine starts thinking, side 2: the opponent's turn begins.
void ClockStart(int side);
// The time commands; text is the command's argument.
// "level MPS BASE INC", BASE in minutes or minutes:seconds.
void ClockLevel(const char *text);
void ClockSec(int n);
void ClockSt(int n);
void ClockSd(int n);
void ClockBenchDepth(int n);
// No clock: the search ends at its depth, node or mate limit, or when the
// input hook stops it (unlike bench depth, the input is looked at).
void ClockUntimed();
// A search of exactly ms milliseconds (less a margin).
void ClockMoveTime(int ms);
// The engine's remaining time and increment in milliseconds; moves_to_go
// moves to the next control, 0 for sudden death. The clock is not running.
void ClockGo(int time_ms, int inc_ms, int moves_to_go);
// Limits that stay until changed: nodes (0: none), a mate in moves (0:
// none).
void ClockNodeLimit(uint64_t n);
void ClockMateLimit(int moves);
// "time CS" and "otim CS": remaining time in centiseconds.
void ClockTime(const char *text);
void ClockOtim(const char *text);

// 1: the search runs until it is stopped (analysis, pondering); the clock
// never ends it and the time rules between iterations never fire.
extern int infinite_search;
// Set when the search must stop at once (the input hook asked for it);
// cleared by AllocateTime.
extern int stop_request;

void AllocateTime();
// Sets stop_search when time is up or a stop was requested; first lets the
// input hook look at lines that arrived since it last looked.
void CheckTime();
int ElapsedMs();
int TimeUsedPercent();
int IterationLimitReached();
// The deepest iteration IterationLimitReached allows.
int DeepestIteration();

// ---- Quiescence search (quiesce.cpp) ----

int Quiesce(int alpha, int beta, int ply);
int QuiesceChecks(int alpha, int beta, int ply, int checks);

// ---- Alpha-beta search (search2.cpp) ----

extern int draw_score;  // defined with the evaluation

int AlphaBeta(int alpha, int beta, int ply, int depth, int null_ok);
void UpdatePV(int ply, int move);
// Moves to mate: positive when the side to move mates, negative when it is
// mated, 0 for an ordinary score.
int MateDistance(int score);
// Depth change of a checking move with n legal replies (n >= 1).
int CheckExtension(int replies, int full_ext, int after_capture);
// Null-move reduction beyond the normal ply at this depth.
int NullReduction(int depth);
// Futility margin of a node not in check, 0 for no futility pruning: how
// far the balance after a quiet move may stay below alpha before the move
// is skipped. balance is the side to move's material balance, own_pieces
// and foe_pieces count pieces other than pawns and the king, ext_flags are
// the EXT_* marks of the move that led here. A margin at a depth beyond two
// plies also takes one ply off the node's depth.
int FutilityMargin(int depth, int alpha, int balance, int own_pieces,
                   int foe_pieces, int ext_flags);

// What decides the reduction of one move, seen after it is made.
struct ReductionFacts {
  int moves_tried;    // moves taken in this node, this one included
  int flags;          // EXT_* marks the move earned
  int alpha_raised;   // a move of this node already beat alpha
  int alpha_gap;      // alpha minus the mover's balance after the move
  int depth;          // the node's depth
  int ply;            // the node's ply
  int foe_pieces;     // pieces other than pawns and the king, side to move
  int ext_marks;      // EXT_* marks of this ply and the ply two above
  int quiet;          // the move neither captures nor gives check
  int threatened;     // the moved man stands en prise on its square
};
// The depth change of a move after the reductions, from change, the
// change its extensions gave.
// The late-move reduction applies (Reduction then ignores the rest).
bool LateMoveReduced(const ReductionFacts &r);
int Reduction(int change, const ReductionFacts &r);

// ---- Root search and iterative deepening (search1.cpp) ----

extern int aspiration_delta;

// Best move of the game position (root flags included), after a started
// clock. Searches nothing and returns 0 when there is no legal move.
int Think();
int AlphaBetaRoot(s_move *first, s_move *end, int depth);
void PV2Hash(int depth);
// Window edges after a fail high / a failed pass; *failed tells whether
// this call of AlphaBetaRoot widened before and is set.
int FailHighBeta(int score, int *failed_high);
int FailLowAlpha(int root_alpha, int *failed_low);

// ---- Search threads (threads.cpp) ----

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
// Helper thread, at every clock interval: publishes its node count and
// takes over the main thread's stop.
void HelperPoll();
// Main thread, at every clock interval: CheckTime, and a stop once a
// helper has completed the deepest iteration.
void MainPoll();
// Main thread: the iteration it starts.
void MainIteration(int depth);
// The deepest iteration a helper completed in the last search, with its
// best move and score; 0 when none did.
int HelperResult(int *depth, int *move, int *score);
// Nodes of the current or last search over all threads.
uint64_t SearchNodes();
// ClearHashTables tells the helpers to clear their pawn hashes.
void NoteHashCleared();

// ---- Thinking output (post.cpp) ----

// Lines are printed while iteration_depth > post_level; 0 prints none.
extern int post_level;
// flag 1: the line failed high, -1: the pass failed low, else 0.
void ShowThinking(int score, int flag);
// UCI: "info depth ... pv ..." for a line of length moves; flag as above.
// Remembers the line in uci_line and counts the lines in uci_info_count.
void ShowUciInfo(int depth, int score, int flag, const int *line, int length);
extern int uci_line[66];
extern int uci_line_length;
extern int uci_info_count;
// The console's five-character node count, in a static buffer.
const char *NodeField(uint64_t n);

