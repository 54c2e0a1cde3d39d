// The position: bitboards, keys and counters, the per-ply state and the
// pin cache, one per thread (pos), and the Zobrist keys.
#pragma once

#include <array>

#include "position/types.h"

// Besides the count of each piece code, Position::piece_count holds in slot
// WHITE and BLACK (0, 8) that side's material, and in slot side +
// PIECES_SLOT (4, 12) the number of its men other than pawns and the king
// (AddPiece counts the king too; RebuildPosition takes it off).
constexpr int PIECES_SLOT = 4;

// The castling geometry of a game, fixed at set-up. Per right (index 0..3
// for CASTLE_WK, CASTLE_WQ, CASTLE_BK, CASTLE_BQ): the start squares of its
// king and rook, the squares that must be empty (between each man and its
// target, the targets included, the two men excepted), the squares the
// king crosses or lands on (its own excepted), and the squares from which
// an enemy rook or queen would see the king's target once the rook leaves.
// keep[sq]: the rights that survive a move from or to sq.
struct Castling {
  int king[4];
  int rook[4];
  U64 empty[4];
  U64 safe[4];
  U64 behind_rook[4];
  int keep[64];
  // The FEN gave the rights as rook files (HAha) rather than KQkq.
  bool files;
};

// The geometry of the given king and rook squares per right.
constexpr Castling CastlingOf(const int (&king)[4], const int (&rook)[4]) {
  Castling c{};
  for (int &v : c.keep) v = 15;
  auto span = [](int a, int b) {
    U64 set = 0;
    for (int s = a < b ? a : b; s <= (a < b ? b : a); s++) set |= U64(1) << s;
    return set;
  };
  for (int i = 0; i < 4; i++) {
    const int k = king[i], r = rook[i];
    const int base = i < 2 ? 0 : 56;
    const bool short_side = (i & 1) == 0;
    const int king_to = base + (short_side ? 6 : 2);
    const int rook_to = base + (short_side ? 5 : 3);
    c.king[i] = k;
    c.rook[i] = r;
    const U64 men = (U64(1) << k) | (U64(1) << r);
    c.empty[i] = (span(k, king_to) | span(r, rook_to)) & ~men;
    c.safe[i] = span(k, king_to) & ~(U64(1) << k);
    // The rook stands between these squares and the king's target.
    c.behind_rook[i] = 0;
    if (r < king_to)
      c.behind_rook[i] = span(base, r) & ~(U64(1) << r);
    else if (r > king_to)
      c.behind_rook[i] = span(r, base + 7) & ~(U64(1) << r);
    c.keep[k] &= ~(1 << i);
    c.keep[r] &= ~(1 << i);
  }
  c.files = false;
  return c;
}

inline constexpr int STANDARD_CASTLE_KING[4] = {E1, E1, E8, E8};
inline constexpr int STANDARD_CASTLE_ROOK[4] = {H1, A1, H8, A8};
inline constexpr Castling STANDARD_CASTLING =
    CastlingOf(STANDARD_CASTLE_KING, STANDARD_CASTLE_ROOK);

// A position with its per-ply state and pin cache: each search thread has
// its own (pos), and a helper starts from a copy of the main thread's.
struct Position {
  // Piece values by code, signed by colour; rescaled by the search set-up.
  int piece_value_signed[16] = {0, 100,  0, 300,  0, 300,  500,  900,
                                0, -100, 0, -300, 0, -300, -500, -900};
  // The fields that make and unmake update together stand apart: side by
  // side the compiler pairs their updates in vector registers, which costs
  // more than it saves.
  int board[64] = {};
  U64 hash_key = 0;
  U64 bbd[16] = {};
  U64 pawn_key = 0;
  int stm = WHITE;
  int total_pieces = 0;
  int king_sq[2] = {};
  int piece_count[16] = {};
  int material = 0;
  // Per-ply irreversible state.
  int castle[MAX_PLY] = {};
  int ep[MAX_PLY] = {};
  int fifty[MAX_PLY] = {};
  // hash_key of the position at each search ply, for the repetition rule:
  // the search and DoMoveCheckDraw write it, Repetition reads it.
  U64 ply_key[MAX_PLY] = {};
  // The move make made to reach each ply, 0 for a null move: an
  // evaluation that follows the men move by move walks back along them
  // (with the keys they undo) to a ply it knows.
  int ply_move[MAX_PLY] = {};
  // Pin cache of ComputePins, valid while pin_key is hash_key.
  U64 pin_line[64] = {};
  U64 pin_key = 0;
  U64 pin_set = 0;
  // The castling geometry, set with the position.
  Castling castling = STANDARD_CASTLING;
  // Chess960 notation: castling written as the king taking its rook, FEN
  // rights in the form given.
  bool chess960 = false;
};

// The start square of the rook of castling move m.
inline int CastlingRook(const Position &pos, int m) {
  return pos.castling.rook[((Mover(m) & 8) >> 2) + (Kind(m) == KIND_OOO)];
}

// Material of side minus the other side's.
inline int Balance(const Position &pos, int side) {
  return pos.piece_count[side] - pos.piece_count[side ^ 8];
}
// Men of side other than pawns and the king.
inline int Pieces(const Position &pos, int side) {
  return pos.piece_count[side + PIECES_SLOT];
}

// Zobrist keys.
// zob_piece[code][square], a fixed table built at compile time.
extern const std::array<std::array<U64, 64>, 16> zob_piece;
// zob_misc[castle] and zob_misc[ep square] (index 0: no key); both are
// zob_piece[0][1..47], and zob_side is zob_piece[0][48].
extern const std::array<U64, 48> zob_misc;
extern const U64 zob_side;
