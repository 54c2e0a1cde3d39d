// Make and unmake: the man operations, moves and null moves, and the keys
// a normal move leads to.
#pragma once

#include <array>
#include <cassert>

#include "position/board.h"
#include "position/types.h"

void AddPiece(Position &pos, int c1, int b1);
void MovePiece(Position &pos, int c1, int b1, int b2);
void RemovePiece(Position &pos, int c1, int b2);
// A quiet move of kind normal: no capture, no special rule.
inline bool Plain(int m) { return Captured(m) == 0 && Kind(m) == KIND_NORMAL; }
void DoMove(Position &pos, int m, int ply);
void UndoMove(Position &pos, int m, int ply);

// The men a move changes, for an evaluation that follows them move by
// move: each with its piece code and its squares before and after, off
// the board (NO_SQUARE) for a man that appears or is taken. At most three:
// the mover, a man it takes, and the promoted man or the castling rook.
constexpr int NO_SQUARE = 64;
struct MovedMen {
  struct Man {
    int piece, from, to;
  };
  Man men[3];
  int count = 0;
  void Add(int piece, int from, int to) { men[count++] = {piece, from, to}; }
};
// The men move m of pos changes.
MovedMen MenMoved(const Position &pos, int m);
// DoMove and UndoMove that also tell which men they moved; unmake moves
// them back, from each man's to-square to its from-square.
inline void DoMove(Position &pos, int m, int ply, MovedMen &moved) {
  moved = MenMoved(pos, m);
  DoMove(pos, m, ply);
}
inline void UndoMove(Position &pos, int m, int ply, MovedMen &moved) {
  UndoMove(pos, m, ply);
  moved = MenMoved(pos, m);
  for (int i = 0; i < moved.count; i++) {
    MovedMen::Man &man = moved.men[i];
    const int from = man.from;
    man.from = man.to;
    man.to = from;
  }
}

// hash_key and pawn_key after DoMove(m, ply) of the move m of kind normal
// (a capture or not), without making it.
inline U64 KeyAfterNormal(const Position &pos, int m, int ply) {
  assert(Kind(m) == KIND_NORMAL);
  const int from = From(m), to = To(m), captured = Captured(m);
  const int mover = Mover(m);
  const int rights = pos.castle[ply] & pos.castling.keep[from] & pos.castling.keep[to];
  U64 key = pos.hash_key ^ zob_misc[pos.ep[ply]] ^ zob_misc[pos.castle[ply]] ^
            zob_misc[rights] ^ zob_piece[mover][from] ^ zob_piece[mover][to] ^
            zob_side;
  if (captured) key ^= zob_piece[captured][to];
  return key;
}
inline U64 PawnKeyAfterNormal(const Position &pos, int m) {
  assert(Kind(m) == KIND_NORMAL);
  const int to = To(m), captured = Captured(m), mover = Mover(m);
  U64 key = pos.pawn_key;
  if (PieceKind(mover) == PAWN)
    key ^= zob_piece[mover][From(m)] ^ zob_piece[mover][to];
  if (PieceKind(captured) == PAWN) key ^= zob_piece[captured][to];
  return key;
}

void DoNull(Position &pos, int ply);
void UndoNull(Position &pos, int ply);
