// Position checker: recomputes every derived field from the board and
// reports the first one that disagrees. Used by tests and fuzzers only.
#include <cstdio>

#include "position/attacks.h"
#include "position/check.h"

namespace {

std::string Mismatch(const char *what, U64 have, U64 want) {
  char text[128];
  std::snprintf(text, sizeof text, "%s is %016llx, expected %016llx", what,
                static_cast<unsigned long long>(have),
                static_cast<unsigned long long>(want));
  return text;
}

}  // namespace

std::string CheckPosition(const Position &pos, int ply) {
  if (ply < 0 || ply >= MAX_PLY) return "ply out of range";
  if (pos.stm != WHITE && pos.stm != BLACK) return Mismatch("stm", U64(pos.stm), 0);

  U64 want_bbd[16] = {};
  U64 key = 0, pkey = 0;
  int count[16] = {};
  int men = 0, mat = 0;
  int kings[2] = {-1, -1};
  for (int sq = 0; sq < 64; sq++) {
    int c = pos.board[sq];
    if (c == 0) continue;
    if (c < 0 || c > 15 || c == 4 || c == 8 || c == 12)
      return Mismatch("board code", U64(c), U64(sq));
    U64 bit = bit_mask[sq];
    want_bbd[c] |= bit;
    want_bbd[c & 8] |= bit;
    if ((c & 5) == 5) want_bbd[DIAG] |= bit;
    if ((c & 6) == 6) want_bbd[STRAIGHT] |= bit;
    key ^= zob_piece[c][sq];
    count[c]++;
    count[c & 8] += piece_value[c];
    if (PieceKind(c) == PAWN) pkey ^= zob_piece[c][sq];
    else if (PieceKind(c) != KING) count[(c & 8) + 4]++;
    if (PieceKind(c) == KING) {
      if (kings[c >> 3] >= 0) return Mismatch("second king on", U64(sq), 0);
      kings[c >> 3] = sq;
    }
    men++;
    mat += pos.piece_value_signed[c];
  }
  if (pos.castle[ply] < 0 || pos.castle[ply] > 15)
    return Mismatch("castle", U64(pos.castle[ply]), 0);
  int e = pos.ep[ply];
  if (e != 0 && !((e >= A3 && e <= H3) || (e >= A6 && e <= H6)))
    return Mismatch("ep", U64(e), 0);
  key ^= zob_misc[pos.castle[ply]] ^ zob_misc[e];
  if (pos.stm == BLACK) key ^= zob_side;

  char name[16];
  for (int c = 0; c < 16; c++)
    if (pos.bbd[c] != want_bbd[c]) {
      std::snprintf(name, sizeof name, "bbd[%d]", c);
      return Mismatch(name, pos.bbd[c], want_bbd[c]);
    }
  for (int side = 0; side < 2; side++) {
    if (kings[side] < 0) return side ? "no black king" : "no white king";
    if (pos.king_sq[side] != kings[side]) {
      std::snprintf(name, sizeof name, "king_sq[%d]", side);
      return Mismatch(name, U64(pos.king_sq[side]), U64(kings[side]));
    }
  }
  for (int c = 0; c < 16; c++)
    if (pos.piece_count[c] != count[c]) {
      std::snprintf(name, sizeof name, "piece_count[%d]", c);
      return Mismatch(name, U64(pos.piece_count[c]), U64(count[c]));
    }
  if (pos.total_pieces != men) return Mismatch("total_pieces", U64(pos.total_pieces), U64(men));
  if (pos.material != mat)
    return Mismatch("material", U64(int64_t(pos.material)), U64(int64_t(mat)));
  if (pos.pawn_key != pkey) return Mismatch("pawn_key", pos.pawn_key, pkey);
  if (pos.hash_key != key) return Mismatch("hash_key", pos.hash_key, key);

  const int rights = pos.castle[ply];
  for (int i = 0; i < 4; i++) {
    if (!(rights & (1 << i))) continue;
    const int king = i < 2 ? WK : BK;
    if (pos.board[pos.castling.king[i]] != king ||
        pos.board[pos.castling.rook[i]] != king + (ROOK - KING))
      return Mismatch("castling rights without their men", U64(rights), 0);
  }
  return "";
}
