// The network evaluation: accumulators kept ply by ply, and the output.
#include "eval/network/evaluate.h"

#include <bit>
#include <cstddef>

#include "position/makemove.h"

namespace {

// Beyond this many plies back a refresh costs less than the updates.
constexpr int MAX_UPDATES = 6;

// A score the network gives stays clear of the tablebase and mate scores.
constexpr int SCORE_LIMIT = 12000;

inline const int16_t *Row(const Network &net, int perspective, int piece,
                          int sq) {
  return net.ft_weight.data() +
         size_t(FeatureIndex(perspective, piece, sq)) * size_t(net.hidden);
}

// to = from after move m (0: a null move), with the men it changed.
void Step(const Position &pos, const Network &net,
          const NetworkKernels &kernels, const NetworkAccumulator &from,
          NetworkAccumulator &to, int m) {
  const int16_t *add[2][3], *sub[2][3];
  int adds = 0, subs = 0;
  if (m) {
    const MovedMen moved = MenMoved(pos, m);
    for (int i = 0; i < moved.count; i++) {
      const MovedMen::Man &man = moved.men[i];
      if (man.from != NO_SQUARE) {
        sub[0][subs] = Row(net, 0, man.piece, man.from);
        sub[1][subs++] = Row(net, 1, man.piece, man.from);
      }
      if (man.to != NO_SQUARE) {
        add[0][adds] = Row(net, 0, man.piece, man.to);
        add[1][adds++] = Row(net, 1, man.piece, man.to);
      }
    }
  }
  for (int p = 0; p < 2; p++)
    kernels.update(to.side[p], from.side[p], add[p], adds, sub[p], subs,
                   net.hidden);
}

// The key of the position before the move into ply k from key, the one
// after it.
U64 KeyBefore(const Position &pos, int k, U64 key) {
  key ^= zob_side ^ zob_misc[pos.ep[k - 1]] ^ zob_misc[pos.ep[k]] ^
         zob_misc[pos.castle[k - 1]] ^ zob_misc[pos.castle[k]];
  if (const int m = pos.ply_move[k]) {
    const MovedMen moved = MenMoved(pos, m);
    for (int i = 0; i < moved.count; i++) {
      const MovedMen::Man &man = moved.men[i];
      if (man.from != NO_SQUARE) key ^= zob_piece[man.piece][man.from];
      if (man.to != NO_SQUARE) key ^= zob_piece[man.piece][man.to];
    }
  }
  return key;
}

}  // namespace

void RefreshAccumulator(const Position &pos, const Network &net,
                        const NetworkKernels &kernels,
                        NetworkAccumulator &acc) {
  for (int p = 0; p < 2; p++) {
    const int16_t *rows[32];
    const int16_t *in = net.ft_bias.data();
    int n = 0;
    for (U64 men = pos.bbd[WHITE] | pos.bbd[BLACK]; men; men &= men - 1) {
      const int sq = std::countr_zero(men);
      rows[n++] = Row(net, p, pos.board[sq], sq);
      if (n == 32) {
        kernels.update(acc.side[p], in, rows, n, nullptr, 0, net.hidden);
        in = acc.side[p];
        n = 0;
      }
    }
    kernels.update(acc.side[p], in, rows, n, nullptr, 0, net.hidden);
  }
  acc.key = pos.hash_key;
}

int NetworkOutput(const Network &net, const NetworkKernels &kernels,
                  const NetworkAccumulator &acc, int stm) {
  const int us = stm >> 3;
  const int16_t *w = net.out_weight.data();
  const uint32_t sum =
      kernels.output(acc.side[us], w, net.hidden, net.narrow_output) +
      kernels.output(acc.side[us ^ 1], w + net.hidden, net.hidden,
                     net.narrow_output);
  int64_t s = int64_t(int32_t(sum)) / NETWORK_QA + net.out_bias;
  s = s * NETWORK_SCALE / (NETWORK_QA * NETWORK_QB);
  return int(s < -SCORE_LIMIT ? -SCORE_LIMIT : s > SCORE_LIMIT ? SCORE_LIMIT : s);
}

int NetworkEvaluate(const Position &pos, NetworkEvalState &state, int ply) {
  const Network &net = *state.net;
  const NetworkKernels &kernels = *state.kernels;
  NetworkAccumulator &top = state.acc[ply];
  if (top.key != pos.hash_key) {
    // Back along the moves make recorded, undoing their keys, to a ply
    // whose accumulator holds the position reached there; a key that
    // matches none, or too far back, is a refresh.
    U64 keys[MAX_UPDATES + 1];
    keys[0] = pos.hash_key;
    int back = 0;
    for (int k = ply; k > 0 && back < MAX_UPDATES; k--) {
      keys[back + 1] = KeyBefore(pos, k, keys[back]);
      back++;
      if (state.acc[k - 1].key == keys[back]) break;
    }
    if (back == 0 || state.acc[ply - back].key != keys[back]) {
      RefreshAccumulator(pos, net, kernels, top);
    } else {
      for (int k = ply - back + 1; k <= ply; k++) {
        Step(pos, net, kernels, state.acc[k - 1], state.acc[k],
             pos.ply_move[k]);
        state.acc[k].key = keys[ply - k];
      }
    }
  }
  return NetworkOutput(net, kernels, top, pos.stm);
}
