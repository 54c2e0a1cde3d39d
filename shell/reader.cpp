// The input reader thread and its queue of lines.
#include "shell/reader.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

size_t LineSplitter::Feed(const char *bytes, size_t n, bool *done) {
  if (complete) {
    length = 0;
    complete = false;
  }
  *done = false;
  for (size_t i = 0; i < n; i++) {
    char c = bytes[i];
    // A NUL would end the line early ("go\0 depth 3" would be a bare go):
    // it stands as a byte no command or move holds, so the whole line is
    // refused.
    if (c == '\0') c = NUL_STAND_IN;
    if (c != '\n') text[length++] = c;
    if (c == '\n' || length == INPUT_LINE_MAX) {
      text[length] = 0;
      complete = true;
      cut = c != '\n';
      *done = true;
      return i + 1;
    }
  }
  return n;
}

bool LineSplitter::Finish() {
  if (complete) {
    length = 0;
    complete = false;
  }
  if (length == 0) return false;
  text[length] = 0;
  complete = true;
  cut = false;
  return true;
}

namespace {

// Lines that may wait; when the queue is full the reader waits in turn, and
// the rest stays in the pipe.
constexpr int QUEUE_LINES = 256;

struct Queue {
  std::mutex lock;
  std::condition_variable changed;
  char lines[QUEUE_LINES][INPUT_LINE_SIZE];
  unsigned arrival[QUEUE_LINES];  // input_arrivals once the line was queued
  bool cut[QUEUE_LINES];          // the line goes on in the next one
  int head = 0;   // slot of the front line
  int count = 0;  // lines waiting
  bool ended = false;
  unsigned ended_at = 0;
  bool file = false;
  Queue *older = nullptr;  // the reader released before this one
};

// Never freed: the reader may still be blocked in read when the program
// exits, and must not find its queue destroyed.
Queue *queue = nullptr;
// Readers that saw the end of input and were released; kept reachable.
Queue *released = nullptr;

int SlotIndex(const Queue &q, int i) { return (q.head + i) % QUEUE_LINES; }
char *Slot(Queue &q, int i) { return q.lines[SlotIndex(q, i)]; }

void Push(Queue &q, const char *line, bool cut) {
  std::unique_lock<std::mutex> hold(q.lock);
  q.changed.wait(hold, [&] { return q.count < QUEUE_LINES; });
  memcpy(Slot(q, q.count), line, INPUT_LINE_SIZE);
  q.cut[SlotIndex(q, q.count)] = cut;
  q.arrival[SlotIndex(q, q.count)] =
      input_arrivals.fetch_add(1, std::memory_order_relaxed) + 1;
  q.count++;
  q.changed.notify_all();
}

void End(Queue &q) {
  std::lock_guard<std::mutex> hold(q.lock);
  q.ended = true;
  q.ended_at = input_arrivals.fetch_add(1, std::memory_order_relaxed) + 1;
  q.changed.notify_all();
}

// Reads up to size bytes; 0 at the end of input or on an error other than
// EINTR and EAGAIN.
ssize_t ReadSome(int fd, char *buf, size_t size) {
  for (;;) {
    ssize_t n = read(fd, buf, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return 0;
      continue;
    }
    return 0;
  }
}

void ReaderMain(int fd) {
  Queue &q = *queue;
  LineSplitter split;
  char buf[4096];
  for (;;) {
    ssize_t n = ReadSome(fd, buf, sizeof buf);
    if (n <= 0) break;
    size_t at = 0;
    while (at < size_t(n)) {
      bool done;
      at += split.Feed(buf + at, size_t(n) - at, &done);
      if (done) Push(q, split.Line(), split.cut);
    }
  }
  if (split.Finish()) Push(q, split.Line(), false);
  End(q);
}

}  // namespace

void StartInputReader(int fd) {
  if (queue) return;
  queue = new Queue;
  struct stat st;
  queue->file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::thread(ReaderMain, fd).detach();
}

bool InputReaderStarted() { return queue != nullptr; }

void ReleaseEndedInputReader() {
  if (!queue) return;
  {
    std::lock_guard<std::mutex> hold(queue->lock);
    if (!queue->ended || queue->count > 0) return;
  }
  queue->older = released;
  released = queue;
  queue = nullptr;
}

bool NextInputLine(char *buf, bool *cut) {
  Queue &q = *queue;
  std::unique_lock<std::mutex> hold(q.lock);
  q.changed.wait(hold, [&] { return q.count > 0 || q.ended; });
  if (q.count == 0) return false;
  memcpy(buf, Slot(q, 0), INPUT_LINE_SIZE);
  if (cut) *cut = q.cut[SlotIndex(q, 0)];
  q.head = (q.head + 1) % QUEUE_LINES;
  q.count--;
  q.changed.notify_all();
  return true;
}

bool PeekInputLine(int i, char *buf, unsigned *arrival) {
  if (!queue) return false;
  Queue &q = *queue;
  std::lock_guard<std::mutex> hold(q.lock);
  if (i < 0 || i >= q.count) return false;
  memcpy(buf, Slot(q, i), INPUT_LINE_SIZE);
  if (arrival) *arrival = q.arrival[SlotIndex(q, i)];
  return true;
}

void DropInputLine(int i) {
  if (!queue) return;
  Queue &q = *queue;
  std::lock_guard<std::mutex> hold(q.lock);
  if (i < 0 || i >= q.count) return;
  // The lines before it move one slot back.
  for (int k = i; k > 0; k--) {
    memcpy(Slot(q, k), Slot(q, k - 1), INPUT_LINE_SIZE);
    q.arrival[SlotIndex(q, k)] = q.arrival[SlotIndex(q, k - 1)];
    q.cut[SlotIndex(q, k)] = q.cut[SlotIndex(q, k - 1)];
  }
  q.head = (q.head + 1) % QUEUE_LINES;
  q.count--;
  q.changed.notify_all();
}

bool InputEnded(unsigned *arrival) {
  if (!queue) return false;
  std::lock_guard<std::mutex> hold(queue->lock);
  if (arrival) *arrival = queue->ended_at;
  return queue->ended;
}

void WaitForArrival(unsigned seen) {
  if (!queue) return;
  Queue &q = *queue;
  std::unique_lock<std::mutex> hold(q.lock);
  q.changed.wait(hold, [&] {
    return input_arrivals.load(std::memory_order_relaxed) != seen;
  });
}

bool InputIsFile() { return queue && queue->file; }
