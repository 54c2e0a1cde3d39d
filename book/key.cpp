// The board image in book coding and its key.
#include "book/book.h"
#include "position/board.h"

namespace {

// Book code of each engine piece kind (code & 7): pawn 1, knight 2,
// bishop 3, rook 4, queen 5, king 6.
constexpr unsigned char BOOK_CODE_OF_KIND[8] = {0, BOOK_PAWN,   BOOK_KING,
                                                BOOK_KNIGHT, 0,
                                                BOOK_BISHOP, BOOK_ROOK,
                                                BOOK_QUEEN};

}  // namespace

void BookImage(const Position &pos, unsigned char *image) {
  for (int sq = 0; sq < 64; sq++) {
    int code = pos.board[sq];
    image[sq] = code ? (code & 8) | BOOK_CODE_OF_KIND[code & 7] : 0;
  }
  // A rook that may still castle has a code of its own.
  int rights = pos.castle[0];
  if (pos.board[A1] == WR && (rights & CASTLE_WQ)) image[A1] = BOOK_CASTLE_ROOK;
  if (pos.board[H1] == WR && (rights & CASTLE_WK)) image[H1] = BOOK_CASTLE_ROOK;
  if (pos.board[A8] == BR && (rights & CASTLE_BQ))
    image[A8] = BLACK | BOOK_CASTLE_ROOK;
  if (pos.board[H8] == BR && (rights & CASTLE_BK))
    image[H8] = BLACK | BOOK_CASTLE_ROOK;
  image[64] = static_cast<unsigned char>(pos.stm);
  image[65] = static_cast<unsigned char>(pos.ep[0]);
}

U64 BookKey(const unsigned char *image) {
  U64 key = 0;
  for (int sq = 0; sq < 64; sq++) {
    int code = image[sq];
    // Codes above 15 are not men; they have no key.
    if (code != 0 && code < 16) key ^= zob_piece[code][sq];
  }
  if (image[64] != 0) key ^= zob_piece[8][0];
  int e = image[65];
  if (e >= 16 && e <= 47) key ^= zob_piece[0][e];
  return key;
}
