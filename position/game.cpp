// The game record: game moves and take-backs, the legal root list with its
// flags, and the draw rules shared with the search.
#include <cassert>

#include "position/position.h"

namespace {

bool CanMate(int colour) {
  const int *n = piece_count + colour;
  if (n[WP] || n[WQ] || n[WR]) return true;
  return n[WB] >= 2 || (n[WB] >= 1 && n[WN] >= 1);
}

// Whether the side to move, in check at ply, has a legal reply. Kept out of
// DoMoveCheckDraw so that its list takes stack only in this rare case.
[[gnu::noinline]] bool HasEvasion(int ply) {
  s_move replies[256];
  return GenEvasions(replies, ply) > replies;
}

// Legal moves of the side to move at ply, into list.
s_move *GenAllMoves(s_move *list, int ply, bool in_check) {
  if (in_check) return GenEvasions(list, ply);
  return GenNonCaptures(GenCaptures(list, ply), ply);
}

}  // namespace

namespace {

// Repetition of the position with key reached at ply after count
// reversible half-moves.
inline int Repeats(U64 key_now, int ply, int count, int found) {
  for (int d = 4; d <= count; d += 2) {
    int i = ply - d;
    U64 key;
    if (i >= 0) {
      key = ply_key[i];
    } else {
      int g = game_ply + i;
      if (g < 0) break;
      key = game_hist[g].key;
    }
    if (key == key_now) {
      if (found) return 1;
      found = 1;
    }
  }
  return 0;
}

}  // namespace

int Repetition(int ply, int found) {
  return Repeats(hash_key, ply, fifty[ply], found);
}

int MatingMaterial() {
  return (CanMate(WHITE) ? 1 : 0) | (CanMate(BLACK) ? 2 : 0);
}

namespace {

// Too few men left for either side to mate.
inline bool MaterialDraw() { return total_pieces <= 6 && MatingMaterial() == 0; }

}  // namespace

int DoMoveCheckDraw(int m, int ply) {
  DoMove(m, ply);
  int next = ply + 1;
  ply_key[next] = hash_key;
  if (fifty[next] > 3) {
    if (Repetition(next, next > 2 ? 1 : 0)) return 1;
    // The hundredth half-move draws unless it mates.
    if (fifty[next] > 99) return !InCheck() || HasEvasion(next) ? 1 : 0;
  }
  return MaterialDraw() ? 1 : 0;
}

bool PlainMoveNoDraw(int m, int ply) {
  assert(Plain(m));
  int next = ply + 1;
  // A pawn move starts the count again.
  int count = PieceKind(Mover(m)) == PAWN ? 0 : fifty[ply] + 1;
  if (count > 3) {
    if (count > 99) return false;
    if (Repeats(KeyAfterNormal(m, ply), next, count, next > 2 ? 1 : 0))
      return false;
  }
  // A plain move leaves the material as it is.
  return !MaterialDraw();
}

void GenRootMoves() {
  s_move *end = GenAllMoves(root_moves, 0, InCheck());
  root_count = int(end - root_moves);
  for (int i = 0; i < root_count; i++) {
    int m = root_moves[i].move;
    DoMove(m, 0);
    ply_key[1] = hash_key;
    s_move replies[256];
    bool check = InCheck();
    bool none = GenAllMoves(replies, 1, check) == replies;
    if (check) m |= root_mv_check;
    if (none) {
      m |= check ? root_mv_mate : root_mv_draw;
    } else if (fifty[1] >= 100 || Repetition(1, 0) || MatingMaterial() == 0) {
      m |= root_mv_draw;
    }
    root_moves[i].move = m;
    root_moves[i].score = 0;
    UndoMove(m, 0);
  }
}

int MakeMove(int move) {
  DoMove(move, 0);
  castle[0] = castle[1];
  ep[0] = ep[1];
  fifty[0] = fifty[1];
  game_hist.resize(size_t(game_ply) + 1);
  game_hist[game_ply].move = move;
  game_hist.push_back({hash_key, ep[0], fifty[0], castle[0], 0});
  game_ply++;
  if (stm == WHITE) move_number++;

  GenRootMoves();

  if (root_count == 0) {
    if (InCheck()) {
      assert(move & root_mv_mate);
      return stm == WHITE ? RESULT_WHITE_MATED : RESULT_BLACK_MATED;
    }
    assert(move & root_mv_draw);
    return RESULT_STALEMATE;
  }
  if (fifty[0] >= 100) {
    assert(move & root_mv_draw);
    return RESULT_FIFTY;
  }
  if (Repetition(0, 0)) {
    assert(move & root_mv_draw);
    return RESULT_REPETITION;
  }
  if (MatingMaterial() == 0) {
    assert(move & root_mv_draw);
    return RESULT_NO_MATERIAL;
  }
  return RESULT_NONE;
}

int TakeBackMoves(int count) {
  if (count < 0 || game_ply < count) return 0;
  for (int k = 0; k < count; k++) {
    game_ply--;
    castle[1] = castle[0];
    ep[1] = ep[0];
    fifty[1] = fifty[0];
    castle[0] = game_hist[game_ply].castle;
    ep[0] = game_hist[game_ply].ep;
    fifty[0] = game_hist[game_ply].fifty;
    UndoMove(game_hist[game_ply].move, 0);
    if (stm == BLACK) move_number--;
    GenRootMoves();
  }
  game_hist.resize(size_t(game_ply) + 1);
  return 1;
}

int TakeBack() { return TakeBackMoves(2); }

int TakeBackHalfMove() { return TakeBackMoves(1); }

void SaveGame(GameSnapshot &s) {
  for (int sq = 0; sq < 64; sq++) s.board[sq] = board[sq];
  s.stm = stm;
  s.castle = castle[0];
  s.ep = ep[0];
  s.fifty = fifty[0];
  s.move_number = move_number;
  s.computer_side = computer_side;
  s.game_ply = game_ply;
  s.hist = game_hist;
}

void RestoreGame(const GameSnapshot &s) {
  for (int sq = 0; sq < 64; sq++) board[sq] = s.board[sq];
  stm = s.stm;
  castle[0] = s.castle;
  ep[0] = s.ep;
  fifty[0] = s.fifty;
  move_number = s.move_number;
  computer_side = s.computer_side;
  game_ply = s.game_ply;
  game_hist = s.hist;
  RebuildPosition();
  GenRootMoves();
}
