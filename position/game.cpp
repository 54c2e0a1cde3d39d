// The game record: game moves and take-backs, the legal root list with its
// flags, and the draw rules shared with the search.
#include <cassert>
#include <cstddef>

#include "position/game.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/see.h"

// Keeps one record entry per position: hist[g] holds the state after g half-moves, and its move
// field the one played from there. MakeMove appends an entry, TakeBackMoves restores from it, and
// the repetition scan reads the keys. The game position itself sits at ply 0 of pos, and
// GenRootMoves rebuilds the flagged move list after either change.
Game::Game() {
  // Room for long games from the start; more is taken when one runs longer.
  hist.reserve(1024);
  hist.resize(1);
}

namespace {

// Adding colour (0 or 8) to the base pointer lets the white codes address either side. Knights
// alone, even two, don't count as able to mate.
bool CanMate(const Position &pos, int colour) {
  const int *n = pos.piece_count + colour;
  if (n[WP] || n[WQ] || n[WR]) return true;
  return n[WB] >= 2 || (n[WB] >= 1 && n[WN] >= 1);
}

// Whether the side to move, in check at ply, has a legal reply. Kept out of
// DoMoveCheckDraw so that its list takes stack only in this rare case.
[[gnu::noinline]] bool HasEvasion(Position &pos, int ply) {
  s_move replies[256];
  return GenEvasions(pos, replies, ply) > replies;
}

}  // namespace

namespace {

// Repetition of the position with key reached at ply after count
// reversible half-moves.
inline int Repeats(const Position &pos, const Game &game, U64 key_now, int ply,
                   int count, int found) {
  // Four half-moves are the shortest way back to a position, and steps of two keep the same side
  // to move.
  for (int d = 4; d <= count; d += 2) {
    int i = ply - d;
    U64 key;
    if (i >= 0) {
      key = pos.ply_key[i];
    } else {
      // Search ply 0 is hist[game.ply], so a negative i counts back from there: ply 2 with d = 6
      // gives -4, and at game.ply 20 that is entry 16.
      int g = game.ply + i;
      if (g < 0) break;
      key = game.hist[g].key;
    }
    if (key == key_now) {
      // A nonzero found means one earlier occurrence is already granted, so a single match is
      // enough; with 0 it takes two.
      if (found) return 1;
      found = 1;
    }
  }
  return 0;
}

}  // namespace

int Repetition(const Position &pos, const Game &game, int ply, int found) {
  return Repeats(pos, game, pos.hash_key, ply, pos.fifty[ply], found);
}

int MatingMaterial(const Position &pos) {
  return (CanMate(pos, WHITE) ? 1 : 0) | (CanMate(pos, BLACK) ? 2 : 0);
}

bool DeadPosition(const Position &pos) {
  const int *n = pos.piece_count;
  if (n[WP] | n[BP] | n[WQ] | n[BQ] | n[WR] | n[BR]) return false;
  const int knights = n[WN] + n[BN], bishops = n[WB] + n[BB];
  if (knights + bishops <= 1) return true;
  // Two or more minor pieces with a knight among them aren't dead; bishops alone are, if they all
  // stand on squares of one colour.
  if (knights) return false;
  const U64 on = pos.bbd[WB] | pos.bbd[BB];
  return (on & DARK_SQUARES) == 0 || (on & ~DARK_SQUARES) == 0;
}

int DrawByMoveRules(Position &pos, const Game &game, int next) {
  // From ply 3 on, one earlier occurrence counts as a draw; at plies 1 and 2 it takes two.
  if (Repetition(pos, game, next, next > 2 ? 1 : 0)) return 1;
  // The hundredth half-move draws unless it mates.
  if (pos.fifty[next] > 99)
    return !InCheck(pos) || HasEvasion(pos, next) ? 1 : 0;
  return MaterialDraw(pos) ? 1 : 0;
}

bool PlainMoveNoRuleDraw(const Position &pos, const Game &game, int m, int ply,
                         int count) {
  const int next = ply + 1;
  // At 100 half-moves a mating move is still no draw, which the key can't tell, so the move isn't
  // cleared here.
  if (count > 99) return false;
  return !Repeats(pos, game, KeyAfterNormal(pos, m, ply), next, count,
                  next > 2 ? 1 : 0);
}

void GenRootMoves(Game &game) {
  Position &pos = game.pos;
  s_move *end = GenLegalMoves(pos, game.root_moves, 0);
  game.root_count = int(end - game.root_moves);
  for (int i = 0; i < game.root_count; i++) {
    int m = game.root_moves[i].move;
    DoMove(pos, m, 0);
    pos.ply_key[1] = pos.hash_key;
    s_move replies[256];
    bool check = InCheck(pos);
    bool none = GenLegalMoves(pos, replies, 1) == replies;
    if (check) m |= root_mv_check;
    // Mate is settled first, so a mating hundredth half-move gets the mate flag and not the draw
    // flag.
    if (none) {
      m |= check ? root_mv_mate : root_mv_draw;
    } else if (pos.fifty[1] >= 100 || Repetition(pos, game, 1, 0) ||
               MatingMaterial(pos) == 0 || DeadPosition(pos)) {
      m |= root_mv_draw;
    }
    game.root_moves[i].move = m;
    game.root_moves[i].score = 0;
    UndoMove(pos, m, 0);
  }
}

int MakeMove(Game &game, int move) {
  Position &pos = game.pos;
  DoMove(pos, move, 0);
  pos.castle[0] = pos.castle[1];
  pos.ep[0] = pos.ep[1];
  pos.fifty[0] = pos.fifty[1];
  game.hist.resize(size_t(game.ply) + 1);
  game.hist[game.ply].move = move;
  game.hist.push_back({pos.hash_key, pos.ep[0], pos.fifty[0], pos.castle[0], 0});
  game.ply++;
  if (pos.stm == WHITE) game.move_number++;

  // Has to follow the update of hist and ply, which the repetition tests read, and precede the
  // results, which need root_count.
  GenRootMoves(game);

  if (game.root_count == 0) {
    if (InCheck(pos)) {
      assert(move & root_mv_mate);
      return pos.stm == WHITE ? RESULT_WHITE_MATED : RESULT_BLACK_MATED;
    }
    assert(move & root_mv_draw);
    return RESULT_STALEMATE;
  }
  if (pos.fifty[0] >= 100) {
    assert(move & root_mv_draw);
    return RESULT_FIFTY;
  }
  if (Repetition(pos, game, 0, 0)) {
    assert(move & root_mv_draw);
    return RESULT_REPETITION;
  }
  if (DeadPosition(pos)) {
    assert(move & root_mv_draw);
    return RESULT_NO_MATERIAL;
  }
  return RESULT_NONE;
}

int TakeBackMoves(Game &game, int count) {
  Position &pos = game.pos;
  if (count < 0 || game.ply < count) return 0;
  for (int k = 0; k < count; k++) {
    game.ply--;
    // Reverses the copy in MakeMove: the current state goes back to ply 1, where DoMove had left
    // it, before the record refills ply 0.
    pos.castle[1] = pos.castle[0];
    pos.ep[1] = pos.ep[0];
    pos.fifty[1] = pos.fifty[0];
    pos.castle[0] = game.hist[game.ply].castle;
    pos.ep[0] = game.hist[game.ply].ep;
    pos.fifty[0] = game.hist[game.ply].fifty;
    UndoMove(pos, game.hist[game.ply].move, 0);
    if (pos.stm == BLACK) game.move_number--;
    GenRootMoves(game);
  }
  game.hist.resize(size_t(game.ply) + 1);
  return 1;
}

int TakeBack(Game &game) { return TakeBackMoves(game, 2); }

int TakeBackHalfMove(Game &game) { return TakeBackMoves(game, 1); }
