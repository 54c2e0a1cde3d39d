// Move texts: SAN for people, coordinates for the protocol, and the fixed
// five- and six-character fields of the thinking table and the search log.
#include "base/texts.h"
#include "position/board.h"
#include "position/game.h"

namespace {

char FileChar(int sq) { return static_cast<char>('a' + File(sq)); }
char RankChar(int sq) { return static_cast<char>('1' + Rank(sq)); }

char *PutText(char *p, const char *s) {
  while (*s) *p++ = *s++;
  return p;
}

// Blank-fills buf from p up to width characters and terminates it.
void PadTo(char *buf, char *p, int width) {
  while (p < buf + width) *p++ = ' ';
  buf[width] = 0;
}

bool IsCapture(int m) { return Captured(m) != 0; }

// Origin part for a piece move of the game position: empty, file, rank or
// the whole square, depending on the other moves of that kind to the target.
char *PutOrigin(const Game &game, char *p, int m, bool &full) {
  const int from = From(m), to = To(m), kind = Mover(m) & 7;
  bool others = false, same_file = false, same_rank = false;
  for (int i = 0; i < game.root_count; ++i) {
    int r = game.root_moves[i].move;
    if ((Mover(r) & 7) != kind || To(r) != to || From(r) == from) continue;
    others = true;
    if (File(From(r)) == File(from)) same_file = true;
    if (Rank(From(r)) == Rank(from)) same_rank = true;
  }
  full = false;
  if (!others) return p;
  if (!same_file) {
    *p++ = FileChar(from);
  } else if (!same_rank) {
    *p++ = RankChar(from);
  } else {
    p = PutSquare(p, from);
    full = true;
  }
  return p;
}

}  // namespace

const char *MoveToSan(int move, const Game *game) {
  static char buf[16];
  char *p = buf;
  const int from = From(move), to = To(move), promo = Promo(move);
  const int kind = Mover(move) & 7;
  if (promo) {
    if (IsCapture(move)) {
      *p++ = FileChar(from);
      *p++ = 'x';
    }
    p = PutSquare(p, to);
    *p++ = '=';
    *p++ = texts.piece_letters[promo];
  } else if (Kind(move) == KIND_OO) {
    p = PutText(p, "O-O");
  } else if (Kind(move) == KIND_OOO) {
    p = PutText(p, "O-O-O");
  } else if (kind == 1) {
    if (IsCapture(move)) {
      *p++ = FileChar(from);
      *p++ = 'x';
    }
    p = PutSquare(p, to);
  } else {
    *p++ = texts.piece_letters[kind];
    bool full = false;
    if (game) p = PutOrigin(*game, p, move, full);
    if (IsCapture(move))
      *p++ = 'x';
    else if (full)
      *p++ = '-';
    p = PutSquare(p, to);
  }
  if (move & root_mv_check) *p++ = (move & root_mv_mate) ? '#' : '+';
  *p = 0;
  return buf;
}

bool IsCastling(int m) { return Kind(m) == KIND_OO || Kind(m) == KIND_OOO; }

const char *MoveToCoord(const Position &pos, int move) {
  static char buf[8];
  CoordText(buf, move);
  if (pos.chess960 && IsCastling(move))
    PutSquare(buf + 2, CastlingRook(pos, move));
  return buf;
}

const char *MoveToXboard(const Position &pos, int move) {
  if (pos.chess960 && IsCastling(move))
    return Kind(move) == KIND_OO ? "O-O" : "O-O-O";
  return MoveToCoord(pos, move);
}

const char *MoveToFixed(int move) {
  static char buf[8];
  char *p = buf;
  if (move == 0) {
    p = PutText(p, "Null");
  } else if (Promo(move)) {
    if (IsCapture(move)) {
      *p++ = FileChar(From(move));
      *p++ = 'x';
    }
    p = PutSquare(p, To(move));
    *p++ = texts.piece_letters[Promo(move)];
  } else if (Kind(move) == KIND_OO) {
    p = PutText(p, "O-O");
  } else if (Kind(move) == KIND_OOO) {
    p = PutText(p, "O-O-O");
  } else if ((Mover(move) & 7) != 1) {
    *p++ = texts.piece_letters[Mover(move) & 7];
    if (IsCapture(move)) *p++ = 'x';
    p = PutSquare(p, To(move));
  } else {
    if (IsCapture(move)) {
      *p++ = FileChar(From(move));
      *p++ = 'x';
    }
    p = PutSquare(p, To(move));
  }
  PadTo(buf, p, 5);
  return buf;
}

const char *MoveToLong(int move) {
  static char buf[12];
  char *p = buf;
  if (move == 0) {
    p = PutText(p, "Null");
  } else if (Kind(move) == KIND_OO) {
    p = PutText(p, "O-O");
  } else if (Kind(move) == KIND_OOO) {
    p = PutText(p, "O-O-O");
  } else {
    if ((Mover(move) & 7) != 1) *p++ = texts.piece_letters[Mover(move) & 7];
    p = PutSquare(p, From(move));
    *p++ = IsCapture(move) ? 'x' : '-';
    p = PutSquare(p, To(move));
    if (Promo(move)) *p++ = texts.piece_letters[Promo(move)];
  }
  // A promotion is always a pawn move, so six characters hold every move.
  if (p > buf + 6) p = buf + 6;
  PadTo(buf, p, 6);
  return buf;
}
