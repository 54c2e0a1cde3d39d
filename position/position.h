// The position and the rules of the game: the one global position with its
// bitboards, keys and counters, the per-ply state, the move word,
// attack tables and queries, move generation, make and unmake, set-up from
// FEN and the game record.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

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

// The game: the legal moves of its position with their root flags, the
// record since the set-up and whose side the engine plays. Read and written
// by the main thread only.
struct Game {
  s_move root_moves[256] = {};
  int root_count = 0;
  // Entries 0..ply, the whole game since the set-up. It grows only in
  // MakeMove, outside the search.
  std::vector<s_hist> hist;
  int ply = 0;
  int move_number = 1;
  // The colour the engine plays.
  int computer_side = BLACK;
};
extern Game game;

// ---- Attack tables (attacks.cpp) ----

using U8 = uint8_t;

extern const std::array<U64, 64> bit_mask;
extern const std::array<U64, 64> clear_mask;
// The two diagonals through each square, the square included.
extern const std::array<U64, 64> a1h8_line;
extern const std::array<U64, 64> a8h1_line;
extern const std::array<U64, 64> knight_att;
extern const std::array<U64, 64> king_att;
extern const std::array<U64, 64> queen_rays;

// Pawn attacks by colour: pawn_att[WHITE][sq], pawn_att[BLACK][sq].
// The colour may be given as WHITE/BLACK (0/8) or as 0/1.
struct PawnAttackTable {
  std::array<std::array<U64, 64>, 2> by_side;
  constexpr const std::array<U64, 64> &operator[](int colour) const {
    return by_side[(colour | (colour >> 3)) & 1];
  }
};
extern const PawnAttackTable pawn_att;

// ray[d][sq], directions +1, +7, +8, +9, -1, -7, -8, -9.
extern const std::array<std::array<U64, 64>, 8> ray;
extern const std::array<U64, 8> rank_mask;
extern const std::array<U64, 8> file_mask;
extern const std::array<U8, 256> lsb8;
extern const std::array<U8, 256> msb8;
extern const std::array<U8, 256> popcount8;
extern const int byte_bit[8];

// Tables computed at start (AllocateAttackTables, then InitAttackTables).
extern int (*dir_step)[64];
extern U64 (*between)[64];
// Men on each line through a square, by the line's 7-bit occupancy index.
extern U8 (*mob_rank)[128];
extern U8 (*mob_file)[128];
extern U8 (*mob_a1h8)[128];
extern U8 (*mob_a8h1)[128];

// Sliding attacks by multiply-and-shift: the men on a square's lines
// (edges left out) times the multiplier, shifted, index the square's block
// of attack sets.
struct SliderMagic {
  U64 mask;
  U64 multiplier;
  const U64 *attacks;
  unsigned shift;
};
extern SliderMagic rook_magic[64];
extern SliderMagic bishop_magic[64];
// Attack sets in all the bishops' blocks together.
constexpr int BISHOP_MAGIC_ENTRIES = 5248;

// Allocates the computed tables (once; later calls do nothing).
// Returns false when memory runs out.
bool AllocateAttackTables();
void FreeAttackTables();
// Fills the computed tables; allocates them first if needed.
void InitAttackTables();

// Number of men in a set. Where the processor has no population-count
// instruction, std::popcount becomes a library call; the arithmetic count
// is quicker there.
inline int PopCount(U64 set) {
#if defined(__POPCNT__) || defined(__ARM_NEON)
  return std::popcount(set);
#else
  set = set - ((set >> 1) & 0x5555555555555555ULL);
  set = (set & 0x3333333333333333ULL) + ((set >> 2) & 0x3333333333333333ULL);
  set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return int((set * 0x0101010101010101ULL) >> 56);
#endif
}

// Asks the memory for the line holding p ahead of its use; nothing where
// the compiler offers no prefetch.
inline void Prefetch(const void *p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// Lowest set bit; 0 for an empty set.
inline int FirstSquare(U64 set) {
  return set ? std::countr_zero(set) : 0;
}

inline U64 Occupancy() { return pos.bbd[WHITE] | pos.bbd[BLACK]; }

// 7-bit occupancy indexes of the four lines through sq: the rank by file
// (a..g), the file by rank (8..2), the diagonals by file (b..h).
inline int RankIndex(int sq) { return int((Occupancy() >> (sq & 56)) & 127); }
inline int FileIndex(int sq) {
  U64 file = (Occupancy() >> (sq & 7)) & FILE_A;
  return int(((file * 0x8040201008040201ULL) >> 56) & 127);
}
inline int A1H8Index(int sq, U64 occ) {
  return int(((occ & a1h8_line[sq]) * FILE_A) >> 57);
}
inline int A8H1Index(int sq, U64 occ) {
  return int(((occ & a8h1_line[sq]) * FILE_A) >> 57);
}
inline int A1H8Index(int sq) { return A1H8Index(sq, Occupancy()); }
inline int A8H1Index(int sq) { return A8H1Index(sq, Occupancy()); }

// The entry for occupancy occ in a table laid out like m's attack sets.
inline U64 MagicIndex(const SliderMagic &m, U64 occ) {
  return ((occ & m.mask) * m.multiplier) >> m.shift;
}
inline U64 SliderAttacks(const SliderMagic &m, U64 occ) {
  return m.attacks[MagicIndex(m, occ)];
}
inline U64 RookAttacks(int sq) { return SliderAttacks(rook_magic[sq], Occupancy()); }
inline U64 BishopAttacks(int sq) {
  return SliderAttacks(bishop_magic[sq], Occupancy());
}
inline U64 QueenAttacks(int sq) { return RookAttacks(sq) | BishopAttacks(sq); }
inline U64 RankAttacks(int sq) { return RookAttacks(sq) & rank_mask[sq >> 3]; }
inline U64 FileAttacks(int sq) { return RookAttacks(sq) & file_mask[sq & 7]; }
inline U64 DiagA1H8Attacks(int sq) { return BishopAttacks(sq) & a1h8_line[sq]; }
inline U64 DiagA8H1Attacks(int sq) { return BishopAttacks(sq) & a8h1_line[sq]; }

// ---- Attack queries and exchange evaluation (see.cpp) ----

extern const int see_value[16];

// Every man of either colour attacking sq.
U64 AttacksTo(int sq);
// True if a man of side (WHITE, or any non-zero value for black) attacks sq.
bool SquareAttacked(int sq, int side);
// The slider uncovered behind sq when a man leaves it in direction d.
U64 XrayAttacker(int sq, int d);
// True if the man on sq stands en prise.
bool Threatened(int sq);
// True if the moving man of m would stand en prise on its to-square.
bool MoveLandsThreatened(int m);
// Static exchange value of m for the side making it.
int SEE(int m);
// No exchange gains more than the first capture (and promotion): SEE(m)
// never exceeds this.
inline int SeeCeiling(int m) {
  return see_value[Captured(m)] + (Promo(m) ? 800 : 0);
}

// The side to move stands in check.
inline bool InCheck() { return SquareAttacked(pos.king_sq[pos.stm >> 3], pos.stm ^ 8); }
// The plain move m would give check, directly or by discovery (the side
// to move gives none yet).
bool GivesCheck(int m);
// The king of the side that has just moved stands attacked.
inline bool MoverInCheck() {
  return SquareAttacked(pos.king_sq[(pos.stm ^ 8) >> 3], pos.stm);
}

// ---- Move generation (gen.cpp) ----

// Men of the side to move pinned to their king (cached by hash_key).
U64 ComputePins();
s_move *AddPieceMov(s_move *list, U64 targets, U64 &pins, U64 men);
// Pawn generators of the side to move.
s_move *GenPawnCaptures(s_move *list, U64 targets, U64 pins);
s_move *GenPawnPushes(s_move *list, U64 targets, U64 pins);
// mode 1 queen only, 2 knight/bishop/rook, 3 all four.
s_move *GenPromotions(s_move *list, U64 targets, U64 pins, int mode);
s_move *GenEnPassant(s_move *list, int ep_sq, U64 pins);
s_move *GenCaptures(s_move *list, int ply);
s_move *GenCapturesPseudo(s_move *list, int ply);
s_move *GenNonCaptures(s_move *list, int ply);
s_move *GenEvasions(s_move *list, int ply);
s_move *GenCheck(s_move *list, int ply);
// Number of legal moves of the side to move, the count of GenEvasions in
// check and of GenCaptures and GenNonCaptures together otherwise.
int CountLegal(int ply);

// ---- Make and unmake (move.cpp) ----

void AddPiece(int c1, int b1);
void MovePiece(int c1, int b1, int b2);
void RemovePiece(int c1, int b2);
// A quiet move of kind normal: no capture, no special rule.
inline bool Plain(int m) { return Captured(m) == 0 && Kind(m) == KIND_NORMAL; }
void DoMove(int m, int ply);
void UndoMove(int m, int ply);

// Castling rights that survive a move from or to each square. Rights
// stand only with their king and rook at home, so a move from or to one of
// these squares is a move of that king or rook or a capture of that rook.
inline constexpr std::array<int, 64> CASTLE_KEEP = [] {
  std::array<int, 64> t{};
  for (int &v : t) v = 15;
  t[E1] &= ~(CASTLE_WK | CASTLE_WQ);
  t[H1] &= ~CASTLE_WK;
  t[A1] &= ~CASTLE_WQ;
  t[E8] &= ~(CASTLE_BK | CASTLE_BQ);
  t[H8] &= ~CASTLE_BK;
  t[A8] &= ~CASTLE_BQ;
  return t;
}();

// hash_key and pawn_key after DoMove(m, ply) of the move m of kind normal
// (a capture or not), without making it.
inline U64 KeyAfterNormal(int m, int ply) {
  assert(Kind(m) == KIND_NORMAL);
  const int from = From(m), to = To(m), captured = Captured(m);
  const int mover = Mover(m);
  const int rights = pos.castle[ply] & CASTLE_KEEP[from] & CASTLE_KEEP[to];
  U64 key = pos.hash_key ^ zob_misc[pos.ep[ply]] ^ zob_misc[pos.castle[ply]] ^
            zob_misc[rights] ^ zob_piece[mover][from] ^ zob_piece[mover][to] ^
            zob_side;
  if (captured) key ^= zob_piece[captured][to];
  return key;
}
inline U64 PawnKeyAfterNormal(int m) {
  assert(Kind(m) == KIND_NORMAL);
  const int to = To(m), captured = Captured(m), mover = Mover(m);
  U64 key = pos.pawn_key;
  if (PieceKind(mover) == PAWN)
    key ^= zob_piece[mover][From(m)] ^ zob_piece[mover][to];
  if (PieceKind(captured) == PAWN) key ^= zob_piece[captured][to];
  return key;
}

void DoNull(int ply);
void UndoNull(int ply);

// ---- Set-up from FEN (setup.cpp) ----

extern char fen_error[64];

// Run each time SetBoard accepts a position; the search sets it at start-up
// to forget what it learnt about the last one. nullptr: nothing to run.
extern void (*new_position_hook)();

// 1 when accepted; 0 when rejected (start position set, reason in fen_error).
// allow_final: a position without a legal move is accepted too.
int SetBoard(const char *fen, bool allow_final = false);
// Recomputes every derived field from board, stm, castle[0] and ep[0].
void RebuildPosition();
bool ValidatePieceCounts();
bool EpSquareValid();

// ---- Position checker (check.cpp) ----

// Recomputes every derived field from board, stm and the state of ply and
// compares; returns a description of the first mismatch, empty when all agree.
std::string CheckPosition(int ply = 0);

// ---- Game record, results and repetition (game.cpp) ----
// Result codes of MakeMove; each is also the number of its result message.
constexpr int RESULT_NONE = 0;
constexpr int RESULT_BLACK_MATED = 1;
constexpr int RESULT_WHITE_MATED = 2;
constexpr int RESULT_STALEMATE = 5;
constexpr int RESULT_REPETITION = 6;
constexpr int RESULT_FIFTY = 7;
constexpr int RESULT_NO_MATERIAL = 8;
// The other result codes: the engine's resignation and the draw by agreement.
constexpr int RESULT_BLACK_RESIGNS = 3;
constexpr int RESULT_WHITE_RESIGNS = 4;
constexpr int RESULT_DRAW_AGREED = 9;


// Plays root move m (with its root flags) in the game; returns a result code.
int MakeMove(int m);
// Takes back the last two half-moves; 0 when fewer than two are recorded.
int TakeBack();
// Takes back the last count half-moves; 0 and no change when fewer are
// recorded.
int TakeBackMoves(int count);
// Takes back the last half-move; 0 when none is recorded.
int TakeBackHalfMove();
// 1 when the position at ply occurred before often enough: with found 0 two
// earlier occurrences are needed, with found 1 one.
int Repetition(int ply, int found);
// Bit 0: white has mating material; bit 1: black has.
int MatingMaterial();
// DoMove(m, ply) and 1 when the position reached is a draw; the caller
// unmakes m either way.
int DoMoveCheckDraw(int m, int ply);
// The plain move m at ply surely reaches no draw: DoMoveCheckDraw would
// return 0. false when unsure.
bool PlainMoveNoDraw(int m, int ply);
// Rebuilds root_moves and root_count with their root flags.
void GenRootMoves();

// The game as it stands: the position between moves and its record.
struct GameSnapshot {
  Position position;
  Game game;
};
void SaveGame(GameSnapshot &s);
// Puts a saved game back, derived fields and root list included.
void RestoreGame(const GameSnapshot &s);
