// The position and the rules of the game: the one global position with its
// rotated bitboards, keys and counters, the per-ply state, the move word,
// attack tables and queries, move generation, make and unmake, set-up from
// FEN and the game record.
#pragma once

#include <array>
#include <cstdint>

using U64 = uint64_t;

// Colours; stm ^ 8 is the opponent, colour >> 3 indexes two-element arrays.
constexpr int WHITE = 0;
constexpr int BLACK = 8;

// Piece codes: bit 3 colour, bits 0-2 kind.
constexpr int WP = 1, WK = 2, WN = 3, WB = 5, WR = 6, WQ = 7;
constexpr int BP = 9, BK = 10, BN = 11, BB = 13, BR = 14, BQ = 15;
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

// Piece values by code; the signed table is rescaled by the search set-up.
extern const int piece_value[16];
extern int piece_value_signed[16];

// The position.
extern int board[64];
extern U64 bbd[16];
extern U64 occ_r90, occ_a1h8, occ_a8h1;
extern int stm;
extern int king_sq[2];
extern U64 hash_key;
extern U64 pawn_key;
extern int piece_count[16];
extern int total_pieces;
extern int material;

// Per-ply irreversible state.
extern int castle[MAX_PLY];
extern int ep[MAX_PLY];
extern int fifty[MAX_PLY];

// Zobrist keys.
// zob_piece[code][square], a fixed table built at compile time.
extern const std::array<std::array<U64, 64>, 16> zob_piece;
extern U64 zob_misc[48];
extern U64 zob_side;

// Legal moves of the game position, with their root flags.
extern s_move root_moves[256];
extern int root_count;

// Game record.
extern s_hist game_hist[202];
extern int game_ply;
extern int move_number;

// The colour the engine plays and the king-safety style weight.
extern int computer_side;
extern int style_weight;

// ---- Attack tables (attacks.cpp) ----

// ---- Attack queries and exchange evaluation (see.cpp) ----

// ---- Move generation (gen.cpp) ----

// ---- Make and unmake (move.cpp) ----

// ---- Set-up from FEN (setup.cpp) ----

// ---- Position checker (check.cpp) ----

// ---- Game record, results and repetition (game.cpp) ----
