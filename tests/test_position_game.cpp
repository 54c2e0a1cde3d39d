// Game record: results, root flags, repetition in the game and the search,
// the fifty-move rule, mating material, take-backs over a game of any length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "position/check.h"
#include "position/game.h"
#include "position/movegen.h"
#include "position/see.h"
#include "position/setup.h"
#include "positions.h"
#include "search/core/tt.h"

namespace {

int Sq(const std::string &s, size_t at) {
  return (s[at] - 'a') + (s[at + 1] - '1') * 8;
}

// Finds coordinate move text ("e2e4", "a7a8q") in [first, end).
int FindIn(const s_move *first, const s_move *end, const std::string &text) {
  int promo = 0;
  if (text.size() > 4) promo = std::string(" pkn brq").find(text[4]);
  for (const s_move *p = first; p < end; p++) {
    int m = p->move;
    if (From(m) == Sq(text, 0) && To(m) == Sq(text, 2) && Promo(m) == promo)
      return m;
  }
  return 0;
}

int Root(const Game &game, const std::string &text) {
  int m = FindIn(game.root_moves, game.root_moves + game.root_count, text);
  EXPECT_NE(m, 0) << "no root move " << text;
  return m;
}

int Play(Game &game, const std::string &text) {
  int m = Root(game, text);
  return m ? MakeMove(game, m) : -1;
}

// The legal move text at a search ply, generated as the search does.
int MoveAt(Position &pos, int ply, const std::string &text) {
  s_move buf[256];
  s_move *end = GenLegalMoves(pos, buf, ply);
  int m = FindIn(buf, end, text);
  EXPECT_NE(m, 0) << "no move " << text << " at ply " << ply;
  return m;
}

class PositionGame : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    settings.hash_mb = 0;
    engine.AllocateTable();
  }

  void Set(const char *fen) {
    ASSERT_EQ(SetBoard(game, fen), 1) << fen << ": " << game.setup_error;
  }

  // Starts a search at the game position.
  void BeginSearch() {
    pos.ply_key[0] = pos.hash_key;
    worker.ply_info[0].cur = worker.move_stack;
    worker.ply_info[0].end = worker.move_stack + game.root_count;
  }

  // Makes the moves with DoMoveCheckDraw from ply 0 and returns the draw
  // answer of each; unmakes them all again.
  std::vector<int> SearchLine(const std::vector<std::string> &line) {
    BeginSearch();
    std::vector<int> made, draws;
    for (size_t ply = 0; ply < line.size(); ply++) {
      int m = MoveAt(pos, int(ply), line[ply]);
      if (m == 0) break;
      worker.ply_info[ply + 1].end = worker.ply_info[ply].end;
      draws.push_back(DoMoveCheckDraw(pos, game, m, int(ply)));
      made.push_back(m);
    }
    for (int ply = int(made.size()) - 1; ply >= 0; ply--)
      UndoMove(pos, made[ply], ply);
    return draws;
  }
};

TEST_F(PositionGame, ThirdOccurrenceEndsTheGame) {
  Set(START_FEN);
  struct Step {
    const char *move;
    bool flagged;
    int result;
  };
  const Step steps[] = {
      {"g1f3", false, 0}, {"g8f6", false, 0},
      {"f3g1", false, 0}, {"f6g8", false, 0},
      {"g1f3", false, 0}, {"g8f6", false, 0},
      {"f3g1", false, 0}, {"f6g8", true, RESULT_REPETITION},
  };
  for (const Step &s : steps) {
    EXPECT_EQ((Root(game, s.move) & root_mv_draw) != 0, s.flagged) << s.move;
    EXPECT_EQ(Play(game, s.move), s.result) << s.move;
  }
  EXPECT_EQ(game.ply, 8);
  EXPECT_EQ(game.move_number, 5);
}

TEST_F(PositionGame, RepetitionInTheSearch) {
  struct Case {
    std::vector<std::string> game, search;
    std::vector<int> draws;
  };
  const Case cases[] = {
      // One earlier occurrence is enough beyond ply 2.
      {{}, {"g1f3", "g8f6", "f3g1", "f6g8"}, {0, 0, 0, 1}},
      // At ply 2 two are needed; the game holds one.
      {{"g1f3", "g8f6"}, {"f3g1", "f6g8"}, {0, 0}},
      {{"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"},
       {"f3g1", "f6g8"},
       {0, 1}},
      // Positions before a pawn move are never met again.
      {{"g1f3", "g8f6", "f3g1", "f6g8", "e2e3"},
       {"g8f6", "g1f3", "f6g8", "f3g1"},
       {0, 0, 0, 1}},
  };
  for (const Case &c : cases) {
    Set(START_FEN);
    for (const std::string &m : c.game) ASSERT_EQ(Play(game, m), 0) << m;
    U64 key = pos.hash_key;
    EXPECT_EQ(SearchLine(c.search), c.draws) << c.search[0];
    EXPECT_EQ(pos.hash_key, key);
  }
}

// The answers for a move left unmade against making it, over the tree below
// the set position: the keys after a move of kind normal; check, and no
// draw where promised, after a plain move.
struct PlainTally {
  int checks = 0, draws = 0;
};

std::string Coord(int m) {
  char text[8];
  return CoordText(text, m);
}

void CheckPlainMoves(Position &pos, const Game &game, Worker &worker, int ply,
                     int depth, PlainTally &tally) {
  s_move buf[256];
  s_move *end = GenLegalMoves(pos, buf, ply);
  for (const s_move *p = buf; p < end; p++) {
    int m = p->move;
    bool plain = Plain(m), normal = Kind(m) == KIND_NORMAL;
    U64 key = normal ? KeyAfterNormal(pos, m, ply) : 0;
    U64 pawns = normal ? PawnKeyAfterNormal(pos, m) : 0;
    bool check = plain && GivesCheck(pos, m);
    bool no_draw = plain && PlainMoveNoDraw(pos, game, m, ply);
    worker.ply_info[ply + 1].end = worker.ply_info[ply].end;
    int draw = DoMoveCheckDraw(pos, game, m, ply);
    if (normal) {
      EXPECT_EQ(pos.hash_key, key) << Coord(m) << " at ply " << ply;
      EXPECT_EQ(pos.pawn_key, pawns) << Coord(m) << " at ply " << ply;
    }
    if (plain) {
      EXPECT_EQ(InCheck(pos), check) << Coord(m) << " at ply " << ply;
      if (no_draw) {
        EXPECT_EQ(draw, 0) << Coord(m) << " at ply " << ply;
      }
      tally.checks += check;
      tally.draws += draw;
    }
    if (depth > 1 && !draw)
      CheckPlainMoves(pos, game, worker, ply + 1, depth - 1, tally);
    UndoMove(pos, m, ply);
    // The first fault is enough.
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(PositionGame, PlainMoveAnswersMatchMakingIt) {
  struct Case {
    const char *fen;
    std::vector<std::string> game;
    int depth;
  };
  const Case cases[] = {
      {KIWIPETE, {}, 3},
      // Discovered checks by rook and pawn, rook checks along the rank.
      {PERFT_POS3, {}, 4},
      {PERFT_POS4, {}, 3},
      {PERFT_POS5, {}, 3},
      {PERFT_POS6, {}, 3},
      // Repetitions inside the tree.
      {START_FEN, {"g1f3", "g8f6", "f3g1", "f6g8"}, 4},
      // The hundredth half-move, and checks from a queen and king.
      {"8/8/8/4k3/8/8/3QK3/8 w - - 97 80", {}, 3},
      // Too little to mate: every move draws.
      {"8/8/4k3/8/8/3NK3/8/8 w - - 0 1", {}, 2},
  };
  PlainTally tally;
  for (const Case &c : cases) {
    Set(c.fen);
    for (const std::string &m : c.game) ASSERT_EQ(Play(game, m), 0) << m;
    BeginSearch();
    CheckPlainMoves(pos, game, worker, 0, c.depth, tally);
    EXPECT_EQ(CheckPosition(pos, 0), "") << c.fen;
  }
  EXPECT_GT(tally.checks, 0);
  EXPECT_GT(tally.draws, 0);
}

TEST_F(PositionGame, DoMoveCheckDrawRecordsTheKey) {
  Set(START_FEN);
  BeginSearch();
  int m = MoveAt(pos, 0, "e2e4");
  EXPECT_EQ(DoMoveCheckDraw(pos, game, m, 0), 0);
  EXPECT_EQ(pos.ply_key[1], pos.hash_key);
  UndoMove(pos, m, 0);
}

TEST_F(PositionGame, FiftyMovesVersusMate) {
  // Ra8 mates; Rh1 checks, Ra2 is quiet; each move makes the count 100.
  const char *fen = "7k/8/6K1/8/8/8/8/R7 w - - 99 80";
  struct Case {
    const char *move;
    int flags;
    int result;
    int search_draw;
  };
  const Case cases[] = {
      {"a1a8", root_mv_check | root_mv_mate, RESULT_BLACK_MATED, 0},
      {"a1h1", root_mv_check | root_mv_draw, RESULT_FIFTY, 1},
      {"a1a2", root_mv_draw, RESULT_FIFTY, 1},
  };
  for (const Case &c : cases) {
    Set(fen);
    EXPECT_EQ(SearchLine({c.move}), std::vector<int>{c.search_draw}) << c.move;
    int m = Root(game, c.move);
    EXPECT_EQ(m & ~MOVE_MASK, c.flags) << c.move;
    EXPECT_EQ(MakeMove(game, m), c.result) << c.move;
  }
  // A check at the limit looks for the escape in a list of its own: the
  // search's move stack beyond the ply stays as it was.
  Set(fen);
  BeginSearch();
  worker.ply_info[0].end->move = 12345;
  int check = MoveAt(pos, 0, "a1h1");
  EXPECT_EQ(DoMoveCheckDraw(pos, game, check, 0), 1);
  EXPECT_EQ(worker.ply_info[0].end->move, 12345);
  UndoMove(pos, check, 0);

  // The count at 98: the same quiet move goes on.
  Set("7k/8/6K1/8/8/8/8/R7 w - - 98 80");
  EXPECT_EQ(SearchLine({"a1a2"}), std::vector<int>{0});
  EXPECT_EQ(Play(game, "a1a2"), 0);
}

TEST_F(PositionGame, MatingMaterialBySide) {
  struct Case {
    const char *fen;
    int bits;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/NNNNK3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/3NKB2 w - - 0 1", 1},
      {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 1},
      {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 1},
      {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", 2},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 1},
      {"3qk3/8/8/8/8/8/8/R3K3 w - - 0 1", 3},
      {"2bnk3/8/8/8/8/8/8/4K3 w - - 0 1", 2},
      {"3nkn2/8/8/8/8/8/8/2B1K3 w - - 0 1", 0},
  };
  for (const Case &c : cases) {
    Set(c.fen);
    EXPECT_EQ(MatingMaterial(pos), c.bits) << c.fen;
  }
}

TEST_F(PositionGame, InsufficientForceInTheSearchOnlyWithSixMen) {
  struct Case {
    const char *fen;
    int search_draw;
    bool root_draw;
    int result;
  };
  const Case cases[] = {
      // Three knights and king against king and knight: six men. The search
      // scores it a draw, but a mate can still happen: the game goes on.
      {"k7/8/8/8/8/8/n7/1NNNK3 w - - 0 1", 1, true, RESULT_NONE},
      // Four knights: seven men, no draw in the search.
      {"k7/8/8/8/8/8/n7/NNNNK3 w - - 0 1", 0, true, RESULT_NONE},
      // A rook can mate.
      {"k7/8/8/8/8/8/n7/1NNRK3 w - - 0 1", 0, false, RESULT_NONE},
  };
  for (const Case &c : cases) {
    Set(c.fen);
    EXPECT_EQ(SearchLine({"e1f2"}), std::vector<int>{c.search_draw}) << c.fen;
    int m = Root(game, "e1f2");
    EXPECT_EQ((m & root_mv_draw) != 0, c.root_draw) << c.fen;
    EXPECT_EQ(MakeMove(game, m), c.result) << c.fen;
  }
}

// The game ends by material only in a dead position, where no sequence of
// legal moves can mate; the other bare endings are played on.
TEST_F(PositionGame, DrawByMaterialOnlyInDeadPositions) {
  struct Case {
    const char *fen;
    const char *move;  // a capture that leaves the ending
    bool dead;
  };
  const Case cases[] = {
      {"7k/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", true},      // K v K
      {"7k/8/8/8/8/5B2/3p4/4K3 w - - 0 1", "e1d2", true},    // K+B v K
      {"n6k/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", true},     // K v K+N
      {"n6k/8/8/8/8/5N2/3p4/4K3 w - - 0 1", "e1d2", false},  // K+N v K+N
      {"b6k/8/8/8/8/5N2/3p4/4K3 w - - 0 1", "e1d2", false},  // K+N v K+B
      {"7k/8/8/8/8/4NN2/3p4/4K3 w - - 0 1", "e1d2", false},  // K+N+N v K
      // Bishops on squares of one colour, however many: dead.
      {"b6k/8/8/8/8/5B2/3p4/4K3 w - - 0 1", "e1d2", true},
      {"7k/8/8/8/8/5B2/3p4/3BK3 w - - 0 1", "e1d2", true},
      // Bishops on both colours can still mate.
      {"1b5k/8/8/8/8/5B2/3p4/4K3 w - - 0 1", "e1d2", false},
      {"7k/8/8/8/8/4BB2/3p4/4K3 w - - 0 1", "e1d2", false},
      // A pawn left: no claim.
      {"7k/p7/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", false},
  };
  for (const Case &c : cases) {
    Set(c.fen);
    const int m = Root(game, c.move);
    EXPECT_EQ(MakeMove(game, m), c.dead ? RESULT_NO_MATERIAL : RESULT_NONE)
        << c.fen;
    EXPECT_EQ(DeadPosition(pos), c.dead) << c.fen;
    if (c.dead) {
      EXPECT_NE(m & root_mv_draw, 0) << c.fen;
    }
    EXPECT_EQ(CheckPosition(pos), "") << c.fen;
  }
}

TEST_F(PositionGame, MateStalemateAndBareKings) {
  struct Case {
    const char *fen;
    std::vector<std::string> moves;
    int flags;  // of the last move
    int result;
  };
  const Case cases[] = {
      {START_FEN,
       {"f2f3", "e7e5", "g2g4", "d8h4"},
       root_mv_check | root_mv_mate,
       RESULT_WHITE_MATED},
      {START_FEN,
       {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"},
       root_mv_check | root_mv_mate,
       RESULT_BLACK_MATED},
      {"7k/8/8/6Q1/8/8/8/K7 w - - 0 1",
       {"g5g6"},
       root_mv_draw,
       RESULT_STALEMATE},
      {"8/8/8/8/8/5k2/3p4/3K4 w - - 0 1",
       {"d1d2"},
       root_mv_draw,
       RESULT_NO_MATERIAL},
      {"8/8/8/8/8/5k2/3p4/3K4 w - - 0 1", {"d1c2"}, 0, RESULT_NONE},
  };
  for (const Case &c : cases) {
    Set(c.fen);
    for (size_t i = 0; i + 1 < c.moves.size(); i++)
      ASSERT_EQ(Play(game, c.moves[i]), 0) << c.moves[i];
    int m = Root(game, c.moves.back());
    EXPECT_EQ(m & ~MOVE_MASK, c.flags) << c.moves.back();
    EXPECT_EQ(MakeMove(game, m), c.result) << c.moves.back();
  }
}

TEST_F(PositionGame, RootListCarriesCheckFlags) {
  Set("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(Root(game, "a1a8") & ~MOVE_MASK, root_mv_check);
  EXPECT_EQ(Root(game, "a1a7") & ~MOVE_MASK, 0);
  EXPECT_EQ(Root(game, "e1d2") & ~MOVE_MASK, 0);
}

TEST_F(PositionGame, TakeBackRefusalsAndRestore) {
  Set(START_FEN);
  U64 start_key = pos.hash_key;
  EXPECT_EQ(TakeBack(game), 0);
  EXPECT_EQ(game.ply, 0);

  ASSERT_EQ(Play(game, "e2e4"), 0);
  U64 key1 = pos.hash_key;
  EXPECT_EQ(TakeBack(game), 0);
  EXPECT_EQ(game.ply, 1);
  EXPECT_EQ(pos.hash_key, key1);

  ASSERT_EQ(Play(game, "d7d5"), 0);
  ASSERT_EQ(Play(game, "e4e5"), 0);
  ASSERT_EQ(Play(game, "f7f5"), 0);  // e5xf6 en passant is possible now
  int ep_sq = pos.ep[0];
  U64 key4 = pos.hash_key;
  EXPECT_EQ(ep_sq, F6);
  ASSERT_EQ(Play(game, "g1f3"), 0);
  ASSERT_EQ(Play(game, "b8c6"), 0);
  EXPECT_EQ(game.move_number, 4);

  EXPECT_EQ(TakeBack(game), 1);
  EXPECT_EQ(game.ply, 4);
  EXPECT_EQ(pos.hash_key, key4);
  EXPECT_EQ(pos.ep[0], F6);
  EXPECT_EQ(pos.castle[0], 15);
  EXPECT_EQ(game.move_number, 3);
  EXPECT_EQ(pos.stm, WHITE);
  EXPECT_NE(FindIn(game.root_moves, game.root_moves + game.root_count, "e5f6"),
            0);
  EXPECT_EQ(CheckPosition(pos), "");

  EXPECT_EQ(TakeBack(game), 1);
  EXPECT_EQ(TakeBack(game), 1);
  EXPECT_EQ(game.ply, 0);
  EXPECT_EQ(pos.hash_key, start_key);
  EXPECT_EQ(game.move_number, 1);
  EXPECT_EQ(game.root_count, 20);
  EXPECT_EQ(pos.fifty[0], 0);
  EXPECT_EQ(TakeBack(game), 0);
  EXPECT_EQ(CheckPosition(pos), "");
}

TEST_F(PositionGame, TakeBackRestoresFiftyAndCastling) {
  Set("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 17 30");
  ASSERT_EQ(Play(game, "e1g1"), 0);
  ASSERT_EQ(Play(game, "a8b8"), 0);
  EXPECT_EQ(pos.castle[0], CASTLE_BK);
  EXPECT_EQ(pos.fifty[0], 1);
  EXPECT_EQ(TakeBack(game), 1);
  EXPECT_EQ(pos.castle[0], 15);
  EXPECT_EQ(pos.fifty[0], 17);
  EXPECT_EQ(game.move_number, 30);
  EXPECT_EQ(CheckPosition(pos), "");
}

// Unflagged, non-capturing, non-promoting root moves of one kind of man.
std::vector<int> Quiet(const Game &game, int kind) {
  std::vector<int> out;
  for (int i = 0; i < game.root_count; i++) {
    int m = game.root_moves[i].move;
    if (m & (root_mv_draw | root_mv_mate) || Captured(m) || Promo(m)) continue;
    if ((Mover(m) & 7) == kind) out.push_back(m);
  }
  return out;
}

// The root move with the from- and to-square of m.
int Again(const Game &game, int m) {
  for (int i = 0; i < game.root_count; i++) {
    int r = game.root_moves[i].move;
    if (From(r) == From(m) && To(r) == To(m)) return r;
  }
  return 0;
}

int Reverse(const Game &game, int m) {
  for (int i = 0; i < game.root_count; i++) {
    int r = game.root_moves[i].move;
    if (From(r) == To(m) && To(r) == From(m) && Mover(r) == Mover(m)) return r;
  }
  return 0;
}

// A long game of king walks with an occasional pawn step; the pawns stand
// on separate files and never meet.
TEST_F(PositionGame, RecordKeepsTheWholeGame) {
  Set("4k3/4p1pp/8/8/8/8/PP1P4/4K3 w - - 0 1");
  U64 start_key = pos.hash_key;
  const int length = 600;
  std::vector<s_hist> seen = {game.hist[0]};
  for (int n = 1; n <= length; n++) {
    std::vector<int> kings = Quiet(game, 2), pawns = Quiet(game, 1);
    // The last one is a pawn step, so the positions after it are new.
    bool push = (pos.fifty[0] >= 40 || n == length) && !pawns.empty();
    std::vector<int> &from = push || kings.empty() ? pawns : kings;
    ASSERT_FALSE(from.empty()) << "half-move " << n;
    int m = from[(n * 7) % from.size()];
    ASSERT_EQ(MakeMove(game, m), 0) << "half-move " << n;
    seen.back().move = m;
    ASSERT_EQ(game.ply, n);
    seen.push_back(game.hist[game.ply]);
  }
  ASSERT_EQ(pos.fifty[0], 0);

  for (int i = 0; i <= length; i++) {
    EXPECT_EQ(game.hist[i].key, seen[i].key) << i;
    EXPECT_EQ(game.hist[i].fifty, seen[i].fifty) << i;
    EXPECT_EQ(game.hist[i].ep, seen[i].ep) << i;
    EXPECT_EQ(game.hist[i].castle, seen[i].castle) << i;
    if (i < length) {
      EXPECT_EQ(game.hist[i].move, seen[i].move) << i;
    }
  }
  EXPECT_EQ(game.hist[length].key, pos.hash_key);
  EXPECT_EQ(CheckPosition(pos), "");

  // A king pair steps out and back twice: the third occurrence is a draw.
  std::vector<int> white = Quiet(game, 2);
  ASSERT_FALSE(white.empty());
  int w1 = white[0], b1 = 0;
  ASSERT_EQ(MakeMove(game, w1), 0);
  for (int b : Quiet(game, 2)) {
    ASSERT_EQ(MakeMove(game, b), 0);
    if (Reverse(game, w1)) {
      b1 = b;
      break;
    }
    ASSERT_EQ(TakeBack(game), 1);
    ASSERT_EQ(MakeMove(game, Again(game, w1)), 0);
  }
  ASSERT_NE(b1, 0) << "no king cycle";
  std::vector<int> results;
  for (int half = 2; half < 8; half++) {
    int m = half % 4 < 2 ? Again(game, half % 4 == 0 ? w1 : b1)
                         : Reverse(game, game.hist[game.ply - 2].move);
    ASSERT_NE(m, 0) << half;
    results.push_back(MakeMove(game, m));
  }
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, RESULT_REPETITION}));

  // Every half-move comes back, one at a time and then beyond the start.
  int played = game.ply;
  EXPECT_EQ(TakeBackMoves(game, played + 1), 0);
  EXPECT_EQ(game.ply, played);
  for (int k = 0; k < played; k++) ASSERT_EQ(TakeBackMoves(game, 1), 1) << k;
  EXPECT_EQ(pos.hash_key, start_key);
  EXPECT_EQ(game.move_number, 1);
  EXPECT_EQ(CheckPosition(pos), "");
  EXPECT_EQ(TakeBackMoves(game, 1), 0);
  EXPECT_EQ(TakeBack(game), 0);
}

}  // namespace
