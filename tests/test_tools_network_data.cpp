// The network's training data: the 32-byte record, the adjudication of the
// self-play games and the positions those games keep.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "eval/classic/params.h"
#include "position/see.h"
#include "position/setup.h"
#include "positions.h"
#include "search/core/worker.h"
#include "tools/training_games.h"
#include "tools/training_record.h"

namespace {

// The stored bytes of the record of the game position, read back.
TrainingRecord StoredAndRead(const Position &pos, int score, int result,
                             int ply) {
  uint8_t bytes[RECORD_BYTES];
  RecordToBytes(PackRecord(pos, score, result, ply), bytes);
  return RecordFromBytes(bytes);
}

using ToolsNetworkData = EngineTest;

struct RecordCase {
  const char *fen;
  int score, result, ply;
  const char *fen_out;  // castling and en passant are not kept
};

TEST_F(ToolsNetworkData, RecordsGiveBackTheirPosition) {
  const RecordCase cases[] = {
      {START_FEN, 0, RECORD_DRAW, 0,
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"},
      {KIWIPETE, -32000, RECORD_BLACK_WON, 398,
       "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - - 0 200"},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 31999,
       RECORD_WHITE_WON, 4,
       "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w - - 0 3"},
      {"8/8/8/8/8/8/8/K6k b - - 0 1", 1, RECORD_DRAW, 65535,
       "8/8/8/8/8/8/8/K6k b - - 0 32768"},
      {"k7/5QPP/8/8/8/8/1pp5/7K w - - 0 1", -1, RECORD_WHITE_WON, 100,
       "k7/5QPP/8/8/8/8/1pp5/7K w - - 0 51"},
  };
  for (const RecordCase &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_EQ(SetBoard(game, c.fen), 1);
    const TrainingRecord r = StoredAndRead(pos, c.score, c.result, c.ply);
    EXPECT_EQ(RecordFen(r), c.fen_out);
    EXPECT_EQ(r.score, c.score);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.ply, c.ply);
    EXPECT_EQ(r.reserved, 0);
  }
}

TEST_F(ToolsNetworkData, StartPositionRecordBytes) {
  ASSERT_EQ(SetBoard(game, START_FEN), 1);
  uint8_t bytes[RECORD_BYTES];
  RecordToBytes(PackRecord(pos, -5, RECORD_DRAW, 0x102), bytes);
  const uint8_t expected[RECORD_BYTES] = {
      // Ranks 1, 2, 7 and 8 occupied.
      0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF,
      // a1 rook, b1 knight, c1 bishop, d1 queen, e1 king ...; black + 8.
      0x13, 0x42, 0x25, 0x31, 0x00, 0x00, 0x00, 0x00, 0x88, 0x88, 0x88, 0x88,
      0x9B, 0xCA, 0xAD, 0xB9,
      // Score -5, a draw, White to move, ply 258, reserved.
      0xFB, 0xFF, 1, 0, 0x02, 0x01, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, RECORD_BYTES), 0);
  TrainingRecord in_memory = PackRecord(pos, -5, RECORD_DRAW, 0x102);
  if constexpr (std::endian::native == std::endian::little) {
    EXPECT_EQ(std::memcmp(&in_memory, expected, RECORD_BYTES), 0);
  }
}

struct AdjudicationCase {
  const char *name;
  int first_ply;
  std::vector<int> scores;  // White's view, one a ply from first_ply
  int decided_at;           // index into scores, -1 for never
  int result;
  GameEnd end;
};

TEST(ToolsNetworkDataAdjudication, WinsAndDrawsByTheScoreRuns) {
  const std::vector<int> win(8, 1000), loss(8, -1000);
  const AdjudicationCase cases[] = {
      {"eight plies at the win score", 20, win, 7, RECORD_WHITE_WON,
       GameEnd::WIN_ADJUDICATED},
      {"eight plies for Black", 20, loss, 7, RECORD_BLACK_WON,
       GameEnd::WIN_ADJUDICATED},
      {"one ply short",
       20,
       {999, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 999},
       -1,
       RECORD_DRAW,
       GameEnd::PLY_LIMIT},
      {"the sides disagree",
       20,
       {1200, -1200, 1200, -1200, 1200, -1200, 1200, -1200, 1200, -1200},
       -1,
       RECORD_DRAW,
       GameEnd::PLY_LIMIT},
      {"a run broken then whole",
       20,
       {-3000, -3000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000},
       9,
       RECORD_WHITE_WON,
       GameEnd::WIN_ADJUDICATED},
      {"ten level plies ending at ply 80",
       71,
       {0, 10, -10, 0, 0, 0, 0, 0, 0, 0},
       9,
       RECORD_DRAW,
       GameEnd::DRAW_ADJUDICATED},
      {"level before ply 80 counts once there", 60, std::vector<int>(25, 5), 20,
       RECORD_DRAW, GameEnd::DRAW_ADJUDICATED},
      {"eleven centipawns break the run",
       80,
       {0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0},
       -1,
       RECORD_DRAW,
       GameEnd::PLY_LIMIT},
      {"level but too early", 0, std::vector<int>(79, 0), -1, RECORD_DRAW,
       GameEnd::PLY_LIMIT},
  };
  const TrainingGameOptions options;
  for (const AdjudicationCase &c : cases) {
    SCOPED_TRACE(c.name);
    Adjudication a(options);
    int decided_at = -1;
    for (size_t i = 0; i < c.scores.size() && decided_at < 0; i++)
      if (a.Decided(c.first_ply + int(i), c.scores[i])) decided_at = int(i);
    EXPECT_EQ(decided_at, c.decided_at);
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.end, c.end);
  }
}

// Games at the smallest node count: the search stops at its first look,
// after 1001 nodes.
TrainingGameOptions ShortGames(uint64_t seed, int games) {
  TrainingGameOptions o;
  o.seed = seed;
  o.games = games;
  o.nodes = 500;
  return o;
}

std::vector<TrainingGame> Play(Engine &engine, const TrainingGameOptions &o,
                               TrainingGameCounts *counts = nullptr) {
  std::vector<TrainingGame> games;
  const TrainingGameCounts c = PlayTrainingGames(
      engine, o, [&](const TrainingGame &g) { games.push_back(g); });
  if (counts) *counts = c;
  return games;
}

bool SameMen(const TrainingRecord &a, const TrainingRecord &b) {
  return a.occupancy == b.occupancy &&
         std::memcmp(a.codes, b.codes, sizeof a.codes) == 0 && a.stm == b.stm;
}

TEST_F(ToolsNetworkData, GamesKeepLegalQuietPositionsOfTheGame) {
  const TrainingGameOptions o = ShortGames(3, 2);
  TrainingGameCounts counts;
  const std::vector<TrainingGame> games = Play(engine, o, &counts);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(settings.search, 1);
  EXPECT_EQ(settings.style, STYLE_TUNED);
  int64_t kept = 0;
  for (const TrainingGame &g : games) {
    ASSERT_FALSE(g.records.empty());
    kept += int64_t(g.records.size());
    // The game again, move by move, beside its records.
    Game replay;
    SetBoard(replay, START_FEN);
    size_t next = 0;
    int last = RESULT_NONE;
    for (size_t ply = 0; ply <= g.moves.size(); ply++) {
      for (; next < g.records.size() && g.records[next].ply == ply; next++) {
        const TrainingRecord &r = g.records[next];
        SCOPED_TRACE(RecordFen(r));
        EXPECT_GE(int(ply), o.random_plies);
        EXPECT_TRUE(SameMen(r, PackRecord(replay.pos, 0, 0, 0)));
        EXPECT_FALSE(InCheck(replay.pos));
        EXPECT_EQ(r.result, g.result);
        EXPECT_LT(std::abs(int(r.score)), MATE_THRESHOLD);
        if (ply < g.moves.size()) {
          const int m = g.moves[ply];
          EXPECT_EQ(Captured(m), 0);
          EXPECT_EQ(Promo(m), 0);
        }
        // A legal position on its own: one king a side, and the side not
        // to move not in check (SetBoard refuses it otherwise).
        Game alone;
        ASSERT_EQ(SetBoard(alone, RecordFen(r).c_str()), 1)
            << alone.setup_error;
        EXPECT_EQ(alone.pos.piece_count[WK], 1);
        EXPECT_EQ(alone.pos.piece_count[BK], 1);
        EXPECT_FALSE(MoverInCheck(alone.pos));
      }
      if (ply == g.moves.size()) break;
      ASSERT_EQ(last, RESULT_NONE) << "moves after the end of the game";
      GenRootMoves(replay);
      last = MakeMove(replay, g.moves[ply]);
    }
    // Every record was met at its ply, in order.
    EXPECT_EQ(next, g.records.size());
    ASSERT_LE(g.result, RECORD_WHITE_WON);
    // The end is the rules' own or the adjudication's.
    switch (g.end) {
      case GameEnd::MATE:
        EXPECT_EQ(last, g.result == RECORD_WHITE_WON ? RESULT_BLACK_MATED
                                                     : RESULT_WHITE_MATED);
        break;
      case GameEnd::RULE_DRAW:
        EXPECT_TRUE(last >= RESULT_STALEMATE && last <= RESULT_NO_MATERIAL);
        EXPECT_EQ(g.result, RECORD_DRAW);
        break;
      default:
        EXPECT_EQ(last, RESULT_NONE);
    }
  }
  EXPECT_EQ(counts.games, 2);
  EXPECT_EQ(counts.positions, kept);
}

TEST_F(ToolsNetworkData, ASeedMakesTheSameGamesAnotherSeedOthers) {
  const std::vector<TrainingGame> two = Play(engine, ShortGames(3, 2));
  // On the same engine after those games: nothing learnt carries over.
  const std::vector<TrainingGame> again = Play(engine, ShortGames(3, 1));
  const std::vector<TrainingGame> other = Play(engine, ShortGames(4, 1));
  ASSERT_EQ(two.size(), 2u);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].moves, two[0].moves);
  ASSERT_EQ(again[0].records.size(), two[0].records.size());
  EXPECT_EQ(std::memcmp(again[0].records.data(), two[0].records.data(),
                        two[0].records.size() * sizeof(TrainingRecord)),
            0);
  EXPECT_NE(other[0].moves, two[0].moves);
  EXPECT_NE(two[1].moves, two[0].moves);
}

// A run of the program and its standard output.
struct ToolRun {
  int status = -1;
  std::string out;
};

ToolRun RunNetdata(const std::string &args) {
  const std::string cmd =
      std::string("'") + KARVO_TOOLS_DIR + "/karvo-netdata' " + args + " 2>&1";
  ToolRun r;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[256];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
    r.out.append(buf, n);
  r.status = pclose(p);
  r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
  return r;
}

std::string TempPath(const char *name) {
  const char *dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/karvo-" +
         std::to_string(getpid()) + "-" + name;
}

// The program writes the games of the function, record by record in the
// stored byte order, under the shard's own name once it is whole.
TEST_F(ToolsNetworkData, ProgramWritesTheShardOfTheGames) {
  const std::string out = TempPath("shard.bin");
  const ToolRun run = RunNetdata("--seed 3 --games 2 --nodes 500 --out " + out);
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream in(out, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  std::remove(out.c_str());
  EXPECT_FALSE(std::ifstream(out + ".part").good());
  std::string expected;
  int64_t positions = 0;
  for (const TrainingGame &g : Play(engine, ShortGames(3, 2)))
    for (const TrainingRecord &r : g.records) {
      uint8_t bytes[RECORD_BYTES];
      RecordToBytes(r, bytes);
      expected.append(reinterpret_cast<const char *>(bytes), RECORD_BYTES);
      positions++;
    }
  EXPECT_EQ(file, expected);
  EXPECT_EQ(
      run.out.rfind("games 2 positions " + std::to_string(positions) + " ", 0),
      0u)
      << run.out;
}

TEST_F(ToolsNetworkData, ProgramRefusesIncompleteOrBadOptions) {
  const std::string out = TempPath("refused.bin");
  const std::string cases[] = {
      "--seed 1 --out " + out,
      "--games 1 --out " + out,
      "--seed 1 --games 1",
      "--seed x --games 1 --out " + out,
      "--seed 1 --games 1 --nodes 0 --out " + out,
      "--seed 1 --games 1 --out " + out + " --depth 3"};
  for (const std::string &args : cases) {
    SCOPED_TRACE(args);
    const ToolRun run = RunNetdata(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("usage: karvo-netdata"), std::string::npos);
    EXPECT_FALSE(std::ifstream(out + ".part").good());
  }
}

}  // namespace
