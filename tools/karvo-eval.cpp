// karvo-eval FEN: the static evaluation of one position, term group by term
// group from White's view, then the full score from the side to move's view.
#include <cstdio>
#include <string>

#include "eval/eval.h"
#include "position/game.h"
#include "position/setup.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fputs("usage: karvo-eval FEN\n", stderr);
    return 2;
  }
  // The FEN may come as one argument or split into its fields.
  std::string fen = argv[1];
  for (int i = 2; i < argc; i++) {
    fen += ' ';
    fen += argv[i];
  }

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
  return 0;
}
