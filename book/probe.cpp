// The book probe: lookup by key with interpolation and binary search, the
// colour mirror, and the weighted draw of a move.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "book/book.h"
#include "notation/notation.h"
#include "position/game.h"
#include "search/core/tt.h"

// Record 0 of a table is a header and not a position: its key_lo gives the number of records and
// its first move the fewest men the book answers for. Positions therefore lie at indices 1 to
// count, and index 0 is free to mean "not found". The table is not copied, so it must outlive the
// book.
void BookUseTable(OpeningBook &opening_book, const s_book_record *table) {
  opening_book.table = table;
  opening_book.count = static_cast<int>(table[0].key_lo);
  opening_book.min_men = table[0].move[0];
  opening_book.move_count = 0;
  opening_book.mirrored = 0;
}

OpeningBook::OpeningBook() { BookUseTable(*this, book_table); }

namespace {

// The draw of book moves is seeded before main runs.
const bool book_seeded =
    (std::srand(static_cast<unsigned>(std::time(nullptr))), true);

U64 KeyAt(const OpeningBook &opening_book, int i) {
  return BookRecordKey(opening_book.table[i]);
}

void LoadRecord(OpeningBook &opening_book, int i) {
  const s_book_record &r = opening_book.table[i];
  opening_book.found_key = BookRecordKey(r);
  opening_book.move_count = 0;
  for (int slot = 0; slot < BOOK_MAX_MOVES; slot++) {
    opening_book.weight[slot] = r.weight[slot];
    opening_book.move[slot] = r.move[slot];
  }
  // The bound is tested before the slot is read, so a record with all its slots in use ends the
  // count without reading past the array. The first zero move ends the list.
  while (opening_book.move_count < BOOK_MAX_MOVES &&
         opening_book.move[opening_book.move_count] != 0)
    opening_book.move_count++;
}

}  // namespace

// Returns the index of the record whose key is k, or 0. The records from 1 to count must be in
// ascending order of their unsigned keys.
int BookSearch(const OpeningBook &opening_book, U64 k) {
  const int n = opening_book.count;
  if (n < 1) return 0;
  // Keys are spread evenly: guess the index from the high half of the key.
  float scaled = static_cast<float>(n) *
                 static_cast<float>(static_cast<uint32_t>(k >> 32) >> 1) /
                 2147483648.0f;
  // With n = 1000 and a high half of 0x80000000 the fraction is 0.5, so guess is 500, e is 4 and
  // the first window is 496 to 504. Float rounding may shift the guess a little, which the
  // widening below makes up for.
  int guess = static_cast<int>(scaled);
  int e = n / 256 + 1;
  int hi = guess + e < n ? guess + e : n;
  int lo = hi - 2 * e > 1 ? hi - 2 * e : 1;
  // Widen the window until it holds the key.
  while (k < KeyAt(opening_book, lo)) {
    // The step doubles and the old lower end becomes the upper one: 496 to 504 is followed by 488
    // to 496, then 472 to 488. Stopping at 1 keeps the header out of the search.
    e *= 2;
    hi = lo;
    lo -= e;
    if (lo < 1) {
      lo = 1;
      break;
    }
  }
  while (KeyAt(opening_book, hi) < k) {
    e *= 2;
    lo = hi;
    hi += e;
    if (hi > n) {
      hi = n;
      break;
    }
  }
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    U64 key = KeyAt(opening_book, mid);
    if (key == k) return mid;
    if (key < k)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return 0;
}

int BookLookup(OpeningBook &opening_book, const unsigned char *image) {
  opening_book.move_count = 0;
  opening_book.mirrored = 0;
  // BookKey skips such codes, so without this test an image holding one could match the position
  // that lacks it.
  for (int sq = 0; sq < 64; sq++)
    if (image[sq] > 15) return 0;
  int i = BookSearch(opening_book, BookKey(image));
  if (i != 0) {
    LoadRecord(opening_book, i);
    return 1;
  }
  // The colour mirror: ranks reversed, colours and side to move swapped.
  unsigned char mirror[BOOK_IMAGE_SIZE];
  // XOR 56 reverses the rank and keeps the file, so a1 (0) goes to a8 (56). XOR 8 swaps the colour
  // of a man; an empty square must stay 0.
  for (int sq = 0; sq < 64; sq++) {
    int code = image[sq];
    mirror[sq ^ 56] = static_cast<unsigned char>(code ? code ^ 8 : 0);
  }
  mirror[64] = static_cast<unsigned char>(image[64] ? 0 : BLACK);
  int e = image[65];
  // The range 16 to 47 maps onto itself, e3 (20) to e6 (44). Other values add nothing to the key
  // and pass unchanged.
  mirror[65] = static_cast<unsigned char>(e >= 16 && e <= 47 ? e ^ 56 : e);
  i = BookSearch(opening_book, BookKey(mirror));
  if (i == 0) return 0;
  LoadRecord(opening_book, i);
  opening_book.mirrored = 1;
  // The stored moves belong to the mirrored board, so both squares are turned back: e2e4 (12, 28)
  // becomes e7e5 (52, 36). The promotion bits above them are untouched.
  for (int slot = 0; slot < opening_book.move_count; slot++)
    opening_book.move[slot] ^= (56 | (56 << 6));
  return 1;
}

namespace {

// Whether the book answers for the image: its moves are then loaded.
bool BookKnows(OpeningBook &opening_book, const unsigned char *image) {
  int men = 0;
  for (int sq = 0; sq < 64; sq++) {
    if (image[sq] > 15) return false;
    if (image[sq] != 0) men++;
  }
  // With too few men the lookup is not run, and the move list of an earlier call remains. Callers
  // must go by the result before reading it.
  return men >= opening_book.min_men && BookLookup(opening_book, image) &&
         opening_book.move_count > 0;
}

// "e2e4", "e7e8Q" for a book move code.
void BookMoveText(int move, char *text) {
  // The squares take six bits each, from lowest, and the promotion three above them. The text
  // needs room for six characters with its terminator.
  int from = move & 63, to = (move >> 6) & 63, promo = (move >> 12) & 7;
  char *p = PutSquare(PutSquare(text, from), to);
  if (promo >= 2 && promo <= 5) *p++ = "NBRQ"[promo - 2];
  *p = 0;
}

}  // namespace

const char *BookChooseMove(OpeningBook &opening_book,
                           const unsigned char *image) {
  opening_book.move_text[0] = 0;
  if (!BookKnows(opening_book, image)) return opening_book.move_text;
  // r runs from 0 to 99. With weights 60 and 30, 0 to 59 takes the first move, 60 to 89 the
  // second, and 90 to 99 none. The text returned is the book's own buffer, overwritten by the next
  // call.
  int r = std::rand() % 100;
  int sum = 0;
  int slot = 0;
  for (;; slot++) {
    // Weights summing below 100 leave the rest to no book move.
    if (slot == opening_book.move_count) return opening_book.move_text;
    sum += opening_book.weight[slot];
    if (r < sum) break;
  }
  BookMoveText(opening_book.move[slot], opening_book.move_text);
  return opening_book.move_text;
}

int BookCandidates(OpeningBook &opening_book, const Game &game, int *moves,
                   int *weights) {
  if (game.pos.chess960) return 0;
  unsigned char image[BOOK_IMAGE_SIZE];
  BookImage(game.pos, image);
  if (!BookKnows(opening_book, image)) return 0;
  int n = 0;
  for (int slot = 0; slot < opening_book.move_count; slot++) {
    char text[8];
    BookMoveText(opening_book.move[slot], text);
    int m = ParseMove(game.pos, text, game.root_moves,
                      game.root_moves + game.root_count);
    // A move that does not parse against the root list is dropped, and the weights of the others
    // are not rescaled. The caller's arrays need room for BOOK_MAX_MOVES entries.
    if (m <= 0) continue;
    moves[n] = m;
    weights[n++] = opening_book.weight[slot];
  }
  return n;
}

int BookProbe(OpeningBook &opening_book, const Game &game) {
  // The book holds standard chess only.
  if (game.pos.chess960) return 0;
  unsigned char image[BOOK_IMAGE_SIZE];
  BookImage(game.pos, image);
  const char *text = BookChooseMove(opening_book, image);
  if (text[0] == 0) return 0;
  // The root list of the game must be filled before the probe, since the book text is matched
  // against it.
  int m = ParseMove(game.pos, text, game.root_moves,
                    game.root_moves + game.root_count);
  if (m > 0) return m;
  if (FILE *err = std::fopen("karvo.err", "a")) {
    std::fprintf(err, "bad book move = %s pos = %s\n", text,
                 HashKeyText(BookKey(image)));
    std::fclose(err);
  }
  return 0;
}
