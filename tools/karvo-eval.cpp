// karvo-eval [--network [FILE]] [--squares] FEN: the static evaluation of
// one position, term group by term group from White's view, then the full
// score from the side to move's view. --network: then the classic and the
// network's score (FILE's network, else the one built in) from the side to
// move's view; --squares: then, as a board from White's view, what each man
// adds to the network's score (the score less the score without it).
#include <cstdio>
#include <cstring>
#include <string>

#include "eval/eval.h"
#include "position/game.h"
#include "position/setup.h"

namespace {

// White's view of the network's score of acc, side to move stm.
int WhiteScore(const Network &net, const NetworkAccumulator &acc, int stm) {
  const int s = NetworkOutput(net, BestKernels(), acc, stm);
  return stm == WHITE ? s : -s;
}

void PrintSquares(const Position &pos, const Network &net) {
  NetworkAccumulator full, without;
  RefreshAccumulator(pos, net, BestKernels(), full);
  const int score = WhiteScore(net, full, pos.stm);
  for (int rank = 7; rank >= 0; rank--) {
    for (int file = 0; file < 8; file++) {
      const int sq = rank * 8 + file, piece = pos.board[sq];
      if (!piece) {
        std::printf("%7s", ".");
        continue;
      }
      for (int p = 0; p < 2; p++) {
        const int16_t *row = net.ft_weight.data() +
                             size_t(FeatureIndex(p, piece, sq)) * net.hidden;
        BestKernels().update(without.side[p], full.side[p], nullptr, 0, &row,
                             1, net.hidden);
      }
      std::printf("%7d", score - WhiteScore(net, without, pos.stm));
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char **argv) {
  bool network = false, squares = false;
  const char *file = nullptr;
  int first = 1;
  for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-'; first++) {
    if (std::strcmp(argv[first], "--network") == 0) {
      network = true;
      if (first + 1 < argc && std::strchr(argv[first + 1], '/') == nullptr &&
          std::strstr(argv[first + 1], ".knn") == nullptr)
        continue;
      if (first + 1 < argc) file = argv[++first];
    } else if (std::strcmp(argv[first], "--squares") == 0) {
      network = squares = true;
    } else {
      break;
    }
  }
  if (first >= argc) {
    std::fputs("usage: karvo-eval [--network [FILE]] [--squares] FEN\n", stderr);
    return 2;
  }
  // The FEN may come as one argument or split into its fields.
  std::string fen = argv[first];
  for (int i = first + 1; i < argc; i++) {
    fen += ' ';
    fen += argv[i];
  }
  Network loaded;
  if (file) {
    const NetworkError e = LoadNetworkFile(file, loaded);
    if (e != NetworkError::NONE) {
      std::fprintf(stderr, "%s: %s\n", file, NetworkErrorText(e));
      return 1;
    }
  }
  const Network &net = file ? loaded : EmbeddedNetwork();

  InitEvaluation();
  Game game;
  if (!SetBoard(game, fen.c_str())) {
    std::fputs(game.setup_error, stdout);
    std::fputc('\n', stdout);
    return 1;
  }

  // The engine plays the side not to move, as after a set-up, in the
  // Normal style.
  EvalState eval_state;
  eval_state.Prepare(EvalKind::CLASSIC, game.computer_side,
                     StyleParamSet(STYLE_NORMAL));
  s_eval_terms terms{};
  eval_state.classic.eval_terms = &terms;
  const int score = Evaluate(game.pos, eval_state, -32767, 32767, 0);
  eval_state.classic.eval_terms = nullptr;

  const struct {
    const char *name;
    int value;
  } lines[] = {
      {"material", terms.material},
      {"pawn structure", terms.pawns},
      {"passed pawns", terms.passed},
      {"imbalance", terms.imbalance},
      {"traps", terms.traps},
      {eval_state.classic.game_phase <= 2 ? "king safety" : "ending king",
       terms.king},
      {"development", terms.development},
      {"mating material", terms.mating},
      {"pieces", terms.pieces},
      {"side to move", terms.side},
  };
  for (const auto &line : lines)
    std::printf("%-16s %6d\n", line.name, line.value);
  std::printf("%d\n", score);
  if (network) {
    EvalState network_state;
    network_state.Prepare(EvalKind::NETWORK, game.computer_side,
                          StyleParamSet(STYLE_NORMAL), &net);
    std::printf("%-16s %6d\n", "classic", score);
    std::printf("%-16s %6d\n", "network",
                Evaluate(game.pos, network_state, -32767, 32767, 0));
  }
  if (squares) PrintSquares(game.pos, net);
  return 0;
}
