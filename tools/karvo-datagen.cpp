// karvo-datagen: labelled quiet positions for the tuner, from games Karvo
// plays against itself at a small node budget a move, after random opening
// plies. Every position of a game past the opening (not in check, score not
// yet decided) is resolved to the end of its quiescence line, and written
// as one line "FEN;R", R the game's result from White's view (1, 0.5, 0).
//
//   karvo-datagen --games 2000 --nodes 6000 --seed 7 --out part7.txt
//   karvo-datagen --clean old.txt --out quiet.txt   (keeps the quiet lines)
//   karvo-datagen --label quiet.txt --sf-depth 6 --out scored.txt
//                 (adds Stockfish's score, White's view: "FEN;R;S")
//
// With --stockfish the games are against /usr/games/stockfish instead, at
// its --sf-depth (Karvo takes a random colour); only the positions where
// Karvo is to move are written.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "notation/notation.h"
#include "position/board.h"
#include "position/game.h"
#include "position/makemove.h"
#include "position/see.h"
#include "position/setup.h"
#include "search/core/engine.h"
#include "search/core/report.h"
#include "search/search.h"

namespace {

struct Options {
  int games = 100;
  uint64_t nodes = 6000;
  int random_plies = 8;
  unsigned seed = 1;
  int max_plies = 400;
  // Once the score stays beyond this many centipawns for adjudicate_moves
  // moves of the side ahead, the game ends as its win.
  int adjudicate_score = 1000;
  int adjudicate_moves = 4;
  const char *out = nullptr;
  bool stockfish = false;
  int sf_depth = 4;
  // Instead of playing: copies the quiet lines of this file to out.
  const char *clean = nullptr;
  // Instead of playing: adds Stockfish's score at --sf-depth, White's view,
  // to each line of this file ("FEN;R;S").
  const char *label = nullptr;
};

// The score and the move of the last search's result.
struct Played {
  int score = 0;
  int move = 0;
};

// The game position on thread, ply 1 as ply 0, for a quiescence search from
// it without a clock.
void StartQuiesce(Thread &thread, const Game &game) {
  Position &pos = thread.pos;
  pos = game.pos;
  pos.castle[1] = pos.castle[0];
  pos.ep[1] = pos.ep[0];
  pos.fifty[1] = pos.fifty[0];
  pos.ply_key[1] = pos.ply_key[0];
  thread.eval.Prepare(EvalKind::CLASSIC, game.computer_side,
                      StyleParamSet(thread.engine->settings.style));
  Worker &worker = thread.worker;
  worker.stop_search = 0;
  worker.time_check_count = -1000000000;
  worker.ply_info[0].end = worker.move_stack;
}

// The game position resolved to the end of its quiescence line; empty
// when the line is cut short.
std::string QuietFen(Thread &thread, const Game &game) {
  StartQuiesce(thread, game);
  Worker &worker = thread.worker;
  worker.pv_length[1] = 1;
  Quiesce(thread, -INFINITE_SCORE, INFINITE_SCORE, 1);
  if (worker.stop_search) return "";
  const int n = worker.pv_length[1] - 1;
  int line[64];
  for (int i = 0; i < n && i < 64; i++) line[i] = worker.pv[1][i];
  Position &pos = thread.pos;
  int ply = 1;
  for (int i = 0; i < n && i < 60; i++) DoMove(pos, line[i], ply++);
  std::string fen = PositionFen(pos, game.move_number, ply);
  while (ply > 1) {
    --ply;
    UndoMove(pos, line[ply - 1], ply);
  }
  return fen;
}

// The game position is quiet: not in check, and its quiescence value with
// a full window is its static score (the line above can end in a check,
// which quiescence does not look at).
bool Quiet(Thread &thread, const Game &game) {
  if (InCheck(game.pos)) return false;
  StartQuiesce(thread, game);
  const int q = Quiesce(thread, -INFINITE_SCORE, INFINITE_SCORE, 1);
  return !thread.worker.stop_search &&
         q == Evaluate(thread.pos, thread.eval, -INFINITE_SCORE, INFINITE_SCORE,
                       1);
}

// The position of fen is quiet; the game position is lost.
bool QuietFenOk(Engine &engine, const std::string &fen) {
  return SetBoard(engine.game, fen.c_str()) &&
         Quiet(engine.MainThread(), engine.game);
}

// A UCI engine on two pipes.
struct UciEngine {
  pid_t pid = -1;
  FILE *to = nullptr, *from = nullptr;

  bool Start(const char *path) {
    int in[2], out[2];
    if (pipe(in) || pipe(out)) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl(path, path, static_cast<char *>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to = fdopen(in[1], "w");
    from = fdopen(out[0], "r");
    Send("uci");
    Wait("uciok");
    Send("setoption name Threads value 1");
    Send("isready");
    Wait("readyok");
    return true;
  }
  void Send(const std::string &line) {
    std::fprintf(to, "%s\n", line.c_str());
    std::fflush(to);
  }
  // The line that starts with word; empty at the end of the output.
  std::string Wait(const char *word) {
    char buf[8192];
    while (std::fgets(buf, sizeof buf, from))
      if (std::strncmp(buf, word, std::strlen(word)) == 0) return buf;
    return "";
  }
  void Stop() {
    if (!to) return;
    Send("quit");
    std::fclose(to);
    std::fclose(from);
    waitpid(pid, nullptr, 0);
  }
};

// The root move written as text, 0 when none.
int RootMove(const Game &game, const std::string &text) {
  for (int i = 0; i < game.root_count; i++)
    if (text == MoveToCoord(game.pos, game.root_moves[i].move))
      return game.root_moves[i].move;
  return 0;
}

int PlayGame(Engine &engine, Played &played, const Options &o,
             std::mt19937 &rng, FILE *out, UciEngine *sf) {
  Game &game = engine.game;
  SetBoard(game, START_FEN);
  engine.ClearHashTables();
  std::string moves;  // for the other engine, in coordinates
  for (int i = 0; i < o.random_plies; i++) {
    GenRootMoves(game);
    if (game.root_count == 0) return 0;
    const int m = game.root_moves[rng() % game.root_count].move;
    moves += std::string(" ") + MoveToCoord(game.pos, m);
    if (MakeMove(game, m) != RESULT_NONE) return 0;
  }
  const int karvo_side = sf ? int(rng() % 2) * BLACK : -1;
  std::vector<std::string> fens;
  double result = 0.5;
  int ahead = 0;  // plies in a row with a decided score for one side
  int ahead_side = 0;
  for (int ply = 0; ply < o.max_plies; ply++) {
    GenRootMoves(game);
    const bool karvo = !sf || game.pos.stm == karvo_side;
    int m;
    if (karvo) {
      SearchLimits limits = DepthLimits(64);
      limits.nodes = o.nodes;
      game.computer_side = game.pos.stm;
      played.move = 0;
      engine.Search(limits);
      m = played.move;
      if (!m) break;
      const int white_score =
          game.pos.stm == WHITE ? played.score : -played.score;
      if (std::abs(played.score) >= o.adjudicate_score) {
        const int side = white_score > 0 ? 1 : -1;
        ahead = side == ahead_side ? ahead + 1 : 1;
        ahead_side = side;
        if (ahead >= 2 * o.adjudicate_moves) {
          result = side > 0 ? 1.0 : 0.0;
          break;
        }
      } else {
        ahead = 0;
        if (!InCheck(game.pos)) {
          std::string fen = QuietFen(engine.MainThread(), game);
          if (!fen.empty()) fens.push_back(fen);
        }
      }
    } else {
      sf->Send("position startpos moves" + moves);
      sf->Send("go depth " + std::to_string(o.sf_depth));
      std::string line = sf->Wait("bestmove");
      if (line.size() < 13) break;
      const size_t end = line.find_first_of(" \n", 9);
      m = RootMove(game, line.substr(9, end - 9));
      if (!m) break;
    }
    moves += std::string(" ") + MoveToCoord(game.pos, m);
    const int r = MakeMove(game, m);
    if (r == RESULT_BLACK_MATED) {
      result = 1.0;
      break;
    }
    if (r == RESULT_WHITE_MATED) {
      result = 0.0;
      break;
    }
    if (r != RESULT_NONE) break;
  }
  int written = 0;
  for (const std::string &fen : fens)
    if (QuietFenOk(engine, fen)) {
      std::fprintf(out, "%s;%g\n", fen.c_str(), result);
      written++;
    }
  return written;
}

}  // namespace

int main(int argc, char **argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const char *v = argv[i + 1];
    if (a == "--games") o.games = std::atoi(v);
    else if (a == "--nodes") o.nodes = std::strtoull(v, nullptr, 10);
    else if (a == "--random-plies") o.random_plies = std::atoi(v);
    else if (a == "--seed") o.seed = unsigned(std::atoi(v));
    else if (a == "--out") o.out = v;
    else if (a == "--stockfish") o.stockfish = std::atoi(v) != 0;
    else if (a == "--sf-depth") o.sf_depth = std::atoi(v);
    else if (a == "--clean") o.clean = v;
    else if (a == "--label") o.label = v;
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (!o.out) {
    std::fputs("usage: karvo-datagen --out FILE [--games N] [--nodes N] "
               "[--random-plies N] [--seed N] [--stockfish 1 --sf-depth N] [--clean FILE] [--label FILE]\n",
               stderr);
    return 2;
  }
  FILE *out = std::fopen(o.out, "w");
  if (!out) {
    std::perror(o.out);
    return 1;
  }
  InitEvaluation();
  Engine engine;
  engine.settings.hash_mb = 16;
  engine.AllocateTable();
  Played played;
  engine.report_hook = [&played](const SearchReport &r) {
    if (r.kind == SearchReport::RESULT) {
      played.score = r.settled;
      played.move = r.move;
    }
  };
  if (o.clean) {
    FILE *in = std::fopen(o.clean, "r");
    if (!in) {
      std::perror(o.clean);
      return 1;
    }
    long kept = 0, dropped = 0;
    char line[512];
    while (std::fgets(line, sizeof line, in)) {
      char *semi = std::strchr(line, ';');
      if (!semi) continue;
      const std::string fen(line, semi);
      if (QuietFenOk(engine, fen)) {
        std::fputs(line, out);
        kept++;
      } else {
        dropped++;
      }
    }
    std::fclose(in);
    std::fclose(out);
    std::fprintf(stderr, "%ld kept, %ld dropped\n", kept, dropped);
    return 0;
  }
  UciEngine sf;
  if ((o.stockfish || o.label) && !sf.Start("/usr/games/stockfish")) return 1;
  if (o.label) {
    FILE *in = std::fopen(o.label, "r");
    if (!in) {
      std::perror(o.label);
      return 1;
    }
    long n = 0;
    char line[512];
    while (std::fgets(line, sizeof line, in)) {
      std::string text = line;
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      const size_t semi = text.find(';');
      if (semi == std::string::npos) continue;
      const std::string fen = text.substr(0, semi);
      sf.Send("position fen " + fen);
      sf.Send("go depth " + std::to_string(o.sf_depth));
      // The score of the last "info" line before "bestmove".
      int score = 0;
      char buf[8192];
      while (std::fgets(buf, sizeof buf, sf.from)) {
        if (std::strncmp(buf, "bestmove", 8) == 0) break;
        const char *cp = std::strstr(buf, " score cp ");
        const char *mate = std::strstr(buf, " score mate ");
        if (cp) score = std::atoi(cp + 10);
        if (mate) score = std::atoi(mate + 12) > 0 ? 3000 : -3000;
      }
      if (fen.find(" b ") != std::string::npos) score = -score;
      std::fprintf(out, "%s;%d\n", text.c_str(), score);
      if (++n % 10000 == 0) std::fflush(out);
    }
    std::fclose(in);
    sf.Stop();
    std::fclose(out);
    std::fprintf(stderr, "%ld labelled\n", n);
    return 0;
  }
  std::mt19937 rng(o.seed);
  long total = 0;
  for (int g = 0; g < o.games; g++) {
    if (o.stockfish) sf.Send("ucinewgame");
    total += PlayGame(engine, played, o, rng, out, o.stockfish ? &sf : nullptr);
    if ((g + 1) % 100 == 0) {
      std::fflush(out);
      std::fprintf(stderr, "%d games, %ld positions\n", g + 1, total);
    }
  }
  sf.Stop();
  std::fclose(out);
  std::fprintf(stderr, "%d games, %ld positions\n", o.games, total);
  return 0;
}
