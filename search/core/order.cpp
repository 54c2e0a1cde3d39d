// Move ordering: the move stack, the per-ply records, history and killers,
// and the staged move picker.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "position/movegen.h"
#include "position/see.h"
#include "search/core/engine.h"
#include "search/core/order.h"
#include "search/core/node.h"


namespace {

// Promotion (bits 12-14) or capture (bits 16-19).
constexpr int TACTICAL_BITS = 0xF7000;

// Counters stop growing here, so the killer scores above history_max stay
// representable.
constexpr int HISTORY_LIMIT = 1 << 30;

// Overwrites the entry equal to move with the last one and shortens the
// list; true when it was found.
bool RemoveMove(s_move *first, s_move *&end, int move) {
  for (s_move *p = first; p < end; p++) {
    if (p->move == move) {
      *p = *--end;
      return true;
    }
  }
  return false;
}

// The most bubble passes BubblePasses runs at once.
constexpr int BUFFER_SIZE = 8;

// The result of k bubble passes toward first (k <= BUFFER_SIZE), in one
// sweep from the end: the entries go through a buffer of the k highest
// seen so far, which gives out its lowest to the place k further on when
// a higher or equal entry comes in. Of equal scores the buffer gives out
// the one it took first; what is left in it ends in front, highest first.
void BubblePasses(s_move *first, s_move *end, int k) {
  assert(k >= 1 && k <= BUFFER_SIZE);
  // A ring, lowest score at head, equal scores in the order taken.
  s_move buf[BUFFER_SIZE];
  constexpr int MASK = BUFFER_SIZE - 1;
  int head = 0;
  // Takes e in after those of the n entries from head that score no higher.
  auto take = [&](const s_move &e, int n) {
    for (; n > 0 && buf[(head + n - 1) & MASK].score > e.score; n--)
      buf[(head + n) & MASK] = buf[(head + n - 1) & MASK];
    buf[(head + n) & MASK] = e;
  };
  s_move *p = end;
  int n = 0;
  for (; n < k && p > first; n++) take(*--p, n);
  while (p > first) {
    const s_move e = *--p;
    if (e.score < buf[head].score) {
      p[k] = e;
      continue;
    }
    p[k] = buf[head];
    // Below all the others: e is the new lowest.
    if (k == 1 || e.score < buf[(head + 1) & MASK].score) {
      buf[head] = e;
      continue;
    }
    head = (head + 1) & MASK;
    take(e, k - 1);
  }
  for (int i = 0; i < n; i++) first[i] = buf[(head + n - 1 - i) & MASK];
}

}  // namespace

void SortMoves(s_move *first, s_move *end, int max_passes) {
  if (max_passes <= 0) {
    // The complete stable order, by insertion: the same result as bubbling
    // to the end, with fewer moves of the entries.
    for (s_move *p = first + 1; p < end; p++) {
      const s_move item = *p;
      s_move *q = p;
      for (; q > first && q[-1].score < item.score; q--) *q = q[-1];
      *q = item;
    }
    return;
  }
  // Up to BUFFER_SIZE passes in each sweep; after k passes the first k
  // entries are final.
  while (end - first >= 2) {
    const int k = std::min(max_passes, BUFFER_SIZE);
    BubblePasses(first, end, k);
    if (end - first <= k || max_passes == k) break;
    first += k;
    max_passes -= k;
  }
}

void MoveToFront(s_move *first, s_move *item) {
  if (item == first) return;
  s_move t = *item;
  std::memmove(first + 1, first, size_t(item - first) * sizeof(s_move));
  *first = t;
}

int NextStagedMove(Thread &thread, int ply) {
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  PlyInfo &p = worker.ply_info[ply];
  s_move *start = worker.ply_info[ply - 1].end;

  switch (p.stage) {
    case STAGE_START:
      if (p.in_check) {
        p.cur = start;
        for (s_move *it = start; it < p.end; it++) {
          int m = it->move;
          if (Captured(m) != 0 || m == p.killer2 || m == p.killer1)
            MoveToFront(start, it);
        }
        if (p.hash_move != 0) {
          for (s_move *it = start; it < p.end; it++) {
            if (it->move == p.hash_move) {
              MoveToFront(start, it);
              break;
            }
          }
        }
        p.stage = STAGE_REST;
        break;
      }
      if (p.hash_move != 0) {
        if (pos.board[From(p.hash_move)] == Mover(p.hash_move)) {
          p.end = start;
          p.stage = STAGE_CAPTURES;
          return p.hash_move;
        }
        p.hash_move = 0;
      }
      [[fallthrough]];

    case STAGE_CAPTURES:
      p.cur = start;
      p.end = GenCaptures(pos, start, ply);
      if ((p.hash_move & TACTICAL_BITS) && RemoveMove(p.cur, p.end, p.hash_move))
        p.hash_move = 0;
      for (s_move *it = p.cur; it < p.end; it++) {
        int m = it->move;
        int s = piece_value[Captured(m)] - piece_value[Mover(m)];
        it->score = s > 0 ? s : SEE(pos, m);
      }
      SortMoves(p.cur, p.end, 0);
      p.stage = STAGE_GOOD_CAPTURES;
      [[fallthrough]];

    case STAGE_GOOD_CAPTURES: {
      if (p.cur < p.end && p.cur->score >= 0) return (p.cur++)->move;
      p.end = GenNonCaptures(pos, p.end, ply);
      if (p.hash_move != 0 && RemoveMove(p.cur, p.end, p.hash_move))
        p.hash_move = 0;
      const int *hist = worker.history[pos.stm >> 3];
      int killers = 0;
      for (s_move *it = p.cur; it < p.end; it++) {
        int m = it->move;
        if (m == p.killer1) {
          it->score = worker.history_max + 2;
          killers++;
        } else if (m == p.killer2) {
          it->score = worker.history_max + 1;
          killers++;
        } else {
          it->score = hist[m & 4095];
        }
      }
      SortMoves(p.cur, p.end, 3 + killers);
      p.stage = STAGE_REST;
      break;
    }

    default:
      break;
  }

  if (p.cur < p.end) return (p.cur++)->move;
  return 0;
}

void UpdateHistory(Thread &thread, int move, int ply, int depth) {
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  if (move & TACTICAL_BITS) return;
  int &h = worker.history[pos.stm >> 3][move & 4095];
  int v = h + depth * depth / (ONE_PLY * ONE_PLY);
  if (v > HISTORY_LIMIT) v = HISTORY_LIMIT;
  h = v;
  if (v > worker.history_max) worker.history_max = v;
  PlyInfo &p = worker.ply_info[ply];
  if (move != p.killer1) {
    p.killer2 = p.killer1;
    p.killer1 = move;
  }
}

namespace {

void ClearKillers(Worker &worker) {
  for (int i = 0; i < 64; i++) {
    worker.ply_info[i].hash_move = 0;
    worker.ply_info[i].killer1 = 0;
    worker.ply_info[i].killer2 = 0;
  }
}

}  // namespace

void ClearHistory(Worker &worker) {
  std::memset(worker.history, 0, sizeof worker.history);
  worker.history_max = 0;
  ClearKillers(worker);
}

void AgeHistory(Worker &worker) {
  for (auto &side : worker.history)
    for (int &h : side) h = int(unsigned(h) >> 8);
  worker.history_max = int(unsigned(worker.history_max) >> 8);
  ClearKillers(worker);
}
