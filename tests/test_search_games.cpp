// Whole games of the real program against itself in protocol mode, refereed
// here: every move must be legal, no engine may crash, hang or lose on time.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/texts.h"
#include "test_search_fixture.h"

namespace {

using Clock_ = std::chrono::steady_clock;

int64_t NowMsSteady() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             Clock_::now().time_since_epoch())
      .count();
}

// One engine process talking the protocol over two pipes.
class EngineProcess {
 public:
  explicit EngineProcess(const std::string &dir) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(in[1]);
      close(out[0]);
      if (chdir(dir.c_str()) != 0) _exit(127);
      execl(KARVO_BIN, KARVO_BIN, (char *)nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~EngineProcess() {
    if (pid_ > 0) {
      Send("quit\n");
      close(to_);
      int64_t end = NowMsSteady() + 5000;
      int status;
      while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (NowMsSteady() > end) {
          kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
          break;
        }
        usleep(10000);
      }
      close(from_);
    }
  }
  bool Send(const std::string &text) {
    return write(to_, text.data(), text.size()) == ssize_t(text.size());
  }
  // The next line, without its end; false on end of output or timeout.
  bool ReadLine(std::string &line, int timeout_ms) {
    int64_t end = NowMsSteady() + timeout_ms;
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      int left = int(end - NowMsSteady());
      if (left <= 0) return false;
      pollfd p = {from_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) return false;
      char chunk[4096];
      ssize_t n = read(from_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, size_t(n));
    }
  }
  // Whether the process has ended (crashed or quit).
  bool Ended(int *status) { return waitpid(pid_, status, WNOHANG) == pid_; }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string buffer_;
};

struct Control {
  const char *level;           // the command that sets the time control
  int moves, base_ms, inc_ms;  // the referee's clock; moves 0: no control
  bool timed;                  // send time and otim before every move
};

struct GameResult {
  std::string failure;  // empty when the game went well
  std::string end;      // how it ended
  int plies = 0;
};

// Plays two processes against each other on a game of its own.
class Referee {
 public:
  // A game from the position reached by `opening` random plies (seeded),
  // capped at max_plies half-moves.
  GameResult Play(const Control &c, unsigned seed, int opening, int max_plies) {
    Position &pos = game.pos;
    GameResult r;
    char tmpl[] = "/tmp/karvo-games-XXXXXX";
    if (!mkdtemp(tmpl)) {
      r.failure = "no temporary directory";
      return r;
    }
    std::string dir = tmpl;
    {
      EngineProcess white(dir), black(dir);
      EngineProcess *side[2] = {&white, &black};
      for (EngineProcess *e : side) {
        e->Send("xboard\nprotover 2\n");
        std::string line;
        bool done = false;
        while (!done && e->ReadLine(line, 20000))
          done = line == "feature done=1";
        if (!done) {
          r.failure = "no feature block";
          return r;
        }
        e->Send("new\nforce\n" + std::string(c.level) + "\n");
      }

      SetBoard(game, START_FEN);
      std::mt19937 random(seed);
      std::string prefix;
      for (int i = 0; i < opening && game.root_count > 0; i++) {
        int m = game.root_moves[random() % unsigned(game.root_count)].move;
        if (m & (root_mv_mate | root_mv_draw)) continue;
        prefix += std::string(MoveToCoord(pos, m)) + "\n";
        MakeMove(game, m);
      }
      for (EngineProcess *e : side) e->Send(prefix);

      int64_t left[2] = {c.base_ms, c.base_ms};
      int made[2] = {0, 0};
      std::string last;  // the opponent's last move, to relay
      for (;;) {
        int me = pos.stm == WHITE ? 0 : 1;
        EngineProcess &e = *side[me];
        std::string text = "force\n" + last;
        if (c.timed)
          text += "time " + std::to_string(left[me] / 10) + "\notim " +
                  std::to_string(left[1 - me] / 10) + "\n";
        text += "go\n";
        int64_t t0 = NowMsSteady();
        e.Send(text);
        std::string line, move;
        while (move.empty()) {
          if (!e.ReadLine(line, 60000)) {
            int status;
            r.failure = e.Ended(&status)
                            ? "engine ended, status " + std::to_string(status)
                            : "no move within a minute";
            return r;
          }
          if (line.rfind("move ", 0) == 0) {
            move = line.substr(5);
          } else if (line.find("resigns") != std::string::npos) {
            r.end = line;
            return r;
          } else if (line.rfind("Illegal", 0) == 0 ||
                     line.rfind("Error", 0) == 0) {
            r.failure = "engine said: " + line;
            return r;
          }
        }
        int64_t used = NowMsSteady() - t0;
        left[me] -= used;
        if (c.base_ms > 0 && left[me] < 0) {
          r.failure = "lost on time at ply " + std::to_string(r.plies) +
                      ", used " + std::to_string(used) + " ms";
          return r;
        }
        left[me] += c.inc_ms;
        made[me]++;
        if (c.moves > 0 && made[me] % c.moves == 0) left[me] += c.base_ms;

        int m = ParseMove(pos, move.c_str(), game.root_moves,
                          game.root_moves + game.root_count);
        if (m <= 0) {
          r.failure =
              "illegal move " + move + " at ply " + std::to_string(r.plies);
          return r;
        }
        r.plies++;
        int result = MakeMove(game, m);
        if (result != 0) {
          r.end = MessageText(result);
          return r;
        }
        if (r.plies >= max_plies) {
          r.end = "ply limit";
          return r;
        }
        last = move + "\n";
      }
    }
  }

 private:
  Game game;
};

class SearchGames : public search_test::SearchTest {
 protected:
  void Run(const Control &c, int games, int max_plies) {
    for (int g = 0; g < games; g++) {
      GameResult r =
          Referee().Play(c, 1000u + unsigned(g), 2 + g % 6, max_plies);
      EXPECT_EQ(r.failure, "") << c.level << ", game " << g;
      printf("[ %s game %d: %d plies, %s ]\n", c.level, g, r.plies,
             r.failure.empty() ? r.end.c_str() : r.failure.c_str());
    }
  }
};

const Control CONVENTIONAL = {"level 40 0:30 0", 40, 30000, 0, true};
const Control INCREMENT = {"level 0 0:04 1", 0, 4000, 1000, true};
const Control EXACT = {"st 1", 0, 0, 0, false};

// Each side spends its 30 seconds on the first 40 moves, then goes on into
// the second control.
TEST_F(SearchGames, ConventionalControlWithTimeAndOtim) {
  Run(CONVENTIONAL, 1, 90);
}

TEST_F(SearchGames, IncrementControlWithTimeAndOtim) { Run(INCREMENT, 1, 16); }

TEST_F(SearchGames, SecondsPerMove) { Run(EXACT, 1, 12); }

// Longer runs, by hand: karvo_tests --gtest_also_run_disabled_tests
// --gtest_filter='SearchGames.DISABLED_*'
TEST_F(SearchGames, DISABLED_ManyGames40MovesIn1Minute) {
  Run({"level 40 1 0", 40, 60000, 0, true}, 4, 200);
}
TEST_F(SearchGames, DISABLED_ManyGames1MinutePlus1Second) {
  Run({"level 0 1 1", 0, 60000, 1000, true}, 4, 200);
}
TEST_F(SearchGames, DISABLED_ManyGames40MovesIn30Seconds) {
  Run(CONVENTIONAL, 8, 300);
}
TEST_F(SearchGames, DISABLED_ManyGamesOneSecondAMove) { Run(EXACT, 4, 200); }

}  // namespace
