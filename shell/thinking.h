// Thinking output: the search's reports as the protocol's thinking line,
// the console's table row and the UCI info line.
#pragma once

#include <cstdint>

#include "position/types.h"
#include "search/core/report.h"

struct Session;

// The line of the last new best reported, while no other line followed.
struct ShownLine {
  bool set = false;
  int depth = 0, score = 0, bound = 0, length = 0;
  int pv[MAX_PLY + 1] = {};
};

// Notes a report of the search (not its current move); true for the end of
// a pass that brings nothing but counts to the new best just reported (the
// same depth, score, bound and moves): its line would print it again.
bool RepeatsNewBest(ShownLine &shown, const SearchReport &report);

// The report is printed at this post level.
bool Posted(Session &session, const SearchReport &report);
// The thinking line of the xboard protocol or the console's row; a
// protocol line's moves start with before_pv when it is given (the move
// pondered on).
void PrintThinking(Session &session, const SearchReport &report,
                   const char *before_pv = nullptr);
// The report is a line of the search (not its result or current move).
bool IsThinkingLine(const SearchReport &report);
// PrintThinking for the reports of an iteration that are posted.
void PostThinking(Session &session, const SearchReport &report,
                  const char *before_pv = nullptr);
// "info depth ... pv ..." for the line of length moves; bound as in the
// report.
void PrintUciInfo(Session &session, const SearchReport &report, int depth,
                  int score, int bound, const int *line, int length);
// "stat01: time nodes ply mvleft mvtot mvname" of the running or last
// analysis.
void PrintStat01(Session &session);
// The console's five-character node count, in a static buffer.
const char *NodeField(uint64_t n);
