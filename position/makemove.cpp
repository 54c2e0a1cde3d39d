// Make and unmake: the primitive man operations and the move and null-move
// operations built on them. Everything is updated incrementally.
#include <cassert>

#include "position/attacks.h"
#include "position/makemove.h"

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

void AddPiece(Position &pos, int c1, int b1) {
  assert(pos.board[b1]==0);
  U64 bit = bit_mask[b1];
  pos.bbd[c1] |= bit;
  pos.bbd[c1 & 8] |= bit;
  pos.hash_key ^= zob_piece[c1][b1];
  pos.piece_count[c1] += 1;
  pos.total_pieces += 1;
  pos.material += pos.piece_value_signed[c1];
  pos.piece_count[c1 & 8] += piece_value[c1];
  pos.board[b1] = c1;
  pos.pawn_key ^= zob_piece[c1][b1] & IN_PAWN_KEY[c1];
  pos.piece_count[(c1 & 8) + PIECES_SLOT] += NOT_PAWN[c1];
  pos.bbd[DIAG] |= bit & IN_DIAG[c1];
  pos.bbd[STRAIGHT] |= bit & IN_STRAIGHT[c1];
}

void RemovePiece(Position &pos, int c1, int b2) {
  assert((pos.board[b2]==c1) && ((c1 & 7) != 2));
  U64 bit = bit_mask[b2];
  pos.bbd[c1] &= ~bit;
  pos.bbd[c1 & 8] &= ~bit;
  pos.hash_key ^= zob_piece[c1][b2];
  pos.piece_count[c1] -= 1;
  pos.total_pieces -= 1;
  pos.material -= pos.piece_value_signed[c1];
  pos.piece_count[c1 & 8] -= piece_value[c1];
  pos.board[b2] = 0;
  pos.pawn_key ^= zob_piece[c1][b2] & IN_PAWN_KEY[c1];
  pos.piece_count[(c1 & 8) + PIECES_SLOT] -= NOT_PAWN[c1];
  pos.bbd[DIAG] &= ~(bit & IN_DIAG[c1]);
  pos.bbd[STRAIGHT] &= ~(bit & IN_STRAIGHT[c1]);
}

namespace {

inline void Move(Position &pos, int c1, int b1, int b2) {
  assert(pos.board[b1]==c1 && pos.board[b2]==0);
  U64 both = bit_mask[b1] | bit_mask[b2];
  pos.bbd[c1] ^= both;
  pos.bbd[c1 & 8] ^= both;
  U64 keys = zob_piece[c1][b1] ^ zob_piece[c1][b2];
  pos.hash_key ^= keys;
  pos.board[b1] = 0;
  pos.board[b2] = c1;
  pos.pawn_key ^= keys & IN_PAWN_KEY[c1];
  pos.bbd[DIAG] ^= both & IN_DIAG[c1];
  pos.bbd[STRAIGHT] ^= both & IN_STRAIGHT[c1];
}

}  // namespace

void MovePiece(Position &pos, int c1, int b1, int b2) { Move(pos, c1, b1, b2); }

namespace {

// The king from kf to kt and the rook from rf to rt at once: in Chess960
// a man may land where the other stood, or stay where it is.
void CastleMen(Position &pos, int king, int kf, int kt, int rf, int rt) {
  const int rook = king + (ROOK - KING);
  assert(pos.board[kf] == king && pos.board[rf] == rook);
  const U64 kbits = bit_mask[kf] ^ bit_mask[kt];
  const U64 rbits = bit_mask[rf] ^ bit_mask[rt];
  pos.bbd[king] ^= kbits;
  pos.bbd[rook] ^= rbits;
  pos.bbd[king & 8] ^= kbits ^ rbits;
  pos.bbd[STRAIGHT] ^= rbits;
  pos.hash_key ^= zob_piece[king][kf] ^ zob_piece[king][kt] ^
                  zob_piece[rook][rf] ^ zob_piece[rook][rt];
  pos.board[kf] = 0;
  pos.board[rf] = 0;
  pos.board[kt] = king;
  pos.board[rt] = rook;
}

// The castling rook's target for castling move m.
inline int CastleRookTarget(int m) {
  return Kind(m) == KIND_OO ? To(m) - 1 : To(m) + 1;
}

// Make of every move but a quiet one of kind normal: captures, castling,
// en passant, promotions and double steps. Out of line, so the quiet
// make needs no saved registers.
[[gnu::noinline]] void DoMoveRest(Position &pos, int m, int q) {
  int from = From(m), to = To(m), captured = Captured(m), mover = Mover(m);
  switch (Kind(m)) {
    case KIND_OO:
    case KIND_OOO:
      CastleMen(pos, mover, from, to, CastlingRook(pos, m),
                CastleRookTarget(m));
      pos.fifty[q] = 0;
      return;
    case KIND_EP:
      RemovePiece(pos, captured, pos.stm == WHITE ? to - 8 : to + 8);
      MovePiece(pos, mover, from, to);
      return;
    case KIND_PROMO:
      RemovePiece(pos, mover, from);
      mover = pos.stm + Promo(m);
      AddPiece(pos, mover, from);
      break;
    case KIND_PAWN2: {
      int e = pos.stm == WHITE ? to - 8 : to + 8;
      U64 enemy = pos.stm == WHITE ? pos.bbd[BP] & pawn_att[WHITE][e]
                               : pos.bbd[WP] & pawn_att[BLACK][e];
      if (enemy) {
        pos.ep[q] = e;
        pos.hash_key ^= zob_misc[e];
      }
      break;
    }
    default:
      break;
  }
  if (captured) RemovePiece(pos, captured, to);
  MovePiece(pos, mover, from, to);
}

// Unmake of the same moves, with stm already back.
[[gnu::noinline]] void UndoMoveRest(Position &pos, int m) {
  int from = From(m), to = To(m), captured = Captured(m), mover = Mover(m);
  switch (Kind(m)) {
    case KIND_OO:
    case KIND_OOO:
      CastleMen(pos, mover, to, from, CastleRookTarget(m),
                CastlingRook(pos, m));
      return;
    case KIND_EP:
      AddPiece(pos, captured, pos.stm == WHITE ? to - 8 : to + 8);
      MovePiece(pos, mover, to, from);
      return;
    case KIND_PROMO:
      RemovePiece(pos, pos.stm + Promo(m), to);
      AddPiece(pos, mover, to);
      break;
    default:
      break;
  }
  MovePiece(pos, mover, to, from);
  if (captured) AddPiece(pos, captured, to);
}

}  // namespace

void DoMove(Position &pos, int m, int ply) {
  int from = From(m), to = To(m), captured = Captured(m), mover = Mover(m);
  int q = ply + 1;

  pos.ply_move[q] = m;
  pos.ep[q] = 0;
  const int keep_fifty = (captured == 0) & (PieceKind(mover) != PAWN);
  pos.fifty[q] = keep_fifty ? pos.fifty[ply] + 1 : 0;
  if (PieceKind(mover) == KING) pos.king_sq[mover >> 3] = to;
  const int rights = pos.castle[ply] & pos.castling.keep[from] & pos.castling.keep[to];
  pos.castle[q] = rights;
  pos.hash_key ^= zob_misc[pos.ep[ply]] ^ zob_misc[pos.castle[ply]] ^ zob_misc[rights];

  if (Plain(m))
    Move(pos, mover, from, to);
  else
    DoMoveRest(pos, m, q);
  pos.stm ^= 8;
  pos.hash_key ^= zob_side;
}

void UndoMove(Position &pos, int m, int ply) {
  int from = From(m), to = To(m), mover = Mover(m);
  int q = ply + 1;

  pos.stm ^= 8;
  pos.hash_key ^= zob_side ^ zob_misc[pos.ep[q]] ^ zob_misc[pos.ep[ply]] ^
              zob_misc[pos.castle[q]] ^ zob_misc[pos.castle[ply]];
  if (PieceKind(mover) == KING) pos.king_sq[mover >> 3] = from;

  if (Plain(m))
    Move(pos, mover, to, from);
  else
    UndoMoveRest(pos, m);
}

MovedMen MenMoved(const Position &pos, int m) {
  MovedMen moved;
  const int from = From(m), to = To(m), captured = Captured(m), mover = Mover(m);
  switch (Kind(m)) {
    case KIND_OO:
    case KIND_OOO:
      moved.Add(mover, from, to);
      moved.Add(mover + (ROOK - KING), CastlingRook(pos, m), CastleRookTarget(m));
      return moved;
    case KIND_EP:
      moved.Add(mover, from, to);
      moved.Add(captured, (mover & 8) == WHITE ? to - 8 : to + 8, NO_SQUARE);
      return moved;
    case KIND_PROMO:
      moved.Add(mover, from, NO_SQUARE);
      moved.Add((mover & 8) + Promo(m), NO_SQUARE, to);
      break;
    default:
      moved.Add(mover, from, to);
      break;
  }
  if (captured) moved.Add(captured, to, NO_SQUARE);
  return moved;
}

void DoNull(Position &pos, int ply) {
  pos.ply_move[ply + 1] = 0;
  pos.ep[ply + 1] = 0;
  pos.castle[ply + 1] = pos.castle[ply];
  pos.fifty[ply + 1] = pos.fifty[ply] + 1;
  pos.stm ^= 8;
  pos.hash_key ^= zob_side ^ zob_misc[pos.ep[ply]];
}

void UndoNull(Position &pos, int ply) {
  pos.stm ^= 8;
  pos.hash_key ^= zob_side ^ zob_misc[pos.ep[ply]];
}
