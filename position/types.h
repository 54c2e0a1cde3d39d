// The basic types of the rules: colours, pieces, squares and square sets,
// the move word and its text, the move-list and game-history entries.
#pragma once

#include <cstdint>

using U64 = uint64_t;

// Colours; stm ^ 8 is the opponent, colour >> 3 indexes two-element arrays.
constexpr int WHITE = 0;
constexpr int BLACK = 8;

// Piece codes: bit 3 colour, bits 0-2 kind.
constexpr int WP = 1, WK = 2, WN = 3, WB = 5, WR = 6, WQ = 7;
constexpr int BP = 9, BK = 10, BN = 11, BB = 13, BR = 14, BQ = 15;
// Piece kinds, the same for both colours: colour + kind is the piece code.
constexpr int PAWN = 1, KING = 2, KNIGHT = 3, BISHOP = 5, ROOK = 6, QUEEN = 7;
constexpr int PieceKind(int piece) { return piece & 7; }
// bbd indexes that hold no man: all bishops and queens, all rooks and queens.
constexpr int DIAG = 4;
constexpr int STRAIGHT = 12;

// Squares: a1 = 0 ... h8 = 63.
enum Square : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8
};
constexpr int File(int sq) { return sq & 7; }
constexpr int Rank(int sq) { return sq >> 3; }
// King steps from a to b.
constexpr int Distance(int a, int b) {
  int df = File(a) > File(b) ? File(a) - File(b) : File(b) - File(a);
  int dr = Rank(a) > Rank(b) ? Rank(a) - Rank(b) : Rank(b) - Rank(a);
  return df > dr ? df : dr;
}

// Square sets: the a-file (shift left by f for file f), the h-file, ranks
// 1, 2, 7 and 8, and the dark squares.
constexpr uint64_t FILE_A = 0x0101010101010101ULL;
constexpr uint64_t FILE_H = FILE_A << 7;
constexpr uint64_t RANK_1 = 0xFFULL, RANK_2 = RANK_1 << 8;
constexpr uint64_t RANK_7 = RANK_1 << 48, RANK_8 = RANK_1 << 56;
constexpr uint64_t DARK_SQUARES = 0xAA55AA55AA55AA55ULL;

// The squares that pawns of colour on set attack towards the a-file,
// towards the h-file, and both.
constexpr uint64_t PawnAttacksWest(uint64_t set, int colour) {
  return colour == WHITE ? (set & ~FILE_A) << 7 : (set & ~FILE_A) >> 9;
}
constexpr uint64_t PawnAttacksEast(uint64_t set, int colour) {
  return colour == WHITE ? (set & ~FILE_H) << 9 : (set & ~FILE_H) >> 7;
}
constexpr uint64_t PawnAttacksOf(uint64_t set, int colour) {
  return PawnAttacksWest(set, colour) | PawnAttacksEast(set, colour);
}

// Square text "e4": writes two characters at p and returns p + 2.
constexpr char *PutSquare(char *p, int sq) {
  *p++ = static_cast<char>('a' + File(sq));
  *p++ = static_cast<char>('1' + Rank(sq));
  return p;
}

constexpr int MAX_PLY = 66;

constexpr int CASTLE_WK = 1, CASTLE_WQ = 2, CASTLE_BK = 4, CASTLE_BQ = 8;

// Move kinds (bits 24-26 of the move word).
constexpr int KIND_NORMAL = 0, KIND_OO = 1, KIND_OOO = 2, KIND_EP = 3,
              KIND_PROMO = 4, KIND_PAWN2 = 5;

// Root flags of the move word.
constexpr int root_mv_check = 1 << 28;
constexpr int root_mv_mate = 1 << 29;
constexpr int root_mv_draw = 1 << 30;
// The bits that describe a move completely.
constexpr int MOVE_MASK = (1 << 27) - 1;

// Move word fields.
constexpr int From(int m) { return m & 63; }
constexpr int To(int m) { return (m >> 6) & 63; }
constexpr int Promo(int m) { return (m >> 12) & 7; }
constexpr int Captured(int m) { return (m >> 16) & 15; }
constexpr int Mover(int m) { return (m >> 20) & 15; }
constexpr int Kind(int m) { return (m >> 24) & 7; }
constexpr int MoveWord(int from, int to, int promo, int captured, int piece,
                       int kind) {
  return from | (to << 6) | (promo << 12) | (captured << 16) | (piece << 20) |
         (kind << 24);
}

// Coordinate text of m into text (7 bytes are enough): "e2e4", "e7e8q",
// castling as the king's move. Returns text.
constexpr char *CoordText(char *text, int m) {
  char *p = PutSquare(PutSquare(text, From(m)), To(m));
  if (Promo(m)) *p++ = " pkn brq"[Promo(m)];
  *p = 0;
  return text;
}

// Move-list entry: generators fill move, move ordering owns score.
struct s_move {
  int move;
  int score;
};

// One game-history entry: the position after i half-moves and the move
// played from it.
struct s_hist {
  U64 key;
  int ep;
  int fifty;
  int castle;
  int move;
};

constexpr const char *START_FEN =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Piece values by code.
extern const int piece_value[16];
// Score of a drawn position.
constexpr int draw_score = 0;
