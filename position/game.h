// The game: its record, root move list and results, take-backs, the draw
// rules shared with the search, and snapshots of the whole game.
#pragma once

#include <vector>

#include "position/board.h"
#include "position/makemove.h"
#include "position/types.h"

// The game: its position between moves, the legal moves of that position
// with their root flags and the record since the set-up. The engine's main
// thread writes it; the search threads read its record while they search.
struct Game {
  Game();
  Position pos;
  s_move root_moves[256] = {};
  int root_count = 0;
  // Entries 0..ply, the whole game since the set-up. It grows only in
  // MakeMove, outside the search.
  std::vector<s_hist> hist;
  int ply = 0;
  int move_number = 1;
  // The colour the engine plays.
  int computer_side = BLACK;
  // Why SetBoard refused the last FEN.
  char setup_error[64] = {};
};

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
int MakeMove(Game &game, int m);
// Takes back the last two half-moves; 0 when fewer than two are recorded.
int TakeBack(Game &game);
// Takes back the last count half-moves; 0 and no change when fewer are
// recorded.
int TakeBackMoves(Game &game, int count);
// Takes back the last half-move; 0 when none is recorded.
int TakeBackHalfMove(Game &game);
// 1 when the position at ply occurred before often enough: with found 0 two
// earlier occurrences are needed, with found 1 one.
int Repetition(const Position &pos, const Game &game, int ply, int found);
// Bit 0: white has mating material; bit 1: black has. The search scores a
// position where neither has as a draw.
int MatingMaterial(const Position &pos);
// No sequence of legal moves can give mate: kings alone, a king and one
// minor piece against a bare king, or kings with bishops that all stand on
// squares of one colour. Only such a position ends the game as a draw by
// material.
bool DeadPosition(const Position &pos);
// Too few men left for either side to mate.
inline bool MaterialDraw(const Position &pos) {
  return pos.total_pieces <= 6 && MatingMaterial(pos) == 0;
}
// At ply next, more than three half-moves into the count: 1 when the
// position is a draw by repetition, the fifty-move rule or material.
int DrawByMoveRules(Position &pos, const Game &game, int next);
// DoMove(m, ply) and 1 when the position reached is a draw; the caller
// unmakes m either way. Inline, so that the search keeps nothing across a
// call of its own.
inline int DoMoveCheckDraw(Position &pos, const Game &game, int m, int ply) {
  DoMove(pos, m, ply);
  const int next = ply + 1;
  pos.ply_key[next] = pos.hash_key;
  if (pos.fifty[next] > 3) return DrawByMoveRules(pos, game, next);
  return MaterialDraw(pos) ? 1 : 0;
}
// The plain move m at ply, count half-moves (more than three) into the
// fifty-move count, surely reaches no draw by repetition or that rule.
bool PlainMoveNoRuleDraw(const Position &pos, const Game &game, int m, int ply,
                         int count);
// The plain move m at ply surely reaches no draw: DoMoveCheckDraw would
// return 0. false when unsure.
inline bool PlainMoveNoDraw(const Position &pos, const Game &game, int m,
                            int ply) {
  assert(Plain(m));
  // A pawn move starts the count again.
  const int count = PieceKind(Mover(m)) == PAWN ? 0 : pos.fifty[ply] + 1;
  if (count > 3 && !PlainMoveNoRuleDraw(pos, game, m, ply, count)) return false;
  // A plain move leaves the material as it is.
  return !MaterialDraw(pos);
}
// Rebuilds root_moves and root_count with their root flags.
void GenRootMoves(Game &game);
