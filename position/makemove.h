// Make and unmake: the man operations, moves and null moves, and the keys
// a normal move leads to.
#pragma once

#include <array>
#include <cassert>

#include "position/board.h"
#include "position/types.h"

void AddPiece(int c1, int b1);
void MovePiece(int c1, int b1, int b2);
void RemovePiece(int c1, int b2);
// A quiet move of kind normal: no capture, no special rule.
inline bool Plain(int m) { return Captured(m) == 0 && Kind(m) == KIND_NORMAL; }
void DoMove(int m, int ply);
void UndoMove(int m, int ply);

// Castling rights that survive a move from or to each square. Rights
// stand only with their king and rook at home, so a move from or to one of
// these squares is a move of that king or rook or a capture of that rook.
inline constexpr std::array<int, 64> CASTLE_KEEP = [] {
  std::array<int, 64> t{};
  for (int &v : t) v = 15;
  t[E1] &= ~(CASTLE_WK | CASTLE_WQ);
  t[H1] &= ~CASTLE_WK;
  t[A1] &= ~CASTLE_WQ;
  t[E8] &= ~(CASTLE_BK | CASTLE_BQ);
  t[H8] &= ~CASTLE_BK;
  t[A8] &= ~CASTLE_BQ;
  return t;
}();

// hash_key and pawn_key after DoMove(m, ply) of the move m of kind normal
// (a capture or not), without making it.
inline U64 KeyAfterNormal(int m, int ply) {
  assert(Kind(m) == KIND_NORMAL);
  const int from = From(m), to = To(m), captured = Captured(m);
  const int mover = Mover(m);
  const int rights = pos.castle[ply] & CASTLE_KEEP[from] & CASTLE_KEEP[to];
  U64 key = pos.hash_key ^ zob_misc[pos.ep[ply]] ^ zob_misc[pos.castle[ply]] ^
            zob_misc[rights] ^ zob_piece[mover][from] ^ zob_piece[mover][to] ^
            zob_side;
  if (captured) key ^= zob_piece[captured][to];
  return key;
}
inline U64 PawnKeyAfterNormal(int m) {
  assert(Kind(m) == KIND_NORMAL);
  const int to = To(m), captured = Captured(m), mover = Mover(m);
  U64 key = pos.pawn_key;
  if (PieceKind(mover) == PAWN)
    key ^= zob_piece[mover][From(m)] ^ zob_piece[mover][to];
  if (PieceKind(captured) == PAWN) key ^= zob_piece[captured][to];
  return key;
}

void DoNull(int ply);
void UndoNull(int ply);
