// Make and unmake: the primitive man operations and the move and null-move
// operations built on them. Everything is updated incrementally.
#include <cassert>

#include "position/position.h"

void AddPiece(int c1, int b1) {
  assert(board[b1]==0);
  U64 bit = bit_mask[b1];
  bbd[c1] |= bit;
  bbd[c1 & 8] |= bit;
  hash_key ^= zob_piece[c1][b1];
  piece_count[c1] += 1;
  total_pieces += 1;
  material += piece_value_signed[c1];
  piece_count[c1 & 8] += piece_value[c1];
  board[b1] = c1;
  if (PieceKind(c1) == PAWN) {
    pawn_key ^= zob_piece[c1][b1];
  } else {
    piece_count[(c1 & 8) + PIECES_SLOT] += 1;
    if ((c1 & 5) == 5) bbd[DIAG] |= bit;
    if ((c1 & 6) == 6) bbd[STRAIGHT] |= bit;
  }
}

void RemovePiece(int c1, int b2) {
  assert((board[b2]==c1) && ((c1 & 7) != 2));
  U64 bit = bit_mask[b2];
  bbd[c1] &= ~bit;
  bbd[c1 & 8] &= ~bit;
  hash_key ^= zob_piece[c1][b2];
  piece_count[c1] -= 1;
  total_pieces -= 1;
  material -= piece_value_signed[c1];
  piece_count[c1 & 8] -= piece_value[c1];
  board[b2] = 0;
  if (PieceKind(c1) == PAWN) {
    pawn_key ^= zob_piece[c1][b2];
  } else {
    piece_count[(c1 & 8) + PIECES_SLOT] -= 1;
    if ((c1 & 5) == 5) bbd[DIAG] &= ~bit;
    if ((c1 & 6) == 6) bbd[STRAIGHT] &= ~bit;
  }
}

void MovePiece(int c1, int b1, int b2) {
  assert(board[b1]==c1 && board[b2]==0);
  U64 both = bit_mask[b1] | bit_mask[b2];
  bbd[c1] ^= both;
  bbd[c1 & 8] ^= both;
  U64 keys = zob_piece[c1][b1] ^ zob_piece[c1][b2];
  hash_key ^= keys;
  board[b1] = 0;
  board[b2] = c1;
  if (PieceKind(c1) == PAWN) {
    pawn_key ^= keys;
  } else {
    if ((c1 & 5) == 5) bbd[DIAG] ^= both;
    if ((c1 & 6) == 6) bbd[STRAIGHT] ^= both;
  }
}

namespace {

// Castling rights that survive a move from or to each square.
constexpr std::array<int, 64> CASTLE_KEEP = [] {
  std::array<int, 64> t{};
  for (int &v : t) v = 15;
  t[H1] &= ~CASTLE_WK;
  t[A1] &= ~CASTLE_WQ;
  t[H8] &= ~CASTLE_BK;
  t[A8] &= ~CASTLE_BQ;
  return t;
}();

inline bool TouchesCastling(int mover, int captured) {
  return (mover & 1) == 0 || PieceKind(captured) == ROOK;
}

}  // namespace

void DoMove(int m, int ply) {
  int from = From(m), to = To(m), captured = Captured(m), mover = Mover(m);
  int kind = Kind(m);
  int q = ply + 1;

  ep[q] = 0;
  hash_key ^= zob_misc[ep[ply]];
  castle[q] = castle[ply];
  fifty[q] = (captured != 0 || PieceKind(mover) == PAWN) ? 0 : fifty[ply] + 1;

  if (TouchesCastling(mover, captured)) {
    int rights = castle[ply];
    if (mover == WK) {
      rights &= ~(CASTLE_WK | CASTLE_WQ);
      king_sq[0] = to;
    } else if (mover == BK) {
      rights &= ~(CASTLE_BK | CASTLE_BQ);
      king_sq[1] = to;
    } else if (mover == WR || mover == BR) {
      rights &= CASTLE_KEEP[from];
    }
    if (captured == WR || captured == BR) rights &= CASTLE_KEEP[to];
    castle[q] = rights;
    hash_key ^= zob_misc[castle[ply]] ^ zob_misc[rights];
  }

  switch (kind) {
    case KIND_OO:
      MovePiece(mover + 4, from + 3, from + 1);
      fifty[q] = 0;
      break;
    case KIND_OOO:
      MovePiece(mover + 4, from - 4, from - 1);
      fifty[q] = 0;
      break;
    case KIND_EP:
      RemovePiece(captured, stm == WHITE ? to - 8 : to + 8);
      MovePiece(mover, from, to);
      stm ^= 8;
      hash_key ^= zob_side;
      return;
    case KIND_PROMO:
      RemovePiece(mover, from);
      mover = stm + Promo(m);
      AddPiece(mover, from);
      break;
    case KIND_PAWN2: {
      int e = stm == WHITE ? to - 8 : to + 8;
      U64 enemy = stm == WHITE ? bbd[BP] & pawn_att[WHITE][e]
                               : bbd[WP] & pawn_att[BLACK][e];
      if (enemy) {
        ep[q] = e;
        hash_key ^= zob_misc[e];
      }
      break;
    }
    default:
      break;
  }
  if (captured) RemovePiece(captured, to);
  MovePiece(mover, from, to);
  stm ^= 8;
  hash_key ^= zob_side;
}

void UndoMove(int m, int ply) {
  int from = From(m), to = To(m), captured = Captured(m), mover = Mover(m);
  int kind = Kind(m);
  int q = ply + 1;

  stm ^= 8;
  hash_key ^= zob_side ^ zob_misc[ep[q]] ^ zob_misc[ep[ply]];
  if (TouchesCastling(mover, captured)) {
    if (mover == WK) king_sq[0] = from;
    else if (mover == BK) king_sq[1] = from;
    hash_key ^= zob_misc[castle[q]] ^ zob_misc[castle[ply]];
  }

  switch (kind) {
    case KIND_OO:
      MovePiece(mover + 4, from + 1, from + 3);
      MovePiece(mover, to, from);
      return;
    case KIND_OOO:
      MovePiece(mover + 4, from - 1, from - 4);
      MovePiece(mover, to, from);
      return;
    case KIND_EP:
      AddPiece(captured, stm == WHITE ? to - 8 : to + 8);
      MovePiece(mover, to, from);
      return;
    case KIND_PROMO:
      RemovePiece(stm + Promo(m), to);
      AddPiece(mover, to);
      break;
    default:
      break;
  }
  MovePiece(mover, to, from);
  if (captured) AddPiece(captured, to);
}

void DoNull(int ply) {
  ep[ply + 1] = 0;
  castle[ply + 1] = castle[ply];
  fifty[ply + 1] = fifty[ply] + 1;
  stm ^= 8;
  hash_key ^= zob_side ^ zob_misc[ep[ply]];
}

void UndoNull(int ply) {
  stm ^= 8;
  hash_key ^= zob_side ^ zob_misc[ep[ply]];
}
