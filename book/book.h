// The opening book: a constant table of positions keyed by a 64-bit key of
// a board image, each with weighted candidate moves, probed directly and
// colour-mirrored.
#pragma once

#include <array>
#include <cstdint>

#include "position/game.h"
#include "position/types.h"

// Board image: 0..63 book piece codes (a1 = 0), 64 side to move (0 or 8),
// 65 en-passant square of the game position (0 when none).
constexpr int BOOK_IMAGE_SIZE = 66;

// Book piece codes; black = white + 8, 0 = empty square.
constexpr int BOOK_PAWN = 1, BOOK_KNIGHT = 2, BOOK_BISHOP = 3, BOOK_ROOK = 4,
              BOOK_QUEEN = 5, BOOK_KING = 6, BOOK_CASTLE_ROOK = 7;

constexpr int BOOK_MAX_MOVES = 32;

// One 104-byte record. Record 0 of a table is its header: key_lo holds the
// number of positions N and move[0] the fewest men on the board for the book
// to be used. Records 1..N are sorted by key, ascending, unsigned.
// Move code: bits 0-5 from, 6-11 to, 12-14 promotion (2 N, 3 B, 4 R, 5 Q).
struct s_book_record {
  uint32_t key_lo;
  uint32_t key_hi;
  uint8_t weight[BOOK_MAX_MOVES];
  uint16_t move[BOOK_MAX_MOVES];
};
static_assert(sizeof(s_book_record) == 104, "book records are 104 bytes");

// The built-in table (generated at build time from book/openings.txt).
extern const s_book_record book_table[];

// A book and its last lookup: the built-in table unless told otherwise.
struct OpeningBook {
  // Reads count and min_men from the header of book_table.
  OpeningBook();
  const s_book_record *table = nullptr;  // header record, then records 1..count
  int count = 0;
  int min_men = 0;
  U64 found_key = 0;
  uint8_t weight[BOOK_MAX_MOVES] = {};
  uint16_t move[BOOK_MAX_MOVES] = {};
  int move_count = 0;
  int mirrored = 0;
  // The chosen move as text ("e2e4", "e7e8Q"), empty when none.
  char move_text[6] = {};
};

// Uses table (header record first) instead; for tests and tools.
void BookUseTable(OpeningBook &opening_book, const s_book_record *table);

// The book move for the game position, as a move word of root_moves, or 0.
// A book move the parser rejects is logged to karvo.err.
int BookProbe(OpeningBook &opening_book, const Game &game);
// The book's legal moves for the game position (root move words) and their
// weights, at most BOOK_MAX_MOVES; returns how many.
int BookCandidates(OpeningBook &opening_book, const Game &game, int *moves,
                   int *weights);
// Image of pos at ply 0 in book coding.
void BookImage(const Position &pos, unsigned char *image);
// The chosen move as text, or "".
const char *BookChooseMove(OpeningBook &opening_book,
                           const unsigned char *image);
// 1 when the image or its colour mirror is in the book (moves loaded into
// opening_book, mirrored back to the real board), else 0.
int BookLookup(OpeningBook &opening_book, const unsigned char *image);
// Index 1..count of the record with this key, or 0.
int BookSearch(const OpeningBook &opening_book, U64 key);
// Book key of an image.
U64 BookKey(const unsigned char *image);
// Key of a record as one number.
constexpr U64 BookRecordKey(const s_book_record &r) {
  return (U64(r.key_hi) << 32) | r.key_lo;
}

// ---- Book source (compile.cpp) ----
// The book is written as opening lines in SAN (English letters), one line
// per text line, each from the start position:
//   e4 e5/26 Nf3 Nc6/80 Bb5     every move is a book move of the position
//                               before it; "/w" gives its weight there
//   e4 e5 Nf3 : Nc6/80 Nf6/12   after the colon, the alternatives of one
//                               position
// "#" starts a comment; move numbers ("1.", "3...") are skipped. A move
// whose weight is never given weighs 100 when it is the only one of its
// position. The weights of each position must sum to 100, or to 90 to leave
// one game in ten to the search. The engine must be set up (attack tables,
// hash memory).

#include <string>
#include <vector>

// The most moves a position of the source may have.
constexpr int BOOK_SOURCE_MAX_MOVES = 6;

struct BookPosition {
  U64 key;
  unsigned char image[BOOK_IMAGE_SIZE];
  int men;
  std::vector<int> moves;    // book move codes, in order of first mention
  std::vector<int> weights;  // -1 while not given
  std::vector<int> lines;    // source line where each move was weighed
  int line;                  // first source line that reached the position
  std::string path;          // the moves that first reached it, in SAN
};

// Book move code of a move word.
int BookMoveCode(int move);
// Replays every line of the source text and collects its positions, sorted
// by key. Returns "" on success, else "NAME:LINE: message" (NAME names the
// source in messages). Leaves the start position on the board.
std::string BookCompile(const std::string &text, const char *name,
                        std::vector<BookPosition> &positions);
