// The play flow both the xboard protocol and the console share: the
// engine's turn (book, then search), thinking on the opponent's time,
// analysis, the user's move and the end of a game.
#pragma once

#include "position/types.h"
#include "search/core/limits.h"
#include "search/core/report.h"

struct Session;

// What follows an action of the command loop.
enum Next { NEXT_PROMPT, NEXT_REDRAW, NEXT_LEAVE };

// What the running search is for; the input hook acts on lines by it.
enum SearchPurpose { PURPOSE_MOVE, PURPOSE_ANALYSIS, PURPOSE_PONDER };

// A ranked line of an iteration, kept until the last one comes.
struct HeldLine {
  SearchReport report;
  int pv[66];
};

struct PlayState {
  bool force_mode = false;
  bool analyze_mode = false;
  // "hard": think on the opponent's time (protocol mode only).
  bool ponder_enabled = false;
  int last_result = 0;
  // The engine played a move and may ponder on the reply.
  bool ponder_due = false;
  // The analysis of the game position is to be started.
  bool analysis_due = false;

  // The reply the engine's last search expected, for "hint": valid while
  // the game stands where that move left it.
  int hint_move = 0;
  U64 hint_key = 0;

  // Moves the analysis leaves out (xboard's exclude), by MOVE_MASK: they
  // hold for the position with this key at this ply.
  int excluded[256] = {};
  int excluded_count = 0;
  U64 excluded_key = 0;
  int excluded_ply = -1;

  // The result of the last search: its score and principal variation.
  int result_score = 0;
  int result_pv[66] = {};
  int result_pv_length = 0;

  // The ranked lines of the running iteration.
  HeldLine held_lines[MAX_LINES] = {};

  // The running search, as the input hook sees it.
  struct {
    SearchPurpose purpose = PURPOSE_MOVE;
    // Set by the hook when it stopped the search for a line the command
    // loop must execute instead of a move being played.
    bool abandoned = false;
    // Set by the hook when the opponent played the move pondered on.
    bool ponder_hit = false;
    // The expected reply while pondering, as the interface may send it,
    // and the side that plays it.
    char ponder_coord[8] = {};
    char ponder_san[16] = {};
    int ponder_side = WHITE;
  } search;
};

// A front end's loop begins: force mode in protocol mode, the search's
// reports, the clock reset.
void StartPlay(Session &session);
// The engine moves now: from the book or by a search.
Next EngineTurn(Session &session);
// The user's move as typed; the engine answers it outside force mode.
Next UserMove(Session &session, const char *line);
// Thinks on the opponent's time on the reply the last search expects.
Next Ponder(Session &session);
// Searches the game position until a line ends it; no move is played.
void Analyze(Session &session);
// "exclude" (exclude true) or "include" of arg: a move, or "all". 0 when
// done, else ParseMove's answer for the move, and nothing changes. A move
// of the game or a new position includes every move again.
int ChangeExclusions(Session &session, const char *arg, bool exclude);
// After the engine's move: 3 or 4 when it resigns with score (its view
// before the move), else 0.
int ResignationResult(Session &session, int score);
