// Standard input read by a thread of its own and queued line by line, so
// that the lines are there to look at while the main thread searches.
//
// Lines are cut as fgets with a 514-byte buffer cuts them: at "\n" (which
// is dropped) or after INPUT_LINE_MAX characters, so a longer line arrives
// in pieces. A "\r" stays in the line.
#pragma once

#include <cstddef>

#include "base/listen.h"

constexpr int INPUT_LINE_MAX = 513;
// Room for one line and its terminating zero.
constexpr int INPUT_LINE_SIZE = INPUT_LINE_MAX + 1;

// What a NUL byte of the input becomes in its line (the ASCII substitute).
constexpr char NUL_STAND_IN = '\x1a';

// Splits a byte stream into lines; Feed returns the bytes it used and sets
// *done when a line is complete (then Line() holds it until the next Feed).
struct LineSplitter {
  char text[INPUT_LINE_SIZE] = {};
  int length = 0;
  bool complete = false;
  bool cut = false;  // the line ended at INPUT_LINE_MAX, not at "\n"

  size_t Feed(const char *bytes, size_t n, bool *done);
  // At the end of input: true when an unfinished line is left (it then
  // becomes the complete line).
  bool Finish();
  const char *Line() const { return text; }
};

// Starts the thread reading fd (standard input at start-up). Reading
// retries on EINTR and waits with poll on EAGAIN; any other error, like the
// end of the data, is the end of input.
void StartInputReader(int fd = 0);
bool InputReaderStarted();
// Once the reader has seen the end of input and every line is taken,
// ReadLine reads standard input itself again (a test process that ran a
// reader on a pipe); a reader still running stays.
void ReleaseEndedInputReader();

// Blocks until a line waits and takes it into buf (INPUT_LINE_SIZE bytes);
// false at the end of input once every line has been taken. *cut, when
// asked, tells whether the line goes on in the next one.
bool NextInputLine(char *buf, bool *cut = nullptr);
// Copies the i-th waiting line (0 the front) into buf without taking it,
// and, when asked, its arrival number (the value input_arrivals took when
// it was queued); false when fewer lines wait. Never blocks.
bool PeekInputLine(int i, char *buf, unsigned *arrival = nullptr);
// Takes the i-th waiting line out of the queue (the lines behind it keep
// their order).
void DropInputLine(int i);
// The end of input is reached (lines may still wait); *arrival gets its
// arrival number.
bool InputEnded(unsigned *arrival = nullptr);
// Blocks until input_arrivals differs from seen (a line or the end of input
// arrived since seen was read).
void WaitForArrival(unsigned seen);
// The input is a regular file: every line of it was there before the
// engine started.
bool InputIsFile();
// Every line queued and the end of input count in input_arrivals
// (base/listen.h).
