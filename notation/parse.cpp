// Reading a typed move: castling spellings, then a token of at most six
// significant characters whose shape selects the constraints, then a scan of
// the move list for the single move that meets them.
#include "base/texts.h"
#include "position/board.h"
#include "notation/notation.h"

#include <string_view>

namespace {

constexpr int MAX_TOKEN = 6;
constexpr int NONE = -1;  // square constraint not given

bool IsSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
         c == '\v';
}

bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }

// File 1..8 of a file letter, 0 otherwise.
int FileOfLetter(unsigned char c) {
  if (c >= 'a' && c <= 'h') return c - 'a' + 1;
  if (c >= 'A' && c <= 'H') return c - 'A' + 1;
  return 0;
}

// Rank 1..8 of a rank digit, 0 otherwise.
int RankOfDigit(unsigned char c) {
  return c >= '1' && c <= '8' ? c - '0' : 0;
}

int SquareOf(int file, int rank) { return (file - 1) + 8 * (rank - 1); }

struct Constraints {
  int to = NONE;
  int from = NONE;
  int from_file = 0;
  int from_rank = 0;
  int kind = 0;
  int captured = 0;
  int promo = 0;
  bool unknown_piece = false;  // a capital letter that names no piece
};

bool Fits(const Position &pos, int m, const Constraints &c) {
  if (c.unknown_piece) return false;
  int to = To(m);
  if (pos.chess960 && (Kind(m) == KIND_OO || Kind(m) == KIND_OOO)) {
    // The king takes its own rook: e1h1.
    if (c.from == NONE) return false;
    to = CastlingRook(pos, m);
  }
  if (c.to != NONE && to != c.to) return false;
  if (c.from != NONE && From(m) != c.from) return false;
  if (c.from_file && File(From(m)) + 1 != c.from_file) return false;
  if (c.from_rank && Rank(From(m)) + 1 != c.from_rank) return false;
  if (c.kind && (Mover(m) & 7) != c.kind) return false;
  if (c.captured && (Captured(m) & 7) != c.captured) return false;
  if (c.promo && Promo(m) != c.promo) return false;
  return true;
}

// First move of the list with the given move kind, 0 when none.
int FindKind(const s_move *first, const s_move *end, int kind) {
  for (const s_move *p = first; p < end; ++p)
    if (Kind(p->move) == kind) return p->move;
  return 0;
}

// Whether the list holds a pawn capture from the file to the square.
bool HasPawnCapture(const s_move *first, const s_move *end, int file, int to) {
  for (const s_move *p = first; p < end; ++p) {
    int m = p->move;
    if ((Mover(m) & 7) == 1 && Captured(m) != 0 && File(From(m)) + 1 == file &&
        To(m) == to)
      return true;
  }
  return false;
}

// Reads the constraints of a token of the given shape; false when the text
// is no move.
bool ReadShape(const char *shape, const unsigned char *tok, const s_move *first,
               const s_move *end, Constraints &c) {
  auto square = [&](int letter, int digit, int &sq) {
    int f = FileOfLetter(tok[letter]);
    int r = RankOfDigit(tok[digit]);
    if (!f || !r) return false;
    sq = SquareOf(f, r);
    return true;
  };
  auto piece = [&](int letter, int &kind) {
    kind = PieceKindOfLetter(tok[letter]);
    return kind != 0;
  };
  auto file = [&](int letter, int &f) {
    f = FileOfLetter(tok[letter]);
    return f != 0;
  };
  std::string_view s(shape);

  if (s == "LD") {
    c.kind = 1;
    return square(0, 1, c.to);
  }
  if (s == "LL") return piece(0, c.kind) && piece(1, c.captured);
  if (s == "LDL") {
    if (FileOfLetter(tok[0])) return square(0, 1, c.to) && piece(2, c.promo);
    c.from_rank = RankOfDigit(tok[1]);
    return piece(0, c.kind) && piece(2, c.captured);
  }
  if (s == "LLD") {
    if (!square(1, 2, c.to)) return false;
    int f1 = FileOfLetter(tok[0]);
    int k1 = PieceKindOfLetter(tok[0]);
    if (IsUpper(tok[0]) && IsLower(tok[1]) && k1) {
      c.kind = k1;
    } else if (f1 && first < end && HasPawnCapture(first, end, f1, c.to)) {
      c.kind = 1;
      c.from_file = f1;
    } else if (k1) {
      c.kind = k1;
    } else if (IsUpper(tok[0]) && IsLower(tok[1])) {
      c.unknown_piece = true;  // Ec3 in English: no piece is called E
    } else {
      return false;
    }
    return true;
  }
  if (s == "LLL")
    return piece(0, c.kind) && file(1, c.from_file) && piece(2, c.captured);
  if (s == "LDLD") {
    if (!square(2, 3, c.to)) return false;
    int k1 = PieceKindOfLetter(tok[0]);
    if (IsUpper(tok[0]) && IsLower(tok[2]) && k1) {
      c.kind = k1;
      c.from_rank = RankOfDigit(tok[1]);
    } else if (FileOfLetter(tok[0])) {
      square(0, 1, c.from);
    } else if (k1) {
      c.kind = k1;
      c.from_rank = RankOfDigit(tok[1]);
    } else {
      return false;
    }
    return true;
  }
  if (s == "LLDL")
    return file(0, c.from_file) && square(1, 2, c.to) && piece(3, c.promo);
  if (s == "LLLD")
    return piece(0, c.kind) && file(1, c.from_file) && square(2, 3, c.to);
  if (s == "LDLDL")
    return square(0, 1, c.from) && square(2, 3, c.to) && piece(4, c.promo);
  if (s == "LLDLD")
    return piece(0, c.kind) && square(1, 2, c.from) && square(3, 4, c.to);
  if (s == "LLDLDL")
    return piece(0, c.kind) && square(1, 2, c.from) && square(3, 4, c.to) &&
           piece(5, c.promo);
  return false;
}

// A protocol promotion such as e7e8q names its piece with the English
// letter whatever the language.
bool ReadProtocolPromotion(const unsigned char *p, const unsigned char *end,
                           Constraints &c) {
  if (end - p != 5) return false;
  if (!IsLower(p[0]) || !FileOfLetter(p[0]) || !RankOfDigit(p[1]) ||
      !IsLower(p[2]) || !FileOfLetter(p[2]) || !RankOfDigit(p[3]))
    return false;
  int promo = 0;
  switch (p[4]) {
    case 'n': promo = 3; break;
    case 'b': promo = 5; break;
    case 'r': promo = 6; break;
    case 'q': promo = 7; break;
    default: return false;
  }
  c.from = SquareOf(FileOfLetter(p[0]), RankOfDigit(p[1]));
  c.to = SquareOf(FileOfLetter(p[2]), RankOfDigit(p[3]));
  c.promo = promo;
  return true;
}

}  // namespace

int PieceKindOfLetter(int c) {
  if (c < 0 || c > 255 || !IsLetter(static_cast<unsigned char>(c))) return 0;
  if (IsUpper(static_cast<unsigned char>(c))) c += 'a' - 'A';
  for (int k = 1; k <= 7; ++k)
    if (texts.piece_letters_lower[k] == c) return k;
  return 0;
}

int ParseMove(const Position &pos, const char *text, const s_move *first,
              const s_move *end) {
  if (!text) return -1;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  while (*p && IsSpace(*p)) ++p;
  if (!*p) return -1;
  const unsigned char *word_end = p;
  while (*word_end && !IsSpace(*word_end)) ++word_end;
  const bool have_moves = first < end;

  // Castling: the o, O and 0 of the word, everything else ignored. A word
  // of nothing else but dashes and marks is a castling move even when the
  // list has none.
  char castle_word[MAX_TOKEN + 1];
  int n = 0;
  bool castling_only = true;
  for (const unsigned char *q = p; q < word_end; ++q) {
    if (*q != 'o' && *q != 'O' && *q != '0') {
      castling_only &=
          std::string_view("-+#!?").find(char(*q)) != std::string_view::npos;
      continue;
    }
    if (n == MAX_TOKEN) return -1;
    castle_word[n++] = *q == 'O' ? 'o' : static_cast<char>(*q);
  }
  castle_word[n] = 0;
  std::string_view cs(castle_word, n);
  const bool castling = cs == "oo" || cs == "00" || cs == "ooo" || cs == "000";
  if (have_moves && castling) {
    int m = FindKind(first, end, cs.size() == 2 ? KIND_OO : KIND_OOO);
    if (m) return m;
  }

  Constraints c;
  if (!ReadProtocolPromotion(p, word_end, c)) {
    // Token: piece letters, file letters and rank digits, as typed.
    unsigned char tok[MAX_TOKEN + 1];
    char shape[MAX_TOKEN + 1];
    n = 0;
    for (const unsigned char *q = p; q < word_end; ++q) {
      bool digit = RankOfDigit(*q) != 0;
      bool letter = FileOfLetter(*q) != 0 || PieceKindOfLetter(*q) != 0;
      // A capital that names no piece of the language makes the move one
      // that no man can play.
      if (!letter && IsUpper(*q)) c.unknown_piece = true;
      if (!digit && !letter) continue;
      if (n == MAX_TOKEN) return -1;
      tok[n] = *q;
      shape[n++] = digit ? 'D' : 'L';
    }
    tok[n] = 0;
    shape[n] = 0;
    if (!ReadShape(shape, tok, first, end, c))
      return castling && castling_only ? -2 : -1;
  }
  if (!have_moves) return -2;

  int found = 0;
  bool any = false;
  for (const s_move *q = first; q < end; ++q) {
    if (!Fits(pos, q->move, c)) continue;
    if (any) return -3;
    any = true;
    found = q->move;
  }
  return any ? found : -2;
}
