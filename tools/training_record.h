// One training position of the network as it is stored: 32 bytes,
// little-endian, a shard file being a plain array of them.
//
//   bytes 0-7    occupancy, bit s for a man on square s (a1 = 0 ... h8 = 63)
//   bytes 8-23   a 4-bit code per occupied square, in increasing square
//                order, low nibble first: kind + 8 * colour (kind 0 pawn,
//                1 knight, 2 bishop, 3 rook, 4 queen, 5 king; colour 0
//                white, 1 black); unused nibbles 0
//   bytes 24-25  i16 score in centipawns from White's view
//   byte 26      result from White's view: 0 Black won, 1 draw, 2 White won
//   byte 27      side to move: 0 White, 1 Black
//   bytes 28-29  u16 ply of the game (0 at its first position)
//   bytes 30-31  reserved, 0
//
// The header needs only the Position's fields (no engine code to link), so
// that a trainer can read shards with it alone. On a little-endian machine
// the struct is the stored bytes: a shard can be read into an array of it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "position/board.h"

struct TrainingRecord {
  uint64_t occupancy;
  uint8_t codes[16];
  int16_t score;
  uint8_t result;
  uint8_t stm;
  uint16_t ply;
  uint16_t reserved;
};
static_assert(sizeof(TrainingRecord) == 32);
static_assert(offsetof(TrainingRecord, codes) == 8);
static_assert(offsetof(TrainingRecord, score) == 24);
static_assert(offsetof(TrainingRecord, result) == 26);
static_assert(offsetof(TrainingRecord, stm) == 27);
static_assert(offsetof(TrainingRecord, ply) == 28);

constexpr int RECORD_BYTES = 32;
// Record kinds and results.
constexpr int RECORD_PAWN = 0, RECORD_KNIGHT = 1, RECORD_BISHOP = 2,
              RECORD_ROOK = 3, RECORD_QUEEN = 4, RECORD_KING = 5;
constexpr int RECORD_BLACK_WON = 0, RECORD_DRAW = 1, RECORD_WHITE_WON = 2;

// The record code of an engine piece code (position/types.h), -1 for none.
constexpr int RecordCode(int piece) {
  constexpr int kinds[8] = {-1, RECORD_PAWN,   RECORD_KING, RECORD_KNIGHT,
                            -1, RECORD_BISHOP, RECORD_ROOK, RECORD_QUEEN};
  const int kind = kinds[piece & 7];
  return kind < 0 ? -1 : kind + (piece & 8);
}

// The men of pos with its side to move, and the given score (White's
// view, within the i16 range), result (RECORD_*) and ply.
inline TrainingRecord PackRecord(const Position &pos, int white_score,
                                 int result, int ply) {
  TrainingRecord r{};
  int n = 0;
  for (int sq = 0; sq < 64; sq++) {
    const int code = RecordCode(pos.board[sq]);
    if (code < 0) continue;
    r.occupancy |= uint64_t(1) << sq;
    if (n < 32) r.codes[n / 2] |= uint8_t(code << (4 * (n & 1)));
    n++;
  }
  r.score = int16_t(white_score);
  r.result = uint8_t(result);
  r.stm = pos.stm == BLACK ? 1 : 0;
  r.ply = uint16_t(ply);
  return r;
}

// The record in its stored form, and back: the same bytes as the struct
// on a little-endian machine, any machine's order made so elsewhere.
inline void RecordToBytes(const TrainingRecord &r, uint8_t *out) {
  for (int i = 0; i < 8; i++) out[i] = uint8_t(r.occupancy >> (8 * i));
  std::memcpy(out + 8, r.codes, 16);
  const uint16_t score = uint16_t(r.score);
  out[24] = uint8_t(score);
  out[25] = uint8_t(score >> 8);
  out[26] = r.result;
  out[27] = r.stm;
  out[28] = uint8_t(r.ply);
  out[29] = uint8_t(r.ply >> 8);
  out[30] = uint8_t(r.reserved);
  out[31] = uint8_t(r.reserved >> 8);
}

inline TrainingRecord RecordFromBytes(const uint8_t *in) {
  TrainingRecord r{};
  for (int i = 0; i < 8; i++) r.occupancy |= uint64_t(in[i]) << (8 * i);
  std::memcpy(r.codes, in + 8, 16);
  r.score = int16_t(uint16_t(in[24] | in[25] << 8));
  r.result = in[26];
  r.stm = in[27];
  r.ply = uint16_t(in[28] | in[29] << 8);
  r.reserved = uint16_t(in[30] | in[31] << 8);
  return r;
}

// One man of a record: its square, colour (0 white, 1 black) and kind
// (RECORD_PAWN ... RECORD_KING).
struct RecordMan {
  int square;
  int colour;
  int kind;
};

// The men of r in increasing square order into men (room for 32); their
// number.
inline int RecordMen(const TrainingRecord &r, RecordMan *men) {
  int n = 0;
  for (uint64_t set = r.occupancy; set && n < 32; set &= set - 1) {
    const int sq = std::countr_zero(set);
    const int code = (r.codes[n / 2] >> (4 * (n & 1))) & 15;
    men[n++] = {sq, code >> 3, code & 7};
  }
  return n;
}

// The position of r as FEN: its men and side to move, no castling or
// en passant, the fifty-move count 0 and the move number of its ply.
inline std::string RecordFen(const TrainingRecord &r) {
  char board[64];
  std::memset(board, 0, sizeof board);
  RecordMan men[32];
  const int n = RecordMen(r, men);
  for (int i = 0; i < n; i++) {
    const char letter = "pnbrqk??"[men[i].kind];
    board[men[i].square] = men[i].colour ? letter : char(letter - 'a' + 'A');
  }
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const char c = board[8 * rank + file];
      if (!c) {
        empty++;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  fen += r.stm ? " b - - 0 " : " w - - 0 ";
  fen += std::to_string(r.ply / 2 + 1);
  return fen;
}
