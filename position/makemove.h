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
