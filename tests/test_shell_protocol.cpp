// The protocol's takeback, move, side, memory, hint and book commands and
// the lines that need no answer, in-process and on the real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "notation/notation.h"
#include "position/check.h"
#include "position/game.h"
#include "position/movegen.h"
#include "position/setup.h"
#include "search/core/tt.h"
#include "shell/lifecycle.h"
#include "shell/play.h"
#include "tests/shell_fixture.h"
#include "tests/transcript.h"

namespace {

// A session with the engine's tables (and a 1 MB hash request: no table)
// and the start position.
class ProtocolSession : public SessionTest {
 protected:
  void SetUp() override {
    settings.hash_mb = 1;
    engine.AllocateTable();
    InitGame(session);
  }
  // Runs the loop in protocol mode over script (which must end with "quit")
  // and returns what it printed.
  std::string RunLoop(const std::string &script) {
    return RunProtocolLoop(session, script);
  }
};

class ShellProtocolTakeback : public ProtocolSession {};
class ShellProtocol : public ProtocolSession {};

// A legal game of plies half-moves from the start position that never ends:
// pseudo-random quiet moves that keep the material, with a pawn step (or
// else a capture) whenever the fifty-move count runs high, stepping back
// from a position with no way on. Coordinates, one per line. Leaves the
// start position.
std::string LongGame(Game &game, int plies) {
  const Position &pos = game.pos;
  EXPECT_EQ(SetBoard(game, START_FEN), 1);
  std::vector<int> played;
  unsigned state = 2024;
  for (int tries = 0; int(played.size()) < plies && tries < 100000; tries++) {
    std::vector<int> quiet, steps, captures;
    for (int i = 0; i < game.root_count; i++) {
      int m = game.root_moves[i].move;
      if (m & (root_mv_draw | root_mv_mate)) continue;
      if (Captured(m))
        captures.push_back(m);
      else if ((Mover(m) & 7) == 1)
        steps.push_back(m);
      else
        quiet.push_back(m);
    }
    bool reset = pos.fifty[0] >= 60 || quiet.empty();
    std::vector<int> &from = !reset              ? quiet
                             : !steps.empty()    ? steps
                             : !captures.empty() ? captures
                                                 : quiet;
    if (from.empty()) {
      int back = played.size() < 4 ? int(played.size()) : 4;
      EXPECT_EQ(TakeBackMoves(game, back), 1);
      played.resize(played.size() - back);
      continue;
    }
    state = state * 1103515245u + 12345u;
    int m = from[(state >> 16) % from.size()];
    EXPECT_EQ(MakeMove(game, m), 0);
    played.push_back(m);
  }
  EXPECT_EQ(int(played.size()), plies);
  EXPECT_EQ(TakeBackMoves(game, int(played.size())), 1);
  std::string text;
  for (int m : played) {
    text += MoveToCoord(pos, m);
    text += "\n";
  }
  SetBoard(game, START_FEN);
  return text;
}

std::string Repeat(const std::string &line, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += line;
  return s;
}

TEST_F(ShellProtocolTakeback, LongGameUndoneToTheStart) {
  std::string moves = LongGame(game, 1200);
  SetBoard(game, START_FEN);
  const U64 start_key = pos.hash_key;
  std::string out = RunLoop("force\n" + moves + "quit\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(game.ply, 1200);
  out = RunLoop(Repeat("undo\n", 1200) + "quit\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(game.ply, 0);
  EXPECT_EQ(pos.hash_key, start_key);
  EXPECT_EQ(game.move_number, 1);
  EXPECT_EQ(pos.stm, WHITE);
  EXPECT_EQ(CheckPosition(pos, 0), "");
  EXPECT_EQ(Perft(pos, 3, 0), 8902u);
  // Beyond the start: an error line and no change.
  EXPECT_EQ(RunLoop("undo\nremove\nquit\n"),
            "Error (no move to undo): undo\nError (no move to undo): remove\n");
  EXPECT_EQ(pos.hash_key, start_key);
}

TEST_F(ShellProtocolTakeback, LongGameThroughPipes) {
  std::string moves = LongGame(game, 1200);
  // After the undos only the start position fits e2e4 e7e5 and then one
  // more undo pair beyond them has nothing left.
  Transcript t = RunKarvo(PROTOCOL + moves + Repeat("undo\n", 1200) +
                          "e2e4\ne7e5\nremove\nundo\nquit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t), "Error (no move to undo): undo\n");
}

TEST_F(ShellProtocolTakeback, RemoveAfterTheEngineMoved) {
  // The user's e2e4 and the engine's reply go; e2e4 fits again.
  Transcript t = RunKarvo(PROTOCOL +
                          "new\nsd 2\ne2e4\nremove\nforce\n"
                          "e2e4\nundo\nquit\n");
  std::string replies = MaskNumbers(ProtocolReplies(t));
  EXPECT_EQ(replies.find("Illegal"), std::string::npos) << replies;
  EXPECT_EQ(replies.find("Error"), std::string::npos) << replies;
  EXPECT_NE(replies.find("move "), std::string::npos) << replies;
  // One half-move then two: the second remove has only one.
  t = RunKarvo(PROTOCOL + "e2e4\nremove\nundo\nundo\nquit\n");
  EXPECT_EQ(ProtocolReplies(t),
            "Error (no move to undo): remove\nError (no move to undo): undo\n");
}

TEST_F(ShellProtocol, UndoOneHalfMove) {
  RunLoop("new\nforce\ne2e4\ne7e5\nquit\n");
  U64 after_e4 = game.hist[1].key;
  EXPECT_EQ(RunLoop("undo\ne7e6\nundo\nundo\nundo\nquit\n"),
            "Error (no move to undo): undo\n");
  EXPECT_EQ(game.ply, 0);
  RunLoop("e2e4\nquit\n");
  EXPECT_EQ(pos.hash_key, after_e4);
}

TEST_F(ShellProtocol, LinesThatNeedNoAnswer) {
  Transcript t = RunKarvo(
      PROTOCOL +
      "accepted usermove\nrejected foo\nname Some One\nrating 2100 1800\n"
      "ics freechess.org\nics -\ncomputer\nrandom\ndraw\nvariant normal\n"
      "variant nocastle\nvariant\notim 1000\ntime 1000\nfrobnicate 3\n"
      "quit\n");
  EXPECT_EQ(ProtocolReplies(t), "Error (unknown command): frobnicate 3\n");
}

TEST_F(ShellProtocol, UsermoveAndPlayother) {
  // usermove carries the move; in force mode nothing answers it.
  EXPECT_EQ(RunLoop("new\nforce\nusermove e2e4\nusermove e2e4\nquit\n"),
            "Illegal move: e2e4\n");
  EXPECT_EQ(game.ply, 1);
  // playother: the engine takes Black, does not move now, answers d2d4.
  std::string out = RunLoop("new\nforce\nsd 1\nplayother\nquit\n");
  EXPECT_EQ(out, "");
  EXPECT_FALSE(play.force_mode);
  EXPECT_EQ(game.computer_side, BLACK);
  EXPECT_EQ(game.ply, 0);
  out = RunLoop("new\nforce\nsd 1\nplayother\nusermove d2d4\nquit\n");
  EXPECT_NE(out.find("move "), std::string::npos) << out;
  EXPECT_EQ(game.ply, 2);
  EXPECT_EQ(pos.stm, WHITE);
}

TEST_F(ShellProtocol, MemorySizesTheTable) {
  RunLoop("memory 4\nquit\n");
  EXPECT_EQ(engine.tt.size, TableEntries(4));
  EXPECT_EQ(settings.hash_mb, 4);
  RunLoop("memory 3\nquit\n");  // as karvo.ini's "hash 3": 2 MB
  EXPECT_EQ(engine.tt.size, TableEntries(2));
  RunLoop("memory\nquit\n");  // no number: no change
  EXPECT_EQ(engine.tt.size, TableEntries(2));
  RunLoop("memory 1\nquit\n");
  EXPECT_EQ(engine.tt.entries, nullptr);
}

TEST_F(ShellProtocol, HintFromTheLastSearch) {
  // Nothing before the engine searched.
  EXPECT_EQ(RunLoop("new\nforce\nhint\nquit\n"), "");
  std::string out = RunLoop(
      "setboard 4k3/8/3p4/8/8/8/4P3/4K3 w - - 0 1\nsd 4\ngo\nhint\nquit\n");
  ASSERT_GE(worker.pv_length[0], 2) << out;
  std::string hint =
      "Hint: " + std::string(MoveToCoord(pos, worker.pv[0][1])) + "\n";
  EXPECT_NE(out.find("\nmove "), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - hint.size()), hint) << out;
  // The hint belongs to the position the engine left.
  EXPECT_EQ(RunLoop("force\nundo\nhint\nquit\n"), "");
}

TEST_F(ShellProtocol, BookMovesWithWeights) {
  Transcript t = RunKarvo(PROTOCOL +
                          "bk\ne2e4\ne7e5\ng1f3\nbk\n"
                          "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"
                          "bk\nquit\n");
  std::string replies = ProtocolReplies(t);
  // Each list: lines " MOVE WEIGHT", then an empty line.
  std::vector<std::string> lists;
  std::string current;
  size_t at = 0;
  while (at < replies.size()) {
    size_t end = replies.find('\n', at);
    std::string line = replies.substr(at, end - at);
    at = end + 1;
    if (line.empty()) {
      lists.push_back(current);
      current.clear();
      continue;
    }
    ASSERT_EQ(line[0], ' ') << line;
    current += line + "\n";
  }
  ASSERT_EQ(lists.size(), 3u) << replies;
  EXPECT_NE(lists[0].find(" e2e4 "), std::string::npos) << lists[0];
  EXPECT_NE(lists[1].find(" b8c6 "), std::string::npos) << lists[1];
  EXPECT_EQ(lists[2], "");
}

}  // namespace
