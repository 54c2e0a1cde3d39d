// Thinking output: the protocol's thinking line and the console's table
// row.
#include <cstdint>
#include <cstdio>

#include "base/io.h"
#include "notation/notation.h"
#include "search/clock.h"
#include "search/post.h"
#include "search/rules.h"
#include "search/threads.h"
#include "search/tt.h"

int post_level = 0;
int uci_line[66];
int uci_line_length = 0;
int uci_info_count = 0;

void ShowUciInfo(int depth, int score, int flag, const int *line, int length) {
  char text[1024];
  size_t n = 0;
  auto add = [&](const char *fmt, auto... args) {
    if (n < sizeof text) {
      int k = snprintf(text + n, sizeof text - n, fmt, args...);
      if (k > 0) n += size_t(k);
    }
  };
  unsigned ms = unsigned(ElapsedMs());
  uint64_t all_nodes = SearchNodes();
  uint64_t nps = all_nodes * 1000 / (ms ? ms : 1);
  int mate = MateDistance(score);
  add("info depth %d seldepth %d", depth, worker.sel_depth > depth ? worker.sel_depth : depth);
  if (mate) add(" score mate %d", mate);
  else add(" score cp %d", score);
  if (flag == 1) add(" lowerbound");
  if (flag == -1) add(" upperbound");
  add(" nodes %llu nps %llu time %u hashfull %d", (unsigned long long)all_nodes,
      (unsigned long long)nps,
      ms, HashFullPermille());
  if (length > 0) add(" pv");
  for (int i = 0; i < length; i++) add(" %s", MoveToCoord(line[i]));
  PrintLine("%s", text);
  if (line != uci_line) {
    uci_line_length = length;
    for (int i = 0; i < length; i++) uci_line[i] = line[i];
  }
  uci_info_count++;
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

void ShowThinking(int score, int flag) {
  if (post_level == 0 || post_level >= worker.iteration_depth || worker.helper)
    return;
  if (uci_mode) {
    ShowUciInfo(worker.iteration_depth, score, flag, worker.pv[0], worker.pv_length[0]);
    return;
  }
  char first[32];
  snprintf(first, sizeof first, "%s%s", MoveToSan(worker.pv[0][0], 1),
           flag == 1    ? "!"
           : flag == -1 ? "?"
                        : "");
  int d = MateDistance(score);

  if (xboard_mode) {
    int shown = score;
    if (d != 0) shown = score > 0 ? score + 1767 : score - 1767;
    long cs = ElapsedMs() / 10;
    if (MateDistance(worker.search_score) > 1)
      printf("%d %d %ld %llu %s %s", worker.iteration_depth, shown, cs,
             (unsigned long long)SearchNodes(), first, "--> Shortest mate found!... ");
    else
      printf("%d %d %ld %llu %s", worker.iteration_depth, shown, cs,
             (unsigned long long)SearchNodes(), first);
    for (int i = 1; i < worker.pv_length[0]; i++)
      printf(" %s", MoveToSan(worker.pv[0][i], 0));
    printf("\n");
    fflush(stdout);
    return;
  }

  char mate[16] = "";
  if (d > 0) snprintf(mate, sizeof mate, "M%d", d);
  if (d < 0) snprintf(mate, sizeof mate, "-M%d", -d);
  PrintRaw("\n%2d", worker.iteration_depth);
  if (d != 0)
    PrintRaw(" %6s", mate);
  else
    PrintRaw(" %6d", score);
  PrintRaw(" %s %-6s", NodeField(SearchNodes()), first);
  for (int i = 1; i < worker.pv_length[0]; i++) {
    if (i >= 9 && (i - 9) % 8 == 0) PrintRaw("\n%22s", "");
    PrintRaw(" %s", MoveToFixed(worker.pv[0][i]));
  }
}
