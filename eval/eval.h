// The evaluation as the search, the shell and the tools see it: the kinds
// of evaluation, a search thread's evaluation state, and Evaluate, which
// hands each position to the kind chosen for the search.
#pragma once

#include "eval/classic/classic.h"
#include "eval/classic/params.h"
#include "eval/network/evaluate.h"
#include "position/board.h"
#include "position/types.h"

// The kinds of evaluation: the classic terms, or the network.
enum class EvalKind { CLASSIC, NETWORK };

// One search thread's evaluation state: the kind chosen for the search,
// the side the engine plays and each kind's own state.
struct EvalState {
  EvalKind kind = EvalKind::CLASSIC;
  ClassicEvalState classic;
  NetworkEvalState network;

  // Set before each search: the kind to use, the engine's colour, the
  // parameter set of the classic evaluation and the network (none: the
  // one built in).
  void Prepare(EvalKind k, int computer_side,
               const ClassicParams &params = StyleParamSet(STYLE_NORMAL),
               const Network *net = nullptr) {
    kind = k;
    classic.computer_side = computer_side;
    classic.params = &params;
    if (k == EvalKind::NETWORK)
      network.Prepare(net ? *net : EmbeddedNetwork(), BestKernels());
  }
  // Forgets what the caches learnt that could go stale.
  void Clear() {
    classic.Clear();
    network.Clear();
  }
};

// Static score in centipawns from the side to move's view. alpha and beta
// are the caller's window and serve only a lazy exit; ply selects the
// castling state.
inline int Evaluate(const Position &pos, EvalState &eval_state, int alpha,
                    int beta, int ply) {
  if (eval_state.kind == EvalKind::NETWORK) [[unlikely]]
    return NetworkEvaluate(pos, eval_state.network, ply);
  return ClassicEvaluate(pos, eval_state.classic, alpha, beta, ply);
}

// Starts loading what the evaluation of pos will read.
inline void PrefetchEvaluation(const Position &pos, EvalState &eval_state) {
  if (eval_state.kind == EvalKind::CLASSIC)
    ClassicPrefetch(pos, eval_state.classic);
}
// The same for the position of hash_key key and pawn_key pawns, side to
// move side.
inline void PrefetchEvaluationOf(EvalState &eval_state, U64 key, U64 pawns,
                                 int side) {
  if (eval_state.kind == EvalKind::CLASSIC)
    ClassicPrefetchOf(eval_state.classic, key, pawns, side);
}
