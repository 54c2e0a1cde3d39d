// Thinking output: the protocol's thinking line and the console's table
// row.
#include <cstdint>
#include <cstdio>

#include "base/io.h"
#include "notation/notation.h"
#include "search/search.h"

int post_level = 0;

const char *NodeField(unsigned int n) {
  static char field[16];
  uint64_t v = n;
  if (v <= 99999)
    snprintf(field, sizeof field, "%5u", unsigned(v));
  else if (v <= 9999499)
    snprintf(field, sizeof field, "%4uk", unsigned((v + 500) / 1000));
  else
    snprintf(field, sizeof field, "%4um", unsigned((v + 500000) / 1000000));
  return field;
}

void ShowThinking(int score, int flag) {
  if (post_level == 0 || post_level >= iteration_depth) return;
  char first[32];
  snprintf(first, sizeof first, "%s%s", MoveToSan(pv[0][0], 1),
           flag == 1    ? "!"
           : flag == -1 ? "?"
                        : "");
  int d = MateDistance(score);

  if (xboard_mode) {
    int shown = score;
    if (d != 0) shown = score > 0 ? score + 1767 : score - 1767;
    long cs = ElapsedMs() / 10;
    if (MateDistance(search_score) > 1)
      printf("%d %d %ld %lu %s %s", iteration_depth, shown, cs,
             (unsigned long)nodes, first, "--> Shortest mate found!... ");
    else
      printf("%d %d %ld %lu %s", iteration_depth, shown, cs,
             (unsigned long)nodes, first);
    for (int i = 1; i < pv_length[0]; i++)
      printf(" %s", MoveToSan(pv[0][i], 0));
    printf("\n");
    fflush(stdout);
    return;
  }

  char mate[16] = "";
  if (d > 0) snprintf(mate, sizeof mate, "M%d", d);
  if (d < 0) snprintf(mate, sizeof mate, "-M%d", -d);
  PrintRaw("\n%2d", iteration_depth);
  if (d != 0)
    PrintRaw(" %6s", mate);
  else
    PrintRaw(" %6d", score);
  PrintRaw(" %s %-6s", NodeField(nodes), first);
  for (int i = 1; i < pv_length[0]; i++) {
    if (i >= 9 && (i - 9) % 8 == 0) PrintRaw("\n%22s", "");
    PrintRaw(" %s", MoveToFixed(pv[0][i]));
  }
}
