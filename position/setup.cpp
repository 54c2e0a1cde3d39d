// Setting up a position from FEN, validation, and the rebuild of every
// derived field from the board.
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <iterator>

#include "base/texts.h"
#include "position/attacks.h"
#include "position/game.h"
#include "position/makemove.h"
#include "position/see.h"
#include "position/setup.h"

namespace {

inline bool Blank(char c) { return c == ' ' || c == '\t'; }
inline bool Digit(char c) { return c >= '0' && c <= '9'; }

const char *SkipBlanks(const char *p) {
  while (Blank(*p)) p++;
  return p;
}

int PieceCode(char c) {
  switch (c) {
    case 'P': return WP;
    case 'N': return WN;
    case 'B': return WB;
    case 'R': return WR;
    case 'Q': return WQ;
    case 'K': return WK;
    case 'p': return BP;
    case 'n': return BN;
    case 'b': return BB;
    case 'r': return BR;
    case 'q': return BQ;
    case 'k': return BK;
    default: return 0;
  }
}

// The castling rights whose king and rook stand on their home squares.
int RightsInPlace(Position &pos) {
  int rights = 0;
  if (pos.board[E1] == WK && pos.board[H1] == WR) rights |= CASTLE_WK;
  if (pos.board[E1] == WK && pos.board[A1] == WR) rights |= CASTLE_WQ;
  if (pos.board[E8] == BK && pos.board[H8] == BR) rights |= CASTLE_BK;
  if (pos.board[E8] == BK && pos.board[A8] == BR) rights |= CASTLE_BQ;
  return rights;
}

// One letter of the castling field: KQkq for the outermost rook on that
// side of the king, a file letter (upper case for White) for the rook on
// that file. A right needs its king and rook on their back rank; a letter
// whose men are not there is ignored. Returns 0 for a character that is no
// castling letter, 1 for KQkq, 2 for a file letter.
int ReadCastlingLetter(Position &pos, char c, int (&king)[4], int (&rook)[4]) {
  const bool white = c >= 'A' && c <= 'Z';
  const char lower = white ? char(c - 'A' + 'a') : c;
  const bool file_letter = lower >= 'a' && lower <= 'h';
  if (!file_letter && lower != 'k' && lower != 'q') return 0;
  const int read = file_letter ? 2 : 1;
  const int base = white ? 0 : 56;
  const int own_king = white ? WK : BK, own_rook = white ? WR : BR;
  int k = -1;
  for (int f = 0; f < 8; f++)
    if (pos.board[base + f] == own_king) k = base + f;
  if (k < 0) return read;
  int r = -1;
  if (file_letter) {
    r = base + (lower - 'a');
    if (pos.board[r] != own_rook) return read;
  } else if (lower == 'k') {
    for (int sq = base + 7; sq > k && r < 0; sq--)
      if (pos.board[sq] == own_rook) r = sq;
  } else {
    for (int sq = base; sq < k && r < 0; sq++)
      if (pos.board[sq] == own_rook) r = sq;
  }
  if (r < 0) return read;
  const int i = (white ? 0 : 2) + (r < k);
  king[i] = k;
  rook[i] = r;
  pos.castle[0] |= 1 << i;
  return read;
}

// En-passant square sq for the side to move, when a capture onto it is
// possible in principle; else 0.
int EpIfPossible(Position &pos, int sq) {
  if (pos.board[sq] != 0) return 0;
  int f = File(sq);
  if (pos.stm == WHITE) {
    if (Rank(sq) != 5 || pos.board[sq - 8] != BP) return 0;
    if ((f > 0 && pos.board[sq - 9] == WP) || (f < 7 && pos.board[sq - 7] == WP)) return sq;
  } else {
    if (Rank(sq) != 2 || pos.board[sq + 8] != WP) return 0;
    if ((f > 0 && pos.board[sq + 7] == BP) || (f < 7 && pos.board[sq + 9] == BP)) return sq;
  }
  return 0;
}

// Parses fen into board, stm and the ply-0 state; returns 0 or a message
// number.
int ParseFen(Game &game, const char *p) {
  Position &pos = game.pos;
  for (int &sq : pos.board) sq = 0;
  int rank = 7, file = 0;
  for (;; p++) {
    char c = *p;
    if (c == '\0' || c == '\n') return MSG_INCOMPLETE;
    // The board field ends after exactly eight ranks.
    if (c == ' ') {
      if (rank != 0) return MSG_RANK_FILE;
      break;
    }
    if (c == '/') {
      if (rank >= 0) rank--;
      file = 0;
    } else if (c >= '0' && c <= '8') {
      if (file <= 8) file += c - '0';
    } else {
      if (file > 7 || rank < 0) return MSG_RANK_FILE;
      int code = PieceCode(c);
      if (!code) return MSG_PIECE;
      pos.board[rank * 8 + file] = code;
      file++;
    }
  }

  p = SkipBlanks(p);
  if (*p == 'w' || *p == 'W') pos.stm = WHITE;
  else if (*p == 'b' || *p == 'B') pos.stm = BLACK;
  else return MSG_COLOR;
  p++;

  game.move_number = 1;
  pos.castle[0] = 0;
  pos.ep[0] = 0;
  pos.fifty[0] = 0;

  p = SkipBlanks(p);
  int king[4], rook[4];
  std::copy(std::begin(STANDARD_CASTLE_KING), std::end(STANDARD_CASTLE_KING), king);
  std::copy(std::begin(STANDARD_CASTLE_ROOK), std::end(STANDARD_CASTLE_ROOK), rook);
  pos.castling = STANDARD_CASTLING;
  if (*p == '\0' || *p == '\r' || *p == '\n') {
    // No castling field at all: the rights the men allow.
    pos.castle[0] = RightsInPlace(pos);
    return 0;
  }
  if (*p == '-') {
    p++;
  } else {
    // Only the letters given count; the field ends at the end of the text
    // or at any white space, and any other character ends the parse. Only
    // file letters: the Shredder-FEN form.
    int forms = 0;
    for (;; p++) {
      char c = *p;
      if (c == '\0' || c == ' ' || (c >= '\t' && c <= '\r')) break;
      const int read = ReadCastlingLetter(pos, c, king, rook);
      if (!read) break;
      forms |= read;
    }
    pos.castling = CastlingOf(king, rook);
    pos.castling.files = forms == 2;
    char c = *p;
    if (!(c == '\0' || c == ' ' || (c >= '\t' && c <= '\r'))) return 0;
  }

  p = SkipBlanks(p);
  if (*p == '-') {
    p++;
  } else {
    if (!(p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8')) return 0;
    pos.ep[0] = EpIfPossible(pos, (p[1] - '1') * 8 + (p[0] - 'a'));
    p += 2;
  }

  p = SkipBlanks(p);
  if (!Digit(*p)) return 0;
  int value = 0;
  for (; Digit(*p); p++)
    if (value < 100) value = value * 10 + (*p - '0');
  if (value < 100) pos.fifty[0] = value;

  p = SkipBlanks(p);
  if (Digit(*p)) {
    value = 0;
    for (; Digit(*p) && value <= 1000; p++) value = value * 10 + (*p - '0');
    game.move_number = value;
  }
  return 0;
}

// The number of the message that refuses the men on the board, or 0.
int PieceCountError(const Position &pos) {
  int count[16] = {};
  for (int c : pos.board) count[c & 15]++;
  if (count[WK] != 1 || count[BK] != 1) return MSG_KINGS;
  for (int side = WHITE; side <= BLACK; side += 8) {
    auto beyond = [&](int code, int limit) {
      return count[code] > limit ? count[code] - limit : 0;
    };
    int extra = count[side + 1] + beyond(side + 3, 2) + beyond(side + 5, 2) +
                beyond(side + 6, 2) + beyond(side + 7, 1);
    if (extra > 8) return MSG_TOO_MANY;
  }
  return 0;
}

// Outcome of Validate besides a message number.
constexpr int VALID = -1;

int Validate(Game &game, bool allow_final) {
  Position &pos = game.pos;
  if (int msg = PieceCountError(pos)) return msg;
  game.computer_side = pos.stm ^ 8;
  RebuildPosition(pos);
  if (MoverInCheck(pos)) return MSG_IN_CHECK;
  if (!EpSquareValid(pos)) return MSG_EP;
  game.ply = 0;
  game.hist.assign(1, {pos.hash_key, pos.ep[0], pos.fifty[0], pos.castle[0], 0});
  GenRootMoves(game);
  if (game.root_count == 0 && !allow_final) return MSG_GAME_OVER;
  return VALID;
}

}  // namespace

int SetBoard(Game &game, const char *fen, bool allow_final) {
  // A rejected FEN leaves the game as it was.
  Game before = game;
  int msg = ParseFen(game, fen ? fen : "");
  if (msg == 0) {
    msg = Validate(game, allow_final);
    if (msg == VALID) return 1;
  }
  bool had_game = false;
  for (int c : before.pos.board) had_game |= (c & 7) == 2;
  if (had_game) {
    game = before;
  } else if (fen != START_FEN) {
    SetBoard(game, START_FEN);  // nothing set up yet: the start position
  }
  std::snprintf(game.setup_error, sizeof game.setup_error, "%s",
                MessageText(msg));
  return 0;
}

void RebuildPosition(Position &pos) {
  for (U64 &b : pos.bbd) b = 0;
  for (int &n : pos.piece_count) n = 0;
  pos.hash_key = pos.pawn_key = 0;
  pos.material = 0;
  pos.total_pieces = 0;
  for (int sq = 0; sq < 64; sq++) {
    int c = pos.board[sq];
    if (!c) continue;
    pos.board[sq] = 0;
    AddPiece(pos, c, sq);
    if ((c & 7) == 2) pos.king_sq[c >> 3] = sq;
  }
  pos.hash_key ^= zob_misc[pos.castle[0]] ^ zob_misc[pos.ep[0]];
  pos.piece_count[WHITE + PIECES_SLOT] -= 1;  // the kings
  pos.piece_count[BLACK + PIECES_SLOT] -= 1;
  if (pos.stm == BLACK) pos.hash_key ^= zob_side;
}

bool EpSquareValid(const Position &pos) {
  int e = pos.ep[0];
  if (!e) return true;
  int pawn = pos.stm == WHITE ? e - 8 : e + 8;
  int k = pos.king_sq[pos.stm >> 3];
  int d = dir_step[k][pawn];
  if (!d || (between[k][pawn] & (pos.bbd[WHITE] | pos.bbd[BLACK]))) return true;
  int foe = pos.stm ^ 8;
  U64 line, sliders;
  switch (d < 0 ? -d : d) {
    case 1:
      line = RankAttacks(pos, pawn);
      sliders = pos.bbd[foe + 6] | pos.bbd[foe + 7];
      break;
    case 8:
      // The pawn came down its own file: it shielded that line before its
      // double step as it does now.
      return true;
    case 9:
      line = DiagA1H8Attacks(pos, pawn);
      sliders = pos.bbd[foe + 5] | pos.bbd[foe + 7];
      break;
    default:
      line = DiagA8H1Attacks(pos, pawn);
      sliders = pos.bbd[foe + 5] | pos.bbd[foe + 7];
      break;
  }
  return !(line & sliders);
}

bool StandardCastling(const Position &pos) {
  for (int i = 0; i < 4; i++)
    if ((pos.castle[0] & (1 << i)) &&
        (pos.castling.king[i] != STANDARD_CASTLE_KING[i] ||
         pos.castling.rook[i] != STANDARD_CASTLE_ROOK[i]))
      return false;
  return true;
}

std::string PositionFen(const Position &pos, int move_number, int ply) {
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int gap = 0;
    for (int file = 0; file < 8; file++) {
      const int c = pos.board[rank * 8 + file];
      if (!c) {
        gap++;
        continue;
      }
      if (gap) fen += char('0' + gap);
      gap = 0;
      fen += " PKN BRQ pkn brq"[c];
    }
    if (gap) fen += char('0' + gap);
    if (rank) fen += '/';
  }
  fen += pos.stm == WHITE ? " w " : " b ";
  const int rights = pos.castle[ply];
  const bool files = pos.chess960 && pos.castling.files;
  for (int i = 0; i < 4; i++) {
    if (!(rights & (1 << i))) continue;
    const int k = pos.castling.king[i], r = pos.castling.rook[i];
    const int rook = pos.board[r];
    // Another own rook beyond this one makes KQkq name that one.
    bool outermost = true;
    const int step = r > k ? 1 : -1;
    for (int sq = r + step; sq >= 0 && sq < 64 && Rank(sq) == Rank(r); sq += step)
      if (pos.board[sq] == rook) outermost = false;
    char letter = files || !outermost ? char('a' + File(r)) : (r > k ? 'k' : 'q');
    if (i < 2) letter = char(letter - 'a' + 'A');
    fen += letter;
  }
  if (!rights) fen += '-';
  fen += ' ';
  if (pos.ep[ply]) {
    char sq[3] = {};
    PutSquare(sq, pos.ep[ply]);
    fen += sq;
  } else {
    fen += '-';
  }
  fen +=
      ' ' + std::to_string(pos.fifty[ply]) + ' ' + std::to_string(move_number);
  return fen;
}

std::string PositionFen(const Game &game, int ply) {
  return PositionFen(game.pos, game.move_number, ply);
}

std::string Chess960Fen(int n) {
  static constexpr const char *KNIGHTS[10] = {"NN---", "N-N--", "N--N-", "N---N", "-NN--",
                                              "-N-N-", "-N--N", "--NN-", "--N-N", "---NN"};
  char rank[9] = "        ";
  auto put_nth_free = [&](int k, char man) {
    for (char &c : rank)
      if (c == ' ' && k-- == 0) {
        c = man;
        return;
      }
  };
  rank[2 * (n % 4) + 1] = 'B';
  n /= 4;
  rank[2 * (n % 4)] = 'B';
  n /= 4;
  put_nth_free(n % 6, 'Q');
  n /= 6;
  // The knights on two of the five squares left, by pattern.
  int placed = 0;
  for (int i = 0; i < 5; i++)
    if (KNIGHTS[n % 10][i] == 'N') put_nth_free(i - placed++, 'N');
  put_nth_free(0, 'R');
  put_nth_free(0, 'K');
  put_nth_free(0, 'R');
  std::string black = rank;
  for (char &c : black) c = char(c - 'A' + 'a');
  return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + rank + " w KQkq - 0 1";
}
