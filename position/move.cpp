// Make and unmake: the primitive man operations and the move and null-move
// operations built on them. Everything is updated incrementally.
#include <cassert>

#include "position/position.h"

namespace {

// Per piece code: all ones where the man belongs to the pawn key, to the
// bishop-and-queen set, to the rook-and-queen set; 1 for men other than
// pawns. The man operations mask with these instead of branching.
constexpr std::array<U64, 16> IN_PAWN_KEY = [] {
  std::array<U64, 16> t{};
  t[WP] = t[BP] = ~U64(0);
  return t;
}();
constexpr std::array<U64, 16> IN_DIAG = [] {
  std::array<U64, 16> t{};
  for (int c = 0; c < 16; c++) t[c] = (c & 5) == 5 ? ~U64(0) : 0;
  return t;
}();
constexpr std::array<U64, 16> IN_STRAIGHT = [] {
  std::array<U64, 16> t{};
  for (int c = 0; c < 16; c++) t[c] = (c & 6) == 6 ? ~U64(0) : 0;
  return t;
}();
constexpr std::array<int, 16> NOT_PAWN = [] {
  std::array<int, 16> t{};
  for (int c = 0; c < 16; c++) t[c] = PieceKind(c) != PAWN;
  return t;
}();

}  // namespace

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
  pawn_key ^= zob_piece[c1][b1] & IN_PAWN_KEY[c1];
  piece_count[(c1 & 8) + PIECES_SLOT] += NOT_PAWN[c1];
  bbd[DIAG] |= bit & IN_DIAG[c1];
  bbd[STRAIGHT] |= bit & IN_STRAIGHT[c1];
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
  pawn_key ^= zob_piece[c1][b2] & IN_PAWN_KEY[c1];
  piece_count[(c1 & 8) + PIECES_SLOT] -= NOT_PAWN[c1];
  bbd[DIAG] &= ~(bit & IN_DIAG[c1]);
  bbd[STRAIGHT] &= ~(bit & IN_STRAIGHT[c1]);
}

namespace {

inline void Move(int c1, int b1, int b2) {
  assert(board[b1]==c1 && board[b2]==0);
  U64 both = bit_mask[b1] | bit_mask[b2];
  bbd[c1] ^= both;
  bbd[c1 & 8] ^= both;
  U64 keys = zob_piece[c1][b1] ^ zob_piece[c1][b2];
  hash_key ^= keys;
  board[b1] = 0;
  board[b2] = c1;
  pawn_key ^= keys & IN_PAWN_KEY[c1];
  bbd[DIAG] ^= both & IN_DIAG[c1];
  bbd[STRAIGHT] ^= both & IN_STRAIGHT[c1];
}

}  // namespace

void MovePiece(int c1, int b1, int b2) { Move(c1, b1, b2); }

namespace {

// Make of every move but a quiet one of kind normal: captures, castling,
// en passant, promotions and double steps. Out of line, so the quiet
// make needs no saved registers.
[[gnu::noinline]] void DoMoveRest(int m, int q) {
  int from = From(m), to = To(m), captured = Captured(m), mover = Mover(m);
  switch (Kind(m)) {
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
}

// Unmake of the same moves, with stm already back.
[[gnu::noinline]] void UndoMoveRest(int m) {
  int from = From(m), to = To(m), captured = Captured(m), mover = Mover(m);
  switch (Kind(m)) {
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

}  // namespace

void DoMove(int m, int ply) {
  int from = From(m), to = To(m), captured = Captured(m), mover = Mover(m);
  int q = ply + 1;

  ep[q] = 0;
  const int keep_fifty = (captured == 0) & (PieceKind(mover) != PAWN);
  fifty[q] = keep_fifty ? fifty[ply] + 1 : 0;
  if (PieceKind(mover) == KING) king_sq[mover >> 3] = to;
  const int rights = castle[ply] & CASTLE_KEEP[from] & CASTLE_KEEP[to];
  castle[q] = rights;
  hash_key ^= zob_misc[ep[ply]] ^ zob_misc[castle[ply]] ^ zob_misc[rights];

  if (Plain(m)) Move(mover, from, to);
  else DoMoveRest(m, q);
  stm ^= 8;
  hash_key ^= zob_side;
}

void UndoMove(int m, int ply) {
  int from = From(m), to = To(m), mover = Mover(m);
  int q = ply + 1;

  stm ^= 8;
  hash_key ^= zob_side ^ zob_misc[ep[q]] ^ zob_misc[ep[ply]] ^
              zob_misc[castle[q]] ^ zob_misc[castle[ply]];
  if (PieceKind(mover) == KING) king_sq[mover >> 3] = from;

  if (Plain(m)) Move(mover, to, from);
  else UndoMoveRest(m);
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
