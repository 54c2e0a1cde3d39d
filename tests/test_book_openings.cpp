/*
 * Tests the opening book from end to end: the built-in record table, the lookup and weighted draw
 * that read it, and the compiler and generator that build it from text. A position reaches the
 * book as a byte image from BookImage, which BookKey hashes, and the tests compare such keys with
 * record indexes, moves and weights. TestTable builds small tables by hand where a test needs its
 * own keys, weights or minimum number of men. The game comes from the fixture, and tests that call
 * no SetBoard before taking an image rely on it standing at the start position.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "engine_fixture.h"
#include "notation/notation.h"
#include "position/game.h"
#include "position/setup.h"
#include "search/core/tt.h"

namespace {

// GoogleTest constructs the fixture anew for each test, so a table installed with BookUseTable or
// a found_key left by one test does not reach the next.
class BookOpenings : public EngineTest {
 protected:
  // The built-in table.
  OpeningBook book;
};

// Binary mode keeps line ends as they are, so the result can be compared byte for byte. A file
// that cannot be opened gives an empty string, which then fails the caller's comparison.
std::string ReadText(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Unpacks a book move: bits 0-5 are the from square, bits 6-11 the to square and bits 12-14 the
// promotion piece. Squares count from a1 = 0 along the ranks, so 1804 = 12 + 28 * 64 reads as
// e2e4. Promotion codes 2 to 5 index "NBRQ" after subtracting 2; other values add no letter.
std::string MoveText(int code) {
  std::string t;
  t += char('a' + (code & 7));
  t += char('1' + ((code >> 3) & 7));
  t += char('a' + ((code >> 6) & 7));
  t += char('1' + ((code >> 9) & 7));
  int promo = (code >> 12) & 7;
  if (promo >= 2 && promo <= 5) t += "NBRQ"[promo - 2];
  return t;
}

// Reverse of MoveText for the two squares. It reads exactly four characters, so a promotion letter
// is ignored here and SetMoves adds its bits.
int CoordCode(const char *text) {
  int from = (text[0] - 'a') + 8 * (text[1] - '1');
  int to = (text[2] - 'a') + 8 * (text[3] - '1');
  return from | (to << 6);
}

// FEN of a board image: castling rights from the castling-rook codes.
std::string ImageFen(const unsigned char *image) {
  // Indexed by the image's piece code: 1 to 6 are White's pawn to king, and Black's codes are 8
  // higher. Codes 7 and 15 are rooks that may still castle, so they print as ordinary rooks here
  // and yield the rights further down.
  static const char LETTERS[] = " PNBRQKR pnbrqkr";
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      int code = image[rank * 8 + file];
      if (code == 0) {
        empty++;
        continue;
      }
      // The run of empty squares must be written before the piece that ends it, then reset, or the
      // next run on this rank would include it.
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += LETTERS[code];
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  fen += image[64] ? " b " : " w ";
  std::string rights;
  if (image[H1] == 7) rights += 'K';
  if (image[A1] == 7) rights += 'Q';
  if (image[H8] == 15) rights += 'k';
  if (image[A8] == 15) rights += 'q';
  fen += rights.empty() ? "-" : rights;
  // Zero means no en-passant square. That costs nothing, since square 0 is a1, which can never be
  // one. For e3 = 20 the file is 20 & 7 = 4, giving 'e', and the rank is 20 >> 3 = 2, giving '3'.
  if (image[65]) {
    fen += ' ';
    fen += char('a' + (image[65] & 7));
    fen += char('1' + (image[65] >> 3));
  } else {
    fen += " -";
  }
  return fen;
}

// Hashes the position the way the book does, through its image. This key is computed apart from
// pos.hash_key, and only this one may be compared with record keys.
U64 GameKey(const Position &pos) {
  unsigned char image[BOOK_IMAGE_SIZE];
  BookImage(pos, image);
  return BookKey(image);
}

// Plays one move given in algebraic notation. The move is looked for in the root move list, so
// that list must belong to the current position. A failed ASSERT leaves only this function; the
// calling test carries on.
void Play(Game &game, const char *san) {
  int m = ParseMove(game.pos, san, game.root_moves,
                    game.root_moves + game.root_count);
  ASSERT_GT(m, 0) << san;
  MakeMove(game, m);
}

// A table of records with the given keys, all with one move, with a sentinel
// record past the end holding sentinel_key.
struct TestTable {
  // Record 0 is the header, records 1 to n hold the keys and record n + 1 is the sentinel, hence a
  // size of keys + 2.
  std::vector<s_book_record> records;
  // The keys must be passed in ascending order, because they are stored as given and the book
  // searches a sorted table. The header carries the record count in key_lo and the minimum number
  // of men in move[0].
  TestTable(const std::vector<U64> &keys, int min_men, U64 sentinel_key) {
    records.resize(keys.size() + 2);
    records[0].key_lo = static_cast<uint32_t>(keys.size());
    records[0].move[0] = static_cast<uint16_t>(min_men);
    for (size_t i = 0; i < keys.size(); i++) SetRecord(i + 1, keys[i]);
    SetRecord(keys.size() + 1, sentinel_key);
    // The sentinel gets a different move from the e2e4 of the real records, so a hit on it could
    // not pass for a normal one.
    records.back().move[0] = static_cast<uint16_t>(CoordCode("h2h4"));
  }
  void SetRecord(size_t i, U64 key) {
    // The 64-bit key is stored as two 32-bit halves; this cast keeps the low one.
    records[i].key_lo = static_cast<uint32_t>(key);
    records[i].key_hi = static_cast<uint32_t>(key >> 32);
    records[i].weight[0] = 100;
    records[i].move[0] = static_cast<uint16_t>(CoordCode("e2e4"));
  }
  // Replaces the moves of record i. The slots are cleared first because a zero move ends a
  // record's list, so the default e2e4 or its weight must not remain behind a shorter one. The
  // list may hold at most BOOK_MAX_MOVES moves.
  void SetMoves(size_t i, const std::vector<std::pair<const char *, int>> &m) {
    for (size_t slot = 0; slot < BOOK_MAX_MOVES; slot++) {
      records[i].move[slot] = 0;
      records[i].weight[slot] = 0;
    }
    for (size_t slot = 0; slot < m.size(); slot++) {
      int code = CoordCode(m[slot].first);
      // A fifth character stands for a queen whatever letter it is; code 5 in bits 12-14 is what
      // MoveText prints as Q.
      if (std::strlen(m[slot].first) == 5) code |= 5 << 12;  // queen
      records[i].move[slot] = static_cast<uint16_t>(code);
      records[i].weight[slot] = static_cast<uint8_t>(m[slot].second);
    }
  }
  // Hands the book a raw pointer into records, so the tests keep the table in scope, and its
  // vector at the same size, while they probe.
  void Use(OpeningBook &book) { BookUseTable(book, records.data()); }
};

// ---- The built-in table ----

TEST_F(BookOpenings, BuiltInTableIsSortedWeighedAndMatchesItsSource) {
  const s_book_record &header = book_table[0];
  const int n = static_cast<int>(header.key_lo);
  EXPECT_EQ(n, 923);
  EXPECT_EQ(header.key_hi, 0u);
  EXPECT_EQ(header.move[0], 25);
  for (int slot = 0; slot < BOOK_MAX_MOVES; slot++) {
    EXPECT_EQ(header.weight[slot], 0);
    if (slot) {
      EXPECT_EQ(header.move[slot], 0);
    }
  }
  EXPECT_EQ(book.count, n);
  EXPECT_EQ(book.min_men, 25);

  int full = 0, ninety = 0;
  for (int i = 1; i <= n; i++) {
    const s_book_record &r = book_table[i];
    if (i > 1) {
      // Strictly ascending keys also rule out duplicates. The check starts at the second record
      // because record 0 is the header and has no position key.
      ASSERT_LT(BookRecordKey(book_table[i - 1]), BookRecordKey(r));
    }
    int moves = 0, sum = 0;
    while (moves < BOOK_MAX_MOVES && r.move[moves]) sum += r.weight[moves++];
    for (int slot = moves; slot < BOOK_MAX_MOVES; slot++) {
      EXPECT_EQ(r.move[slot], 0) << i;
      EXPECT_EQ(r.weight[slot], 0) << i;
    }
    EXPECT_GE(moves, 1) << i;
    EXPECT_LE(moves, 6) << i;
    if (sum == 100) full++;
    if (sum == 90) ninety++;
  }
  // 798 + 125 = 923, so no record has a weight sum other than 100 or 90.
  EXPECT_EQ(full, 798);
  EXPECT_EQ(ninety, 125);

  // Replay the source: every position it reaches is a record with its moves.
  std::vector<BookPosition> positions;
  std::string source = ReadText(std::filesystem::path(KARVO_SOURCE_DIR) /
                                "book" / "openings.txt");
  ASSERT_EQ(BookCompile(source, "openings.txt", positions), "");
  ASSERT_EQ(static_cast<int>(positions.size()), n);
  for (const BookPosition &p : positions) {
    // Index 0 is the header, which is why BookSearch can use 0 for "not found".
    int i = BookSearch(book, p.key);
    ASSERT_NE(i, 0) << p.path;
    const s_book_record &r = book_table[i];
    for (size_t slot = 0; slot < p.moves.size(); slot++) {
      EXPECT_EQ(r.move[slot], p.moves[slot]) << p.path;
      EXPECT_EQ(r.weight[slot], p.weights[slot]) << p.path;
    }
    EXPECT_EQ(r.move[p.moves.size()], 0) << p.path;
    EXPECT_GE(p.men, 25) << p.path;

    // The record's position rebuilt from its image has the same key, and
    // every move of the record is legal there.
    std::string fen = ImageFen(p.image);
    ASSERT_EQ(SetBoard(game, fen.c_str()), 1) << fen;
    ASSERT_EQ(GameKey(pos), p.key) << fen;
    for (int code : p.moves) {
      std::string text = MoveText(code);
      EXPECT_GT(ParseMove(pos, text.c_str(), game.root_moves,
                          game.root_moves + game.root_count),
                0)
          << text << " in " << fen;
    }
  }
}

TEST_F(BookOpenings, TellingRows) {
  struct Row {
    const char *moves;
    std::vector<std::pair<const char *, int>> book;
  };
  const Row rows[] = {
      {"",
       {{"e2e4", 35},
        {"d2d4", 30},
        {"g1f3", 15},
        {"c2c4", 10},
        {"b2b4", 6},
        {"f2f4", 4}}},
      {"e4",
       {{"e7e5", 26},
        {"c7c5", 25},
        {"e7e6", 14},
        {"c7c6", 13},
        {"g8f6", 12},
        {"d7d6", 10}}},
  };
  // The rows share one game, so the board goes back to the start before each. An empty move text
  // plays nothing and tests the start position itself.
  for (const Row &row : rows) {
    SetBoard(game, START_FEN);
    std::istringstream in(row.moves);
    std::string san;
    while (in >> san) Play(game, san.c_str());
    unsigned char image[BOOK_IMAGE_SIZE];
    BookImage(pos, image);
    ASSERT_EQ(BookLookup(book, image), 1) << row.moves;
    EXPECT_EQ(book.mirrored, 0);
    // This has to be an ASSERT: the loop below indexes the book's slots by the expected size.
    ASSERT_EQ(book.move_count, static_cast<int>(row.book.size()));
    for (size_t slot = 0; slot < row.book.size(); slot++) {
      EXPECT_EQ(MoveText(book.move[slot]), row.book[slot].first);
      EXPECT_EQ(book.weight[slot], row.book[slot].second);
    }
  }
}

// ---- Image and key ----

TEST_F(BookOpenings, ImageUsesBookCodesAndCastlingRooks) {
  unsigned char image[BOOK_IMAGE_SIZE];
  BookImage(pos, image);
  // Corner rooks have code 7 rather than 4 because both castling rights are present. Black's back
  // rank uses the same list plus 8.
  const unsigned char first_rank[8] = {7, 2, 3, 5, 6, 3, 2, 7};
  for (int f = 0; f < 8; f++) {
    EXPECT_EQ(image[f], first_rank[f]);
    EXPECT_EQ(image[8 + f], 1);
    EXPECT_EQ(image[48 + f], 9);
    EXPECT_EQ(image[56 + f], first_rank[f] + 8);
  }
  EXPECT_EQ(image[64], 0);
  EXPECT_EQ(image[65], 0);

  // Start key by hand: the pieces, no side term, no en-passant term.
  U64 key = 0;
  for (int sq = 0; sq < 64; sq++)
    if (image[sq]) key ^= zob_piece[image[sq]][sq];
  EXPECT_EQ(BookKey(image), key);

  // Side to move and en-passant square enter the key.
  ASSERT_EQ(SetBoard(game, "4k3/8/8/8/3pP3/8/8/4K3 b - e3"), 1);
  BookImage(pos, image);
  EXPECT_EQ(image[64], BLACK);
  EXPECT_EQ(image[65], E3);
  // Side to move and en passant use rows of zob_piece that no piece occupies: row 8 for Black to
  // move and row 0 for the en-passant square. The other terms are the two kings, 6 and 14, and the
  // two pawns, 1 and 9.
  U64 expected = zob_piece[6][E1] ^ zob_piece[14][E8] ^ zob_piece[1][E4] ^
                 zob_piece[9][D4] ^ zob_piece[8][0] ^ zob_piece[0][E3];
  EXPECT_EQ(BookKey(image), expected);
}

// The image has no separate castling field: losing a right turns that corner's rook from 7 into 4,
// or from 15 into 12 for Black. That alone changes the key, so the same piece placement is no
// longer found in the book.
TEST_F(BookOpenings, LostCastlingRightIsAnotherPosition) {
  U64 start = GameKey(pos);
  struct Case {
    const char *fen;
    int square;
    int code;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qkq -", H1, 4},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kkq -", A1, 4},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQq -", H8, 12},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQk -", A8, 12},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(SetBoard(game, c.fen), 1);
    unsigned char image[BOOK_IMAGE_SIZE];
    BookImage(pos, image);
    EXPECT_EQ(image[c.square], c.code) << c.fen;
    EXPECT_NE(BookKey(image), start) << c.fen;
    EXPECT_EQ(BookLookup(book, image), 0) << c.fen;
    EXPECT_EQ(BookProbe(book, game), 0) << c.fen;
  }
}

// ---- Lookup ----

TEST_F(BookOpenings, MirrorOnlyPositionGivesMovesOnTheRealBoard) {
  // After 1. e4 with colours swapped: a black pawn on e5, White to move.
  ASSERT_EQ(
      SetBoard(game, "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq -"),
      1);
  unsigned char image[BOOK_IMAGE_SIZE];
  BookImage(pos, image);
  // The direct search must miss first; only then does the successful lookup below prove that the
  // mirrored position was tried.
  EXPECT_EQ(BookSearch(book, BookKey(image)), 0);
  ASSERT_EQ(BookLookup(book, image), 1);
  EXPECT_EQ(book.mirrored, 1);
  // These are Black's replies to 1. e4 with the ranks flipped: the stored e7e5 becomes e2e4, c7c5
  // becomes c2c4 and g8f6 becomes g1f3. The order of the record is kept.
  const char *expected[] = {"e2e4", "c2c4", "e2e3", "c2c3", "g1f3", "d2d3"};
  ASSERT_EQ(book.move_count, 6);
  for (int slot = 0; slot < 6; slot++)
    EXPECT_EQ(MoveText(book.move[slot]), expected[slot]);
  // Every drawn move is legal on the real board.
  std::srand(7);
  for (int i = 0; i < 50; i++) EXPECT_GT(BookProbe(book, game), 0);
}

TEST_F(BookOpenings, MirrorKeepsPromotionAndMirrorsEnPassant) {
  // Stored: Black to move, pawn e2 promoting on e1, en-passant square c3.
  ASSERT_EQ(SetBoard(game, "k7/8/8/8/1pP5/8/4p3/7K b - c3"), 1);
  unsigned char stored[BOOK_IMAGE_SIZE];
  BookImage(pos, stored);
  ASSERT_EQ(stored[65], C3);
  // The minimum is 2 because this position has only five men, far fewer than the built-in table
  // requires.
  TestTable table({BookKey(stored)}, 2, 0);
  table.SetMoves(1, {{"e2e1Q", 100}});
  table.Use(book);
  // The real board is its mirror: White pawn e7, en-passant square c6.
  ASSERT_EQ(SetBoard(game, "7k/4P3/8/1Pp5/8/8/8/K7 w - c6"), 1);
  unsigned char real[BOOK_IMAGE_SIZE];
  BookImage(pos, real);
  // Mirroring flips the ranks of both squares and keeps the files and the promotion piece, so
  // e2e1Q comes back as e7e8Q. It also has to turn c6 into c3 in the image, or the key would not
  // match the stored one.
  EXPECT_STREQ(BookChooseMove(book, real), "e7e8Q");
  EXPECT_EQ(book.mirrored, 1);
  int m = BookProbe(book, game);
  ASSERT_GT(m, 0);
  EXPECT_EQ(Kind(m), KIND_PROMO);
  EXPECT_EQ(Promo(m), WQ);
}

// The names give the number of men: 16 + 12 = 28 and 16 + 3 = 19. Each position is tried with a
// minimum equal to its count and with one above it, which shows that the limit is inclusive.
TEST_F(BookOpenings, FewerMenThanTheMinimumAreNeverLookedUp) {
  const char *fen28 = "rnbqkbnr/pppppppp/8/8/8/8/PPPP4/RNBQKBNR w KQkq -";
  const char *fen19 = "rnbqkbnr/pppppppp/8/8/8/8/8/R3K2R w KQkq -";
  ASSERT_EQ(SetBoard(game, fen28), 1);
  unsigned char image[BOOK_IMAGE_SIZE];
  BookImage(pos, image);
  U64 k28 = BookKey(image);
  ASSERT_EQ(SetBoard(game, fen19), 1);
  BookImage(pos, image);
  U64 k19 = BookKey(image);
  std::vector<U64> keys = {k28, k19};
  // TestTable stores keys in the order given, and which of the two hashes is smaller is not known
  // here.
  std::sort(keys.begin(), keys.end());

  struct Case {
    int min_men;
    const char *fen;
    bool found;
  };
  const Case cases[] = {
      {28, fen28, true},
      {29, fen28, false},
      {19, fen19, true},
      {20, fen19, false},
  };
  for (const Case &c : cases) {
    TestTable table(keys, c.min_men, 0);
    table.Use(book);
    ASSERT_EQ(SetBoard(game, c.fen), 1);
    BookImage(pos, image);
    // Cleared so that a nonzero value afterwards can only come from a search made by this call.
    book.found_key = 0;
    EXPECT_EQ(BookChooseMove(book, image)[0] != 0, c.found) << c.min_men;
    // Below the minimum the table is not even searched.
    EXPECT_EQ(book.found_key != 0, c.found) << c.min_men;
    // BookLookup does not apply the minimum: it finds the record in all four cases. The limit
    // belongs to BookChooseMove.
    EXPECT_EQ(BookLookup(book, image), 1);
  }
}

TEST_F(BookOpenings, InvalidImageIsRejected) {
  unsigned char image[BOOK_IMAGE_SIZE];
  BookImage(pos, image);
  // 16 is the first value past the highest piece code, 15, and 255 below is the largest a byte can
  // hold.
  image[D4] = 16;
  EXPECT_STREQ(BookChooseMove(book, image), "");
  EXPECT_EQ(BookLookup(book, image), 0);
  image[D4] = 255;
  EXPECT_STREQ(BookChooseMove(book, image), "");
}

// ---- Search ----

TEST_F(BookOpenings, SearchFindsEveryKeyAndNothingElse) {
  struct Case {
    const char *name;
    std::vector<U64> keys;
  };
  std::vector<Case> cases;
  cases.push_back({"one record", {0x8000000000000000ull}});
  cases.push_back({"one record, key 1", {1}});
  // Even spread, all keys in the low part, all keys in the high part: the
  // guess is exact, far too high, far too low.
  std::vector<U64> even, low, high;
  for (U64 i = 1; i <= 700; i++) {
    // The step is 1/701 of the key range, so 700 keys divide it evenly without touching either
    // end.
    even.push_back(i * (~0ull / 701));
    // The largest low key is 700 * 1000003 = 700002100, which fits in 32 bits, so key_hi is 0
    // throughout this set.
    low.push_back(i * 1000003);
    // Counting 701 - i down keeps the keys ascending. The last one is still 1000003 below the
    // maximum, so key + 1 cannot wrap and a search for ~0ull must miss.
    high.push_back(~0ull - (701 - i) * 1000003);
  }
  cases.push_back({"even", even});
  cases.push_back({"low", low});
  cases.push_back({"high", high});
  for (const Case &c : cases) {
    // The record past N holds a key above record N that must not be found.
    const U64 sentinel = c.keys.back() + 1;
    TestTable table(c.keys, 25, sentinel);
    table.Use(book);
    const int n = static_cast<int>(c.keys.size());
    for (int i = 0; i < n; i++) {
      ASSERT_EQ(BookSearch(book, c.keys[i]), i + 1) << c.name;
      // Probes the gap just below a key, unless the previous record fills it. The test for a key
      // above 0 prevents a wrap to the maximum.
      if (c.keys[i] > 0 && (i == 0 || c.keys[i - 1] != c.keys[i] - 1)) {
        ASSERT_EQ(BookSearch(book, c.keys[i] - 1), 0) << c.name;
      }
      // Probes the gap just above. For the last record that value is the sentinel's key, so this
      // also checks that the search stops at record n.
      if (i == n - 1 || c.keys[i + 1] != c.keys[i] + 1) {
        ASSERT_EQ(BookSearch(book, c.keys[i] + 1), 0) << c.name;
      }
    }
    EXPECT_EQ(BookSearch(book, 0), 0) << c.name;
    EXPECT_EQ(BookSearch(book, ~0ull), 0) << c.name;
    EXPECT_EQ(BookSearch(book, sentinel), 0) << c.name;
  }
  // An empty table finds nothing, not even the record behind its header.
  TestTable empty({}, 25, 12345);
  empty.Use(book);
  EXPECT_EQ(BookSearch(book, 12345), 0);
}

// ---- The weighted draw ----

TEST_F(BookOpenings, DrawFollowsTheWeights) {
  // A fixed seed makes the draws repeatable, so the tolerances below cannot fail by chance from
  // run to run.
  std::srand(20261222);
  std::map<std::string, int> seen;
  const int probes = 20000;
  for (int i = 0; i < probes; i++) {
    int m = BookProbe(book, game);
    ASSERT_GT(m, 0);
    seen[MoveText(BookMoveCode(m))]++;
  }
  // With 20000 probes the standard deviation of a 35 percent share is about 0.34 points, so 1.5
  // leaves more than four of them.
  EXPECT_NEAR(seen["e2e4"] * 100.0 / probes, 35, 1.5);
  EXPECT_NEAR(seen["b2b4"] * 100.0 / probes, 6, 0.8);
  EXPECT_NEAR(seen["f2f4"] * 100.0 / probes, 4, 0.8);
  // operator[] would have added a missing name to the map, so exactly six entries means that no
  // move outside the record was drawn.
  EXPECT_EQ(seen.size(), 6u);
}

// The weights are percentages of all draws, not shares of their sum. With 60 + 30 = 90, about one
// probe in ten returns 0, meaning no book move, and is counted as "none".
TEST_F(BookOpenings, WeightsBelowHundredLeaveTheRestToTheSearch) {
  TestTable table({GameKey(pos)}, 25, 0);
  table.SetMoves(1, {{"e2e4", 60}, {"d2d4", 30}});
  table.Use(book);
  std::srand(99);
  std::map<std::string, int> seen;
  const int probes = 10000;
  for (int i = 0; i < probes; i++) {
    int m = BookProbe(book, game);
    seen[m ? MoveText(BookMoveCode(m)) : "none"]++;
  }
  EXPECT_NEAR(seen["none"] * 100.0 / probes, 10, 1.2);
  EXPECT_NEAR(seen["e2e4"] * 100.0 / probes, 60, 2);
  EXPECT_EQ(seen.size(), 3u);
}

// ---- A move the parser rejects ----

TEST_F(BookOpenings, RejectedBookMoveIsLoggedToTheErrorFile) {
  auto dir = std::filesystem::temp_directory_path() /
             ("karvo_book_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The error file is opened by a relative name, so the test moves into a directory of its own.
  // The process id in that name keeps parallel runs apart.
  auto old_dir = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::filesystem::remove("karvo.err");

  U64 key = GameKey(pos);
  TestTable table({key}, 25, 0);
  // A pawn cannot go from e2 to e5. The weight of 100 makes sure this move is the one drawn on
  // both probes.
  table.SetMoves(1, {{"e2e5", 100}});
  table.Use(book);
  EXPECT_EQ(BookProbe(book, game), 0);
  EXPECT_EQ(BookProbe(book, game), 0);
  std::string line =
      std::string("bad book move = e2e5 pos = ") + HashKeyText(key) + "\n";
  // Two probes leave two identical lines, so the log is appended to and repeats are not
  // suppressed.
  EXPECT_EQ(ReadText("karvo.err"), line + line);

  // Step out before deleting, so that the process is not left in a removed directory.
  std::filesystem::current_path(old_dir);
  std::filesystem::remove_all(dir);
}

// ---- The source compiler ----

TEST_F(BookOpenings, SourceErrorsNameTheLine) {
  struct Case {
    const char *source;
    const char *error;
  };
  // Most cases break one rule of the source format. In the last, eight real captures take 32 men
  // to 24, one below the minimum of 25; Qxd7+ is not among them, as the d7 pawn has already left
  // that square.
  const Case cases[] = {
      {"e4 e5\ne4 e5 Nf3 Nc6 Ke2 Nf6 Ke3 Nd4 Kd5",
       "t.txt:2: illegal move Kd5 after 1. e4 e5 2. Nf3 Nc6 3. Ke2 Nf6 4. Ke3 "
       "Nd4"},
      {"# comment\n\nd4 d5 Nf3 Nf6 Nd2",
       "t.txt:3: ambiguous move Nd2 after 1. d4 d5 2. Nf3 Nf6"},
      {"e4 e5 Zz9", "t.txt:1: unreadable move Zz9 after 1. e4 e5"},
      {": e4/60 d4/20", "t.txt:1: the weights after the start sum to 80"},
      {": e4/60 d4/30 c4/20",
       "t.txt:1: the weights after the start sum to 110"},
      {"e4\nd4", "t.txt:1: e2e4 after the start has no weight"},
      {"e4/60 e5\ne4/50",
       "t.txt:2: e4 after the start weighs 60 on line 1 and "
       "50 here"},
      {"e4/x", "t.txt:1: bad weight in e4/x"},
      {": e4/10 d4/10 c4/10 Nf3/10 Nc3/10 b3/10 g3/10",
       "t.txt:1: more than 6 moves after the start"},
      {"e4 d5 exd5 Qxd5 Nc3 Qxd2+ Qxd2 e5 Qxd7+ Bxd7 Bb5 Bxb5 Nxb5 Na6 Nxc7+ "
       "Kd8",
       "t.txt:1: the position after 1. e4 d5 2. exd5 Qxd5 3. Nc3 Qxd2+ 4. Qxd2 "
       "e5 5. Qxd7+ Bxd7 6. Bb5 Bxb5 7. Nxb5 Na6 8. Nxc7+ has 24 men"},
  };
  for (const Case &c : cases) {
    std::vector<BookPosition> positions;
    std::string error = BookCompile(c.source, "t.txt", positions);
    // rfind with position 0 compares only the beginning, so the compiler may add more text after
    // the expected message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u)
        << "source: " << c.source << "\nerror: " << error;
    // A failed compile must hand back no positions, not even those read before the bad line.
    EXPECT_TRUE(positions.empty());
  }
}

TEST_F(BookOpenings, SourceMergesTranspositionsAndKeepsMoveOrder) {
  const char *source =
      ": d4/60 Nf3/40\n"
      "d4 Nf6 Nf3 d5/90\n"
      "Nf3 d5 d4 : Nf6\n"
      "Nf3 Nf6/70 d4 d5\n"
      "Nf3 : d5/30\n";
  std::vector<BookPosition> positions;
  ASSERT_EQ(BookCompile(source, "t.txt", positions), "");
  std::map<std::string, const BookPosition *> by_path;
  // The map points into the vector, so positions must not grow or be sorted after this.
  for (const BookPosition &p : positions) by_path[p.path] = &p;
  // 1. d4 Nf6 2. Nf3 and 1. Nf3 Nf6 2. d4 are one position.
  ASSERT_EQ(positions.size(), 8u);
  const BookPosition *start = by_path["the start"];
  ASSERT_TRUE(start);
  EXPECT_EQ(start->moves,
            (std::vector<int>{CoordCode("d2d4"), CoordCode("g1f3")}));
  EXPECT_EQ(start->weights, (std::vector<int>{60, 40}));
  const BookPosition *merged = by_path["1. d4 Nf6 2. Nf3"];
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->moves, std::vector<int>{CoordCode("d7d5")});
  EXPECT_EQ(merged->weights, std::vector<int>{90});
  const BookPosition *after_nf3 = by_path["1. Nf3"];
  ASSERT_TRUE(after_nf3);
  EXPECT_EQ(after_nf3->weights, (std::vector<int>{30, 70}));
  for (size_t i = 1; i < positions.size(); i++)
    EXPECT_LT(positions[i - 1].key, positions[i].key);
  // The compiler plays its lines in a game of its own: this one stays at
  // the start.
  EXPECT_EQ(GameKey(pos), start->key);
}

TEST_F(BookOpenings, GeneratorFailsOnABadSource) {
  auto dir = std::filesystem::temp_directory_path() /
             ("karvo_bookgen_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the generator reads it.
  std::ofstream(dir / "bad.txt") << "e4 e5\ne4 e5 Nf3 Nf3\n";
  std::string cmd = std::string(KARVO_TOOLS_DIR) + "/karvo-bookgen " +
                    (dir / "bad.txt").string() + " " +
                    (dir / "out.cpp").string() + " 2>" +
                    (dir / "err.txt").string();
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code. WIFEXITED first rules out a process
  // ended by a signal, for which WEXITSTATUS has no meaning.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(ReadText(dir / "err.txt"),
            (dir / "bad.txt").string() +
                ":2: illegal move Nf3 after 1. e4 e5 2. Nf3\n");
  // After an error the generator must leave no output file, which a build could otherwise take for
  // a finished table.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp"));
  std::filesystem::remove_all(dir);
}

}  // namespace
