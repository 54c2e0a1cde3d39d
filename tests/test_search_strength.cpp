// The levels below full strength: the stricter setting wins, a level's
// search and clock, and its choice among the lines it ranked.
#include <set>
#include <string>

#include "position/movegen.h"
#include "search/core/strength.h"
#include "test_search_fixture.h"

namespace {

using search_test::SearchTest;

// White wins the queen with Nxb5; every other move leaves it at least 700
// centipawns worse.
const char *const FREE_QUEEN = "6k1/5pp1/7p/1q5r/n7/2N5/5PPP/3Q2K1 w - - 0 1";
// The white queen is attacked by the pawn on e5: many queen moves keep it,
// every other move loses it.
const char *const QUEEN_ATTACKED =
    "6k1/pp3ppp/3p4/4p3/3Q4/2N5/PPP2PPP/6K1 w - - 0 1";

struct LevelCase {
  bool limit;
  int elo, skill;
  int level;  // PlayingElo: 0 at full strength
};

TEST(SearchStrength, TheStricterSettingWins) {
  const LevelCase cases[] = {
      {false, 800, 20, 0},  // UCI_Elo counts only with the limit
      {true, 800, 20, 800},
      {true, 2500, 20, 0},     // the top of the range is full strength
      {false, 800, 10, 1500},  // Skill Level alone
      {false, 800, 0, 500},
      {true, 1800, 5, 1000},   // the skill is stricter
      {true, 1200, 10, 1200},  // the Elo is stricter
      {true, 100, 20, 500},    // below the range: the lowest level
  };
  for (const LevelCase &c : cases) {
    Settings s;
    s.limit_strength = c.limit;
    s.uci_elo = c.elo;
    s.skill_level = c.skill;
    EXPECT_EQ(PlayingElo(s), c.level)
        << c.limit << " " << c.elo << " " << c.skill;
  }
}

// Full strength leaves the limits as they were; a lower level never
// searches more nodes, deeper or longer than a higher one.
TEST(SearchStrength, LowerLevelsSearchLess) {
  SearchLimits given;
  given.mode = TM_INCREMENT;
  given.time_ms = 10000;
  given.depth = 30;
  for (int elo : {0, ELO_FULL, ELO_FULL + 100}) {
    const SearchLimits l = (given.elo = elo, LimitsAtStrength(given));
    EXPECT_EQ(l.nodes, 0u) << elo;
    EXPECT_EQ(l.depth, 30) << elo;
    EXPECT_EQ(l.lines, 1) << elo;
    EXPECT_EQ(l.time_percent, 100) << elo;
  }
  Strength above = StrengthAt(ELO_FULL - 1);
  for (int elo = ELO_FULL - 1; elo >= ELO_LOWEST; elo -= 50) {
    const Strength s = StrengthAt(elo);
    SCOPED_TRACE(elo);
    EXPECT_GT(s.nodes, 0u);
    EXPECT_LE(s.nodes, above.nodes);
    EXPECT_LE(s.depth, above.depth);
    EXPECT_LE(s.time_percent, above.time_percent);
    EXPECT_GE(s.lines, above.lines);
    EXPECT_LE(s.book_plies, above.book_plies);
    above = s;
  }
}

class SearchStrengthClock : public SearchTest {
 protected:
  void SetUp() override {
    search_test::fixed_now = 0;
    engine.clock_source = search_test::FixedNow;
  }
};

// On every clock a level's allotment is at most its share of what full
// strength takes, which never passes the time left.
TEST_F(SearchStrengthClock, ALevelTakesItsShareOfTheAllotment) {
  struct ClockCase {
    int mode;
    int64_t time_ms, inc_ms, move_ms;
  };
  const ClockCase cases[] = {
      {TM_INCREMENT, 10000, 100, 0},
      {TM_INCREMENT, 300, 0, 0},
      {TM_CONVENTIONAL, 60000, 0, 1500},
      {TM_MOVETIME, 0, 0, 1000},
      {TM_EXACT, 0, 0, 5000},
      {TM_SECONDS, 0, 0, 2000},
  };
  for (const ClockCase &c : cases) {
    SearchLimits limits;
    limits.mode = c.mode;
    limits.time_ms = c.time_ms;
    limits.inc_ms = c.inc_ms;
    limits.move_ms = c.move_ms;
    limits.moves_left = 30;
    AllocateTime(thread, limits);
    const int full_abort = engine.search_clock.abort_limit;
    const int full_allow = engine.search_clock.allow;
    for (int elo : {ELO_LOWEST, 1500, 2200}) {
      SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(elo));
      limits.elo = elo;
      AllocateTime(thread, LimitsAtStrength(limits));
      const int share = StrengthAt(elo).time_percent;
      EXPECT_LE(engine.search_clock.abort_limit, full_abort * share / 100);
      EXPECT_LE(engine.search_clock.allow, full_allow * share / 100);
      if (c.time_ms > 0) {
        EXPECT_LT(engine.search_clock.abort_limit, c.time_ms);
      }
    }
  }
}

// The moves a level plays in one position with the seeds 1 .. n.
class SearchStrengthChoice : public SearchTest {
 protected:
  std::vector<int> Moves(const char *fen, int elo, int n) {
    std::vector<int> moves;
    for (int seed = 1; seed <= n; seed++) {
      Position(fen);
      engine.strength_seed = uint64_t(seed);
      SearchLimits limits = DepthLimits(30);
      limits.elo = elo;
      moves.push_back(engine.Search(limits));
    }
    return moves;
  }
};

// Even the lowest level does not throw a free queen away: after its move,
// whichever it draws, White stays more than a minor piece up.
TEST_F(SearchStrengthChoice, NeverGivesAwayAFreeQueen) {
  std::set<int> moves;
  for (int m : Moves(FREE_QUEEN, ELO_LOWEST, 100)) moves.insert(m);
  for (int m : moves) {
    Position(FREE_QUEEN);
    const std::string coord = MoveToCoord(pos, m);
    ASSERT_EQ(engine.PlayMove(m), 0) << coord;
    SearchToDepth(5);
    EXPECT_LE(worker.search_score, -300) << coord;
  }
}

// The moves vary with the seed, are legal, and none leaves the queen to be
// taken.
TEST_F(SearchStrengthChoice, VariesWithTheSeedButKeepsTheQueen) {
  std::set<int> seen;
  for (int m : Moves(QUEEN_ATTACKED, ELO_LOWEST, 30)) {
    const int root = RootMove(MoveToCoord(pos, m));
    ASSERT_NE(root, 0);
    seen.insert(m & MOVE_MASK);
    DoMove(pos, root, 0);
    pos.ply_key[1] = pos.hash_key;
    s_move replies[256];
    s_move *end = GenLegalMoves(pos, replies, 1);
    for (s_move *r = replies; r < end; r++)
      EXPECT_NE(PieceKind(Captured(r->move)), QUEEN)
          << MoveToCoord(pos, root) << " loses the queen";
    UndoMove(pos, root, 0);
  }
  EXPECT_GE(seen.size(), 3u);
  // The same seed, the same move.
  EXPECT_EQ(Moves(QUEEN_ATTACKED, ELO_LOWEST, 3),
            Moves(QUEEN_ATTACKED, ELO_LOWEST, 3));
}

// The draw among lines: better lines likelier, none beyond the margin, a
// mate found always played, the best alone at full strength.
TEST(SearchStrength, ChoiceFavoursTheBetterLinesWithinTheMargin) {
  int scores[6] = {50, 20, -40, -800, -850, -900};
  int picked[6] = {};
  for (uint64_t seed = 0; seed < 3000; seed++)
    picked[ChooseLine(scores, 6, ELO_LOWEST, seed)]++;
  EXPECT_GT(picked[0], picked[1]);
  EXPECT_GT(picked[1], picked[2]);
  EXPECT_GT(picked[2], 0);
  EXPECT_EQ(picked[3] + picked[4] + picked[5], 0);
  for (uint64_t seed = 0; seed < 200; seed++)
    EXPECT_EQ(ChooseLine(scores, 6, 0, seed), 0);
  scores[0] = MATE_SCORE - 5;
  for (uint64_t seed = 0; seed < 200; seed++)
    EXPECT_EQ(ChooseLine(scores, 6, ELO_LOWEST, seed), 0);
}

}  // namespace
