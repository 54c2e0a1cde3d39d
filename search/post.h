// Thinking output: the protocol's thinking line, the UCI info line and the
// console's table row.
#pragma once

#include <cstdint>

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

