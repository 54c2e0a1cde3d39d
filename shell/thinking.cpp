// Thinking output: the protocol's thinking line, the console's table row
// and the UCI info line, from the search's reports.
#include "shell/thinking.h"
#include "shell/session.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "base/io.h"
#include "notation/notation.h"
#include "search/core/tablebase.h"
#include "search/core/threads.h"
#include "search/core/tt.h"

namespace {

// A line built piece by piece; what does not fit is left out.
struct LineText {
  char text[1024] = "";
  size_t length = 0;
};

[[gnu::format(printf, 2, 3)]] void AddText(LineText &line, const char *fmt, ...) {
  if (line.length >= sizeof line.text) return;
  va_list args;
  va_start(args, fmt);
  int k = vsnprintf(line.text + line.length, sizeof line.text - line.length,
                    fmt, args);
  va_end(args);
  if (k > 0) line.length += size_t(k);
}

}  // namespace

bool Posted(Session &session, const SearchReport &r) {
  int &post_level = session.post_level;
  return post_level != 0 && post_level < r.depth;
}

bool RepeatsNewBest(ShownLine &shown, const SearchReport &r) {
  const bool repeats = r.kind == SearchReport::PASS_END && shown.set &&
                       r.depth == shown.depth && r.score == shown.score &&
                       r.bound == shown.bound && r.pv_length == shown.length &&
                       std::equal(r.pv, r.pv + r.pv_length, shown.pv);
  shown.set = r.kind == SearchReport::NEW_BEST && r.pv_length >= 0 &&
              r.pv_length <= MAX_PLY + 1;
  if (shown.set) {
    shown.depth = r.depth;
    shown.score = r.score;
    shown.bound = r.bound;
    shown.length = r.pv_length;
    std::copy(r.pv, r.pv + r.pv_length, shown.pv);
  }
  return repeats;
}

bool IsThinkingLine(const SearchReport &r) {
  return r.kind == SearchReport::NEW_BEST || r.kind == SearchReport::PASS_END ||
         r.kind == SearchReport::LINE;
}

void PostThinking(Session &session, const SearchReport &r,
                  const char *before_pv) {
  if (IsThinkingLine(r) && Posted(session, r))
    PrintThinking(session, r, before_pv);
}

void PrintUciInfo(Session &session, const SearchReport &r, int depth, int score,
                  int bound, const int *line, int length) {
  Engine &engine = session.engine;
  Position &pos = session.engine.game.pos;
  LineText text;
  unsigned ms = unsigned(r.elapsed_ms);
  uint64_t nps = r.nodes * 1000 / (ms ? ms : 1);
  int mate = MateDistance(score);
  AddText(text, "info depth %d seldepth %d", depth, r.sel_depth > depth ? r.sel_depth : depth);
  if (r.kind == SearchReport::LINE) AddText(text, " multipv %d", r.rank);
  if (mate) AddText(text, " score mate %d", mate);
  else AddText(text, " score cp %d", score);
  if (bound == 1) AddText(text, " lowerbound");
  if (bound == -1) AddText(text, " upperbound");
  AddText(text, " nodes %llu nps %llu hashfull %d", (unsigned long long)r.nodes,
          (unsigned long long)nps, engine.tt.FullPermille());
  if (TablebaseLargest() > 0)
    AddText(text, " tbhits %llu", (unsigned long long)engine.pool.TbHits());
  AddText(text, " time %u", ms);
  if (length > 0) AddText(text, " pv");
  for (int i = 0; i < length; i++)
    AddText(text, " %s", MoveToCoord(pos, line[i]));
  PrintLine("%s", text.text);
}

const char *NodeField(uint64_t v) {
  static char field[32];
  if (v <= 99999)
    snprintf(field, sizeof field, "%5u", unsigned(v));
  else if (v <= 9999499)
    snprintf(field, sizeof field, "%4uk", unsigned((v + 500) / 1000));
  else
    snprintf(field, sizeof field, "%4llum",
             (unsigned long long)((v + 500000) / 1000000));
  return field;
}

void PrintThinking(Session &session, const SearchReport &r,
                   const char *before_pv) {
  Game &game = session.engine.game;
  const int *pv = r.pv;
  char first[32];
  snprintf(first, sizeof first, "%s%s", MoveToSan(pv[0], &game),
           r.bound == 1    ? "!"
           : r.bound == -1 ? "?"
                           : "");
  int d = MateDistance(r.score);

  if (io.xboard_mode) {
    // The protocol's mate scores: 100000 + N for a mate in N moves, the
    // negative for being mated in N.
    int shown = r.score;
    if (d > 0) shown = 100000 + d;
    if (d < 0) shown = -(100000 - d);
    LineText line;
    AddText(line, "%d %d %ld %llu ", r.depth, shown, long(r.elapsed_ms / 10),
            (unsigned long long)r.nodes);
    // Pondering: the line goes from the interface's board, the move
    // pondered on first.
    if (before_pv) AddText(line, "%s ", before_pv);
    AddText(line, "%s", first);
    for (int i = 1; i < r.pv_length; i++)
      AddText(line, " %s", MoveToSan(pv[i], nullptr));
    PrintLine("%s", line.text);
    return;
  }

  char mate[16] = "";
  if (d > 0) snprintf(mate, sizeof mate, "M%d", d);
  if (d < 0) snprintf(mate, sizeof mate, "-M%d", -d);
  PrintRaw("\n%2d", r.depth);
  if (d != 0)
    PrintRaw(" %6s", mate);
  else
    PrintRaw(" %6d", r.score);
  PrintRaw(" %s %-6s", NodeField(r.nodes), first);
  for (int i = 1; i < r.pv_length; i++) {
    if (i >= 9 && (i - 9) % 8 == 0) PrintRaw("\n%22s", "");
    PrintRaw(" %s", MoveToFixed(pv[i]));
  }
}

void PrintStat01(Session &session) {
  Engine &engine = session.engine;
  Position &pos = session.engine.game.pos;
  const SearchProgress p = CurrentProgress(engine.MainThread());
  PrintLine("stat01: %d %llu %d %d %d %s", p.elapsed_ms / 10,
            (unsigned long long)p.nodes, p.depth,
            p.move_count - p.move_index - 1, p.move_count,
            p.move ? MoveToCoord(pos, p.move) : "");
}
