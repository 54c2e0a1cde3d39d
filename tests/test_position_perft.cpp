#include <cstdlib>

#include "chess960_perft.h"
#include "position/check.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position_fixture.h"
#include "positions.h"
#include "transcript.h"

namespace {

// Counts leaves with make/unmake at every node, checking every field after
// each DoMove and each UndoMove, and the move count against the list.
uint64_t CheckedPerft(Position &pos, int depth, int ply) {
  s_move list[256];
  s_move *end = GenLegalMoves(pos, list, ply);
  if (CountLegal(pos, ply) != end - list) {
    ADD_FAILURE() << "CountLegal " << CountLegal(pos, ply) << ", list "
                  << end - list << " at ply " << ply;
    return 0;
  }
  if (depth == 1) return uint64_t(end - list);
  Snapshot before = Snapshot::Take(pos);
  uint64_t total = 0;
  for (s_move *p = list; p < end; p++) {
    DoMove(pos, p->move, ply);
    std::string fault = CheckPosition(pos, ply + 1);
    EXPECT_EQ(fault, "") << "after " << MoveText(p->move) << " at ply " << ply;
    if (!fault.empty()) return 0;
    total += CheckedPerft(pos, depth - 1, ply + 1);
    UndoMove(pos, p->move, ply);
    if (!(Snapshot::Take(pos) == before)) {
      ADD_FAILURE() << "undo of " << MoveText(p->move) << " at ply " << ply;
      return 0;
    }
  }
  return total;
}

struct PerftCase {
  const char *fen;
  int depth;
  uint64_t nodes;
};

class PositionPerft : public PositionTest {
 protected:
  void Run(const PerftCase &c) {
    Load(c.fen);
    EXPECT_EQ(CheckedPerft(pos, c.depth, 0), c.nodes)
        << c.fen << " depth " << c.depth;
  }
};

TEST_F(PositionPerft, StandardPositions) {
  const PerftCase cases[] = {
      {START_FEN, 4, 197281},
      {KIWIPETE, 3, 97862},
      {PERFT_POS3, 4, 43238},
      {PERFT_POS4, 3, 9467},
      {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3,
       9467},
      {PERFT_POS5, 3, 62379},
      {PERFT_POS6, 3, 89890},
  };
  for (const PerftCase &c : cases) Run(c);
}

TEST_F(PositionPerft, SmallCornerCases) {
  const PerftCase cases[] = {
      // En passant that would uncover the king, and one a pin allows.
      {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
      {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
      {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
      // Castling with one right left, through and out of check.
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
      {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
      {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
      // Promotions, under-promotions and checks by them.
      {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
      {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
      {"4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
      {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
      {"K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
      {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
      {"8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
      // Pawns standing on their own first and last ranks: only the checks
      // inside the walk apply.
      {"P3k2p/8/8/8/8/8/8/p3K2P w - - 0 1", 4, 0},
  };
  for (const PerftCase &c : cases) {
    Load(c.fen);
    uint64_t n = CheckedPerft(pos, c.depth, 0);
    if (c.nodes) {
      EXPECT_EQ(n, c.nodes) << c.fen;
    }
  }
}

// The published deep counts; slow, so run only with KARVO_DEEP_TESTS set.
TEST_F(PositionPerft, DeepStandardPositions) {
  if (!std::getenv("KARVO_DEEP_TESTS")) GTEST_SKIP() << "set KARVO_DEEP_TESTS";
  const PerftCase cases[] = {
      {START_FEN, 5, 4865609},  {START_FEN, 6, 119060324},
      {KIWIPETE, 4, 4085603},   {PERFT_POS3, 5, 674624},
      {PERFT_POS4, 4, 422333},  {PERFT_POS5, 4, 2103487},
      {PERFT_POS6, 4, 3894594},
  };
  for (const PerftCase &c : cases) Run(c);
}

// Counts from Stockfish: Chess960 starts, positions after random play from
// them, and castling through, into and out of attack, with king or rook
// already on its target and rooks next to the king.
TEST_F(PositionPerft, Chess960Positions) {
  for (const Chess960Perft &c : CHESS960_PERFT) Run({c.fen, c.depth, c.nodes});
}

TEST_F(PositionPerft, DeepChess960Positions) {
  if (!std::getenv("KARVO_DEEP_TESTS")) GTEST_SKIP() << "set KARVO_DEEP_TESTS";
  for (const Chess960Perft &c : CHESS960_PERFT_DEEP)
    Run({c.fen, c.depth, c.nodes});
}

Transcript RunPerft(std::vector<std::string> args) {
  TranscriptRun run;
  run.program = ToolPath("karvo-perft");
  run.args = std::move(args);
  return RunTranscript(run);
}

std::string LastLine(const std::string &out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
}

TEST(PositionPerftTool, CountsAndDivides) {
  Transcript t = RunPerft({"3", START_FEN});
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.out, "8902\n");
  // The FEN as separate words.
  t = RunPerft({"2", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "w", "-", "-"});
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.out, "191\n");
  t = RunPerft({"--divide", "2", START_FEN});
  EXPECT_EQ(t.status, 0);
  EXPECT_NE(t.out.find("\ne2e4: 20\n"), std::string::npos) << t.out;
  EXPECT_EQ(t.out.substr(0, 10), "b1a3: 20\nb");
  EXPECT_EQ(LastLine(t.out), "400");
  t = RunPerft({"--divide", "1", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1"});
  EXPECT_NE(t.out.find("e7f8q: 1\n"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("e7f8n: 1\n"), std::string::npos) << t.out;
  EXPECT_EQ(LastLine(t.out), "11");
}

TEST(PositionPerftTool, ShortCastlingFieldGivesOnlyItsLetters) {
  // 25 moves with white short castling only, 26 with both.
  for (const char *fen :
       {"r3k2r/8/8/8/8/8/8/R3K2R w K", "r3k2r/8/8/8/8/8/8/R3K2R w K - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w K\r", "r3k2r/8/8/8/8/8/8/R3K2R w K\t"}) {
    Transcript t = RunPerft({"1", fen});
    EXPECT_EQ(t.out, "25\n") << fen;
  }
  EXPECT_EQ(RunPerft({"1", "r3k2r/8/8/8/8/8/8/R3K2R w KQ"}).out, "26\n");
}

TEST(PositionPerftTool, Chess960Positions) {
  // Shredder-FEN and X-FEN of the same position; castling as king takes
  // rook: the long one (the king stays on c1), not the short one onto the
  // g-file the black rook holds.
  for (const char *field : {"GBgb", "KQkq"}) {
    const std::string fen =
        std::string("1rk3r1/8/8/8/8/8/8/1RK3R1 w ") + field + " - 0 1";
    Transcript t = RunPerft({"--divide", "1", fen});
    EXPECT_EQ(t.status, 0);
    EXPECT_NE(t.out.find("\nc1b1: 1\n"), std::string::npos) << t.out;
    EXPECT_EQ(t.out.find("c1g1"), std::string::npos) << t.out;
    EXPECT_EQ(LastLine(t.out), "23");
    EXPECT_EQ(RunPerft({"4", fen}).out, "214105\n");
  }
  // Standard castling stays the king's move.
  Transcript t =
      RunPerft({"--divide", "1", "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1"});
  EXPECT_NE(t.out.find("\ne1g1: 1\n"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("\ne1c1: 1\n"), std::string::npos) << t.out;
}

TEST(PositionPerftTool, RejectsBadInput) {
  Transcript t = RunPerft({"3", "K6K/8/8/8/8/8/8/7k w"});
  EXPECT_EQ(t.status, 1);
  EXPECT_EQ(t.out, "Each side must have exactly one king\n");
  t = RunPerft({"3"});
  EXPECT_EQ(t.status, 2);
  t = RunPerft({"x", START_FEN});
  EXPECT_EQ(t.status, 2);
  t = RunPerft({"0", START_FEN});
  EXPECT_EQ(t.out, "1\n");
}

}  // namespace
