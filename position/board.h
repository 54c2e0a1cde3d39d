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
  // Pin cache of ComputePins, valid while pin_key is hash_key.
  U64 pin_line[64] = {};
  U64 pin_key = 0;
  U64 pin_set = 0;
};

// The calling thread's position.
extern constinit thread_local Position pos;

// Material of side minus the other side's.
inline int Balance(int side) {
  return pos.piece_count[side] - pos.piece_count[side ^ 8];
}
// Men of side other than pawns and the king.
inline int Pieces(int side) { return pos.piece_count[side + PIECES_SLOT]; }

// Zobrist keys.
// zob_piece[code][square], a fixed table built at compile time.
extern const std::array<std::array<U64, 64>, 16> zob_piece;
// zob_misc[castle] and zob_misc[ep square] (index 0: no key); both are
// zob_piece[0][1..47], and zob_side is zob_piece[0][48].
extern const std::array<U64, 48> zob_misc;
extern const U64 zob_side;
