// Play with the tables: the move Karvo chooses in every test position, on
// its normal clock of 200 ms, keeps the position's table result, judged by
// the library's own root probe.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/core/tablebase.h"
#include "tests/live_process.h"
#include "tests/tablebase_fixture.h"

#ifdef KARVO_SYZYGY
#include <tbprobe.h>

#include "notation/notation.h"
#include "position/board.h"
#include "position/movegen.h"
#include "position/setup.h"
#include "tests/engine_fixture.h"
#endif

namespace {

#ifdef KARVO_SYZYGY

// The least result, in the library's terms (TB_LOSS .. TB_WIN), that a move
// must keep from a position of WDL value wdl.
unsigned LeastKept(int wdl) {
  return wdl == 2    ? TB_WIN
         : wdl == 1  ? TB_CURSED_WIN
         : wdl == 0  ? TB_DRAW
         : wdl == -1 ? TB_BLESSED_LOSS
                     : TB_LOSS;
}

// The result of move (coordinates) in pos, by the library's root probe; -1
// when it lists no such move.
int MoveResult(const Position &pos, const std::string &move) {
  const U64 *b = pos.bbd;
  unsigned results[TB_MAX_MOVES];
  unsigned r = tb_probe_root(b[WHITE], b[BLACK], b[WK] | b[BK], b[WQ] | b[BQ],
                             b[WR] | b[BR], b[WB] | b[BB], b[WN] | b[BN],
                             b[WP] | b[BP], unsigned(pos.fifty[0]), 0,
                             unsigned(pos.ep[0]), pos.stm == WHITE, results);
  if (r == TB_RESULT_FAILED) return -1;
  const char promo[] = " qrbn";
  for (unsigned i = 0; results[i] != TB_RESULT_FAILED; i++) {
    const unsigned from = TB_GET_FROM(results[i]), to = TB_GET_TO(results[i]);
    char text[8] = {char('a' + from % 8),
                    char('1' + from / 8),
                    char('a' + to % 8),
                    char('1' + to / 8),
                    0,
                    0};
    if (TB_GET_PROMOTES(results[i]))
      text[4] = promo[TB_GET_PROMOTES(results[i])];
    if (move == text) return int(TB_GET_WDL(results[i]));
  }
  return -1;
}

class SearchTablebasePlay : public EngineTest {};

// Won stays won, drawn is not lost: every position of endgame.epd, played
// with "go movetime 200" by four programs of each search side by side.
TEST_F(SearchTablebasePlay, MovesKeepTheTableResult) {
  SKIP_WITHOUT_TABLEBASES();
  const std::string folder = TablebaseFolder();
  ASSERT_EQ(LoadTablebases(folder),
            "Syzygy tablebases: up to 4 men, from " + folder);
  const std::vector<EpdPosition> positions = EndgamePositions();
  ASSERT_EQ(positions.size(), 200u);
  // The judge tells the winning capture from a rook move that throws it away.
  ASSERT_TRUE(engine.SetPosition("8/4r3/8/K7/4R3/8/8/5k2 w - - 0 1"));
  ASSERT_EQ(MoveResult(pos, "e4e7"), int(TB_WIN));
  ASSERT_LE(MoveResult(pos, "e4e1"), int(TB_DRAW));

  // One position at a time to each program (a "go" waiting behind a search
  // would end it), all read in turn so that none waits on a full pipe.
  constexpr size_t PER_SEARCH = 4, PROGRAMS = 2 * PER_SEARCH;
  std::vector<std::unique_ptr<LiveProcess>> programs;
  std::vector<std::vector<size_t>> given(PROGRAMS);
  std::vector<size_t> sent(PROGRAMS, 0);
  for (size_t k = 0; k < PROGRAMS; k++) {
    programs.push_back(std::make_unique<LiveProcess>(
        std::nullopt, std::vector<std::string>{"--uci"}));
    ASSERT_TRUE(
        programs[k]->Write("setoption name SyzygyPath value " + folder + "\n"));
    if (k >= PER_SEARCH) {
      ASSERT_TRUE(programs[k]->Write("setoption name Search value Modern\n"));
    }
    for (size_t i = k % PER_SEARCH; i < positions.size(); i += PER_SEARCH)
      given[k].push_back(i);
  }
  auto answered = [](const LiveProcess &p) {
    size_t n = 0;
    for (size_t at = 0;
         (at = p.Output().find("bestmove ", at)) != std::string::npos; at++)
      n++;
    return n;
  };
  const int64_t deadline = LiveProcess::NowMs() + 120000;
  for (bool busy = true; busy && LiveProcess::NowMs() < deadline;) {
    busy = false;
    for (size_t k = 0; k < PROGRAMS; k++) {
      LiveProcess &p = *programs[k];
      p.Drain(2);
      if (answered(p) < sent[k]) {
        busy = true;
      } else if (sent[k] < given[k].size()) {
        p.Write("position fen " + positions[given[k][sent[k]++]].fen +
                " 0 1\ngo movetime 200\n");
        busy = true;
      }
    }
  }
  for (auto &p : programs) p->Write("quit\n");
  for (auto &p : programs) EXPECT_EQ(p->WaitExit(5000), 0);

  int checked = 0;
  for (size_t k = 0; k < PROGRAMS; k++) {
    std::vector<std::string> moves;
    for (const std::string &line : programs[k]->Lines())
      if (line.rfind("bestmove ", 0) == 0)
        moves.push_back(line.substr(9, line.find(' ', 9) - 9));
    ASSERT_EQ(moves.size(), given[k].size()) << programs[k]->Output();
    for (size_t j = 0; j < moves.size(); j++) {
      const EpdPosition &p = positions[given[k][j]];
      ASSERT_TRUE(engine.SetPosition(p.fen.c_str())) << p.fen;
      const int result = MoveResult(pos, moves[j]);
      EXPECT_GE(result, int(LeastKept(p.wdl)))
          << (k < PER_SEARCH ? "classic " : "modern ") << p.fen << " wdl "
          << p.wdl << ": " << moves[j];
      checked++;
    }
  }
  EXPECT_EQ(checked, 400);
}

#endif

}  // namespace
