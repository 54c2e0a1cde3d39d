// The input channel: one line at a time, copied to the log.
#pragma once

// The exit status of a program whose input ended.
constexpr int END_OF_INPUT_STATUS = 2;

// Next input line without its "\n" (a "\r" stays); pieces of at most 513
// characters: taken from the input reader once it runs, else read from
// stdin. nullptr at the end of input or a read error, which the caller
// answers by ending the program with END_OF_INPUT_STATUS.
char *ReadLine();
// The log's copy of a line taken from the input: "[input]" and the line.
void LogInputLine(const char *line);
// Takes the i-th waiting line of the input reader, logged as if read.
void TakeInputLine(int i, const char *line);
// The next ReadLine returns the line the last one returned, already logged.
void UnreadLine();
// The next ReadLine returns text (at most 513 characters) instead of
// reading, logged like a line read.
void QueueInputLine(const char *text);
// The last ReadLine returned a 513-character piece of a longer line.
bool LineCut();
