// The search on real positions: tactics, draws, mates, the root driver's
// stopping rules, and the numbers its rules pin down.
#include <string>
#include <vector>

#include "base/io.h"
#include "position/movegen.h"
#include "position/see.h"
#include "test_search_fixture.h"

namespace {

using search_test::SearchTest;

class SearchAlphaBeta : public SearchTest {};

TEST(SearchAlphaBetaMateDistance, MovesToMateFromTheScore) {
  // A mate score is 30999 less the plies to the mating move, and n such plies make n / 2 + 1
  // moves: 30999 - 4 gives 4 / 2 + 1 = 3. The sign tells who mates, and 29999 is already an
  // ordinary score with distance 0.
  const struct {
    int score, distance;
  } cases[] = {
      {30999, 1},         {30999 - 2, 2},
      {30999 - 4, 3},     {30999 - 3, 2},
      {-(30999 - 1), -1}, {-(30999 - 3), -2},
      {-(30999 - 5), -3}, {29999, 0},
      {-29999, 0},        {0, 0},
      {850, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(MateDistance(c.score), c.distance) << c.score;
}

TEST(SearchAlphaBetaCheckExtension, ByNumberOfRepliesInAndOutsideTheWindow) {
  // The change is in depth units, 12 to a ply. A lone reply with the full extension gains a whole
  // ply; more replies gain less and then cost depth. A preceding capture adds one unit: 12 becomes
  // 13, and -1 becomes 0.
  const struct {
    int replies, full_ext, after_capture, change;
  } cases[] = {
      {1, 1, 0, 12}, {2, 1, 0, 1},  {3, 1, 0, 0},   {4, 1, 0, 0},
      {5, 1, 0, -1}, {9, 1, 0, -1}, {1, 0, 0, 0},   {2, 0, 0, -6},
      {3, 0, 0, -6}, {5, 0, 0, -6}, {30, 0, 0, -6}, {1, 1, 1, 13},
      {2, 1, 1, 2},  {5, 1, 1, 0},  {1, 0, 1, 1},   {4, 0, 1, -5},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CheckExtension(c.replies, c.full_ext, c.after_capture), c.change)
        << c.replies << " replies, full " << c.full_ext << ", capture "
        << c.after_capture;
}

class SearchAlphaBetaNullReduction : public EngineTest {};

TEST_F(SearchAlphaBetaNullReduction, TwoPliesUpToTheNadDepthThreeBeyond) {
  int saved = settings.nad;
  settings.nad = 72;
  // The depth is compared with the setting inclusively: 72 against 72 still reduces by 24, while
  // 73 reduces by 36.
  EXPECT_EQ(NullReduction(settings.nad, 72), 24);
  EXPECT_EQ(72 - 12 - NullReduction(settings.nad, 72),
            36);  // the null move's child depth
  EXPECT_EQ(NullReduction(settings.nad, 73), 36);
  EXPECT_EQ(NullReduction(settings.nad, 12), 24);
  settings.nad = 0;
  // With the setting at 0 even a single ply of depth lies beyond it, so the larger reduction
  // applies.
  EXPECT_EQ(NullReduction(settings.nad, 12), 36);
  settings.nad = saved;
}

class SearchAlphaBetaUpdatePV : public EngineTest {};

TEST_F(SearchAlphaBetaUpdatePV, PutsTheMoveBeforeTheChildsLine) {
  worker.pv[4][0] = 11;
  worker.pv[4][1] = 12;
  // A line's length is stored as the ply just past its last move, not as a count of moves, so 6 at
  // ply 4 means two moves.
  worker.pv_length[4] = 6;  // plies 4 and 5
  // Leftovers of a longer line at ply 3. The update must overwrite the first three entries and
  // pull the end back from 7 to 6, which puts the old 96 outside the line.
  worker.pv[3][0] = 99;
  worker.pv[3][1] = 98;
  worker.pv[3][2] = 97;
  worker.pv[3][3] = 96;
  worker.pv_length[3] = 7;
  UpdatePV(worker, 3, 10);
  EXPECT_EQ(worker.pv_length[3], 6);
  EXPECT_EQ(worker.pv[3][0], 10);
  EXPECT_EQ(worker.pv[3][1], 11);
  EXPECT_EQ(worker.pv[3][2], 12);
  // An empty child line leaves a one-move line.
  worker.pv_length[6] = 6;
  // An end equal to the line's own ply means no moves, so the parent at ply 5 gets the end 5 + 1 =
  // 6.
  UpdatePV(worker, 5, 20);
  EXPECT_EQ(worker.pv_length[5], 6);
  EXPECT_EQ(worker.pv[5][0], 20);
}

// The game position copied to the thread and treated as ply 1 of a search,
// for calling the inner search routines directly.
void AtPlyOne(Thread &thread, const Game &game) {
  Position &pos = thread.pos;
  Worker &worker = thread.worker;
  // The search works on this copy, so the game's own position stays as it is and the helper can be
  // called again for a fresh start.
  pos = game.pos;
  thread.eval.Prepare(EvalKind::CLASSIC, game.computer_side);
  // Castling rights, en passant square and fifty-move count are kept per ply. Ply 1 needs the
  // values of ply 0 because no move was made to carry them over.
  pos.castle[1] = pos.castle[0];
  pos.ep[1] = pos.ep[0];
  pos.fifty[1] = pos.fifty[0];
  // Ply 0 gets an empty move list, so the moves of ply 1 start at the bottom of the stack.
  worker.ply_info[0].end = worker.move_stack;
  worker.ply_info[0].current_move = 0;
  pos.ply_key[1] = pos.hash_key;
  worker.ply_info[1].in_check = InCheck(pos);
  worker.ply_info[1].ext_flags = 0;
  // A node in check needs its evasions on the stack, with their end recorded, before the search
  // routine is entered.
  if (worker.ply_info[1].in_check)
    worker.ply_info[1].end = GenEvasions(pos, worker.move_stack, 1);
  // The node count starts at zero so that a test can tell whether any child was visited. The stop
  // flag is cleared because an earlier call may have left it set.
  worker.nodes = 0;
  worker.stop_search = 0;
  worker.time_check_count = 0;
}

TEST_F(SearchAlphaBeta, QuiesceStandsPatAtOrAboveBetaBeforeGenerating) {
  Position(
      "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
  AtPlyOne(thread, game);
  // Material is level, so the static score lies far above a beta of -1000. A count of one node
  // shows that the routine returned without trying a move.
  int s = Quiesce(thread, -2000, -1000, 1);
  EXPECT_GE(s, -1000);
  EXPECT_EQ(worker.nodes, 1u);
  AtPlyOne(thread, game);
  s = QuiesceChecks(thread, -2000, -1000, 1, 3);
  EXPECT_GE(s, -1000);
  EXPECT_EQ(worker.nodes, 1u);
}

TEST_F(SearchAlphaBeta, QuiesceChecksSeesMateByACapture) {
  Position(
      "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
  AtPlyOne(thread, game);
  // Even with no budget for quiet checks the mate is found, since Qxf7 is a capture. The mating
  // move is made at ply 1, hence 30999 - 1.
  EXPECT_EQ(QuiesceChecks(thread, -32767, 32767, 1, 0), 30999 - 1);
  EXPECT_EQ(worker.pv_length[1], 2);
  EXPECT_STREQ(MoveToCoord(thread.pos, worker.pv[1][0]), "h5f7");
  // The plain capture search scores the capture by the stand pat after it.
  AtPlyOne(thread, game);
  EXPECT_LT(Quiesce(thread, -32767, 32767, 1), 30000);
}

TEST_F(SearchAlphaBeta, QuietChecksOnlyWithACheckBudget) {
  Position("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");  // Ra8 mates
  AtPlyOne(thread, game);
  // Ra8 captures nothing, so with a budget of 0 it is not tried; a budget of 1 is enough to find
  // the mate.
  EXPECT_LT(QuiesceChecks(thread, -32767, 32767, 1, 0), 30000);
  AtPlyOne(thread, game);
  EXPECT_EQ(QuiesceChecks(thread, -32767, 32767, 1, 1), 30999 - 1);
}

TEST_F(SearchAlphaBeta, QuiesceInCheckStandsPatAndTriesOnlyCapturingEvasions) {
  Position("4k3/8/8/8/8/8/R7/5K2 w - - 0 1");
  ASSERT_EQ(engine.PlayMove(RootMove("a2e2")),
            0);  // check; no evasion captures
  AtPlyOne(thread, game);
  ASSERT_EQ(worker.ply_info[1].in_check, 1);
  // Taken before the search so that the result can be compared exactly. Equality and the single
  // node show that the quiet king moves are not searched, although the side to move is in check.
  int stand = Evaluate(thread.pos, eval_state, -32767, 32767, 1);
  EXPECT_EQ(QuiesceChecks(thread, -32767, 32767, 1, 2), stand);
  EXPECT_EQ(worker.nodes, 1u);
}

TEST_F(SearchAlphaBeta, PlyLimitStopsTheSearch) {
  Position(START_FEN);
  AtPlyOne(thread, game);
  EXPECT_EQ(Quiesce(thread, -32767, 32767, 64), 0);
  EXPECT_EQ(worker.stop_search, 1);
  // The flag must be cleared between the calls, or the next check would pass on the value left by
  // the previous one.
  worker.stop_search = 0;
  EXPECT_EQ(QuiesceChecks(thread, -32767, 32767, 64, 0), 0);
  EXPECT_EQ(worker.stop_search, 1);
  worker.stop_search = 0;
  EXPECT_EQ(AlphaBeta(thread, -32767, 32767, 64, 36, 1), 0);
  EXPECT_EQ(worker.stop_search, 1);
}

TEST_F(SearchAlphaBeta, MatingMoveInsideTheWindowIsAOneMovePV) {
  Position("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
  AtPlyOne(thread, game);
  // AtPlyOne leaves the iteration depth alone, so a direct call of AlphaBeta has to set it.
  worker.iteration_depth = 2;
  EXPECT_EQ(AlphaBeta(thread, -32767, 32767, 1, 12, 0), 30999 - 1);
  EXPECT_EQ(worker.pv_length[1], 2);
  EXPECT_STREQ(MoveToCoord(thread.pos, worker.pv[1][0]), "a1a8");
}

struct Tactic {
  const char *name, *fen;
  int depth;
  const char *move;  // "" when any mating move will do
  int mate;          // moves to mate, 0 for a material win
};

TEST_F(SearchAlphaBeta, FindsMatesAndWinningCombinations) {
  // Each mate in n is searched to 2n plies, one more than the 2n - 1 plies the mating line takes:
  // mate in 3 gets depth 6.
  const Tactic cases[] = {
      {"mate in 2, knight check and bishop mate",
       "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 4,
       "d5f6", 2},
      {"mate in 2, queen sacrifice on the back rank",
       "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 4, "d5d8",
       2},
      {"mate in 3, rook and king", "1k6/8/8/2K5/8/8/8/7R w - - 0 1", 6, "", 3},
      {"mate in 3, queen and king", "2k5/8/8/3K4/8/8/8/Q7 w - - 0 1", 6, "", 3},
      {"mate in 3, queen sacrifice on h8",
       "r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 1", 6,
       "c3h8", 3},
      {"smothered mate in 4", "r6k/6pp/8/6N1/2Q5/8/6PP/6K1 w - - 0 1", 8,
       "g5f7", 4},
      {"royal fork", "6k1/3q1p1p/8/3N4/8/8/5PPP/6K1 w - - 0 1", 5, "d5f6", 0},
      {"skewer of king and queen", "7q/8/8/4k3/8/B7/P1P5/4K3 w - - 0 1", 5,
       "a3b2", 0},
  };
  for (const Tactic &t : cases) {
    SCOPED_TRACE(t.name);
    Position(t.fen);
    int move = SearchToDepth(t.depth);
    // An empty move string skips the move check, because several first moves may mate equally
    // fast; the distance is still checked.
    if (*t.move) {
      EXPECT_STREQ(MoveToCoord(pos, move), t.move);
    }
    if (t.mate) {
      EXPECT_EQ(MateDistance(worker.search_score), t.mate)
          << worker.search_score;
    } else {
      EXPECT_GT(worker.search_score, 400);
    }
  }
}

TEST_F(SearchAlphaBeta, MateInOneIsPlayedWithoutIterating) {
  Position("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
  int move = SearchToDepth(20);
  EXPECT_STREQ(MoveToCoord(pos, move), "a1a8");
  // The returned root move carries a flag bit for mate besides the packed move, and the
  // coordinates still print correctly with it. Here the mating move is made at ply 0, so the score
  // is the full 30999, against 30998 at ply 1 in the tests above.
  EXPECT_TRUE(move & root_mv_mate);
  EXPECT_EQ(worker.search_score, 30999);
  EXPECT_EQ(worker.iteration_depth, 1);
}

TEST_F(SearchAlphaBeta, SingleLegalMoveIsReturnedWithoutIterating) {
  Position("R6k/8/5K2/8/8/8/8/8 b - - 0 1");
  // The rook covers g8 and the white king covers g7, which leaves h7 as the only way out of check.
  ASSERT_EQ(game.root_count, 1);
  int move = SearchToDepth(20);
  EXPECT_STREQ(MoveToCoord(pos, move), "h8h7");
  EXPECT_EQ(worker.iteration_depth, 1);
}

TEST_F(SearchAlphaBeta, NoLegalMoveSearchesNothing) {
  Position("7k/4Q3/6K1/8/8/8/8/8 w - - 0 1");
  ASSERT_EQ(engine.PlayMove(RootMove("e7f7")), RESULT_STALEMATE);
  ASSERT_EQ(game.root_count, 0);
  // With an empty root list there is no move to return, and 0 stands for that.
  EXPECT_EQ(SearchToDepth(5), 0);
}

TEST_F(SearchAlphaBeta, EveryMoveLosingToMateReturnsTheBestOfTheFirstPass) {
  // Black is mated next move whatever it does.
  Position("k7/2Q5/1K6/8/8/6pp/8/8 b - - 0 1");
  int move = SearchToDepth(6);
  ASSERT_NE(move, 0);
  EXPECT_EQ(worker.iteration_depth, 1);
  EXPECT_LT(MateDistance(worker.search_score), 0);
  // The best root move stands first in the list, so its score from the first pass is the result of
  // the search.
  EXPECT_EQ(worker.search_score, worker.move_stack[0].score);
}

TEST_F(SearchAlphaBeta, PerpetualCheckScoresAsADraw) {
  // White is a queen and two rooks down but checks forever.
  Position("8/6pk/8/8/8/8/rrq1QPPP/6K1 w - - 0 1");
  // Qh5+ Kg8 Qe8+ Kh7 Qh5+ is forced and repeats after five plies, so depth 7 reaches the
  // repetition.
  int move = SearchToDepth(7);
  EXPECT_STREQ(MoveToCoord(pos, move), "e2h5");
  EXPECT_EQ(worker.search_score, 0);
}

TEST_F(SearchAlphaBeta, FiftyMoveRuleInsideTheSearchScoresADraw) {
  // A queen up, but every line reaches the hundredth half-move quietly.
  Position("k7/8/8/8/8/8/8/K5Q1 w - - 98 1");
  // From a count of 98, two quiet half-moves reach 100, well inside depth 5.
  SearchToDepth(5);
  EXPECT_EQ(worker.search_score, 0);
  // The same position with a fresh count is a plain win.
  Position("k7/8/8/8/8/8/8/K5Q1 w - - 0 1");
  SearchToDepth(5);
  EXPECT_GT(worker.search_score, 500);
}

TEST_F(SearchAlphaBeta, StalemateInsideTheSearchScoresADraw) {
  Position("7k/4Q3/6K1/8/8/8/8/8 w - - 0 1");
  ASSERT_EQ(engine.PlayMove(RootMove("e7f7")), RESULT_STALEMATE);
  thread.pos = pos;
  eval_state.Prepare(EvalKind::CLASSIC, game.computer_side);
  worker.ply_info[0].end = worker.move_stack;
  // The search finds no legal move here. The clear check flag is what makes that a draw and not a
  // mate.
  worker.ply_info[1].in_check = 0;
  worker.ply_info[1].ext_flags = 0;
  worker.ply_info[0].current_move = 0;
  thread.pos.ply_key[1] = thread.pos.hash_key;
  worker.iteration_depth = 4;
  worker.stop_search = 0;
  worker.time_check_count = 0;
  EXPECT_EQ(AlphaBeta(thread, -32767, 32767, 1, 36, 0), 0);
}

TEST_F(SearchAlphaBeta, SdOnePlaysTheFirstPassMove) {
  Position(START_FEN);
  // A marker value that no real line end can have: if it survives, no iteration has written a main
  // line.
  worker.pv_length[0] = -7;  // no iteration writes here
  int move = SearchToDepth(1);
  EXPECT_EQ(worker.pv_length[0], -7);
  // The counter has moved on to 2 and passed the limit of 1, so the loop ended before searching
  // that iteration.
  EXPECT_EQ(worker.iteration_depth, 2);
  EXPECT_EQ(move, worker.move_stack[0].move);
  EXPECT_EQ(worker.search_score, worker.move_stack[0].score);
  for (int i = 1; i < game.root_count; i++)
    EXPECT_LE(worker.move_stack[i].score, worker.move_stack[0].score);
}

TEST_F(SearchAlphaBeta, SdFourEndsAfterTheFourthIteration) {
  Position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  io.xboard_mode = 1;
  post_level = 1;
  engine.report_hook = [this](const SearchReport &r) {
    PostThinking(session, r);
  };
  search_test::StdoutCapture capture;
  SearchToDepth(4);
  std::string out = capture.Stop();
  // The counter ends one past the last finished iteration, as in the depth 1 test.
  EXPECT_EQ(worker.iteration_depth, 5);
  // Thinking lines of depths 2, 3 and 4, the last one of depth 4.
  std::vector<int> depths;
  size_t at = 0;
  // Each line of output begins with its depth, so atoi at the start of a line reads it. The loop
  // ends when the position after the last newline equals the length.
  while (at < out.size()) {
    depths.push_back(atoi(out.c_str() + at));
    at = out.find('\n', at);
    // Without this break, adding one to npos would wrap to 0 and the loop would start over at the
    // first line.
    if (at == std::string::npos) break;
    at++;
  }
  ASSERT_FALSE(depths.empty()) << out;
  EXPECT_EQ(depths.front(), 2) << out;
  EXPECT_EQ(depths.back(), 4) << out;
}

TEST_F(SearchAlphaBeta, MateScoreIterationsEndTheSearch) {
  Position("1k6/8/8/2K5/8/8/8/7R w - - 0 1");
  SearchToDepth(40);
  EXPECT_EQ(MateDistance(worker.search_score), 3);
  // At most three iterations run with a mate score: far below 40.
  EXPECT_LT(worker.iteration_depth, 12);
}

TEST_F(SearchAlphaBeta, NarrowWindowsWidenToTheTrueScore) {
  // With a wrong window around the score, the root search must widen and
  // end with the score and move of a full-window search.
  Position("6k1/3q1p1p/8/3N4/8/8/5PPP/6K1 w - - 0 1");
  SearchToDepth(4);
  int true_score = worker.search_score;
  int true_move = worker.move_stack[0].move;
  // The centres place the starting window at several distances from the true score, and each run
  // must end with the same score and move.
  for (int centre : {-400, 0, true_score, 2000}) {
    SCOPED_TRACE(centre);
    Position("6k1/3q1p1p/8/3N4/8/8/5PPP/6K1 w - - 0 1");
    SearchToDepth(3);  // fills the root list and the table
    // Only the root list is wanted from the shallow search. Clearing the table keeps stored
    // results from answering for the search under test.
    engine.ClearHashTables();
    worker.root_alpha = centre - aspiration_delta;
    worker.root_beta = centre + aspiration_delta;
    // Must match the depth passed below: iteration 4 is 4 x 12 = 48 units.
    worker.iteration_depth = 4;
    worker.time_check_count = 0;
    worker.stop_search = 0;
    int s = AlphaBetaRoot(thread, worker.move_stack,
                          worker.move_stack + game.root_count, 48);
    EXPECT_EQ(s, true_score);
    EXPECT_EQ(worker.move_stack[0].move, true_move);
    EXPECT_EQ(worker.search_score, s);
  }
}

TEST(SearchAlphaBetaAspirationWindow, FailHighWidensTo100AboveThenToTheLimit) {
  int failed_high = 0;
  // The first failure adds 100 to the score, 150 + 100 = 250, and is noted in the flag. A later
  // failure sees the flag and opens the window to the limit at once.
  EXPECT_EQ(FailHighBeta(150, &failed_high), 250);  // against root_beta 133
  EXPECT_EQ(FailHighBeta(300, &failed_high), 32767);
  EXPECT_EQ(FailHighBeta(400, &failed_high), 32767);
}

TEST(SearchAlphaBetaAspirationWindow,
     FailLowMovesBelowTheLowerEdgeThenToTheLimit) {
  int failed_low = 0;
  EXPECT_EQ(FailLowAlpha(67, &failed_low), -33);
  EXPECT_EQ(FailLowAlpha(-33, &failed_low), -32767);
  // With the flag reset this counts as a first failure again, but -32700 - 100 would fall below
  // the limit, so the result is held at -32767.
  failed_low = 0;
  EXPECT_EQ(FailLowAlpha(-32700, &failed_low), -32767);
}

TEST_F(SearchAlphaBeta, SearchStopsAtTheAbortTime) {
  Position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  // A clock that jumps a second at every reading: the abort time of "st 1"
  // passes at the first look.
  static int now = 0;
  // The sum is formed in unsigned arithmetic because overflow of a signed int is undefined. The
  // variable is static, so the lambda can use it without a capture.
  engine.clock_source = [] { return now = int(unsigned(now) + 1000u); };
  // A depth of 0 removes the depth limit, which leaves the clock to end the search.
  ClockSd(session, 0);
  ClockSt(session, 1);
  int move = engine.Search(ClockLimits(session));
  EXPECT_NE(move, 0);
  EXPECT_LT(worker.iteration_depth, 10);
  // A search cut short must still return a move from the root list, not a leftover or half-written
  // one.
  bool legal = false;
  for (int i = 0; i < game.root_count; i++)
    legal |= game.root_moves[i].move == move;
  EXPECT_TRUE(legal);
}

}  // namespace
