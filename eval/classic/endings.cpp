// The late-ending recognisers by material signature.
#include <algorithm>

#include "eval/classic/endings.h"
#include "eval/classic/params.h"
#include "eval/classic/pawns.h"

namespace {

inline int EdgeDistance(int sq) {
  int f = File(sq), r = Rank(sq);
  return std::min(std::min(f, 7 - f), std::min(r, 7 - r));
}

// Nearest corner distance of the bishop's colour.
int BishopCornerDistance(int king, int bishop) {
  if (DARK_SQUARES & bit_mask[bishop])
    return std::min(Distance(king, A1), Distance(king, H8));
  return std::min(Distance(king, A8), Distance(king, H1));
}

int CornerDistance(int king) {
  return std::min(std::min(Distance(king, A1), Distance(king, H8)),
                  std::min(Distance(king, A8), Distance(king, H1)));
}

// One man of each kind in a material signature: two bits per kind and
// colour, White's field below Black's.
constexpr int SIG_WP = 1, SIG_BP = 4, SIG_WN = 16, SIG_BN = 64, SIG_WB = 256,
              SIG_BB = 1024, SIG_WR = 4096, SIG_BR = 16384, SIG_WQ = 65536,
              SIG_BQ = 262144;

}  // namespace

int MaterialSignature(const Position &pos) {
  return SIG_WP * pos.piece_count[WP] + SIG_WN * pos.piece_count[WN] +
         SIG_WB * pos.piece_count[WB] + SIG_WR * pos.piece_count[WR] +
         SIG_WQ * pos.piece_count[WQ] + SIG_BP * pos.piece_count[BP] +
         SIG_BN * pos.piece_count[BN] + SIG_BB * pos.piece_count[BB] +
         SIG_BR * pos.piece_count[BR] + SIG_BQ * pos.piece_count[BQ];
}

int EvalEnding(const Position &pos, const ClassicParams &params) {
  const EvalParams &p = params.weights;
  const int wk = pos.king_sq[0], bk = pos.king_sq[1];
  const int kings = p.closeness[Distance(wk, bk)];
  // Counts of four or more carry into the next field, so a signature may name
  // a man that is absent; FirstSquare keeps every square on the board.
  switch (MaterialSignature(pos)) {
    // Pawns alone: one to three for one side.
    case SIG_WP:
    case 2 * SIG_WP:
    case 3 * SIG_WP:
      return PawnEndingWin(pos, WHITE, params);
    case SIG_BP:
    case 2 * SIG_BP:
    case 3 * SIG_BP:
      return -PawnEndingWin(pos, BLACK, params);
    // Bishop and knight: drive the king to a corner of the bishop's colour.
    case SIG_WB + SIG_WN: {
      const int n = FirstSquare(pos.bbd[WN]), b = FirstSquare(pos.bbd[WB]);
      return p.closeness[Distance(wk, n)] + p.bn_base -
             p.bn_corner * BishopCornerDistance(bk, b) -
             p.bn_edge * EdgeDistance(bk) + p.bn_kings * kings;
    }
    case SIG_BB + SIG_BN: {
      const int n = FirstSquare(pos.bbd[BN]), b = FirstSquare(pos.bbd[BB]);
      return -(p.closeness[Distance(bk, n)] + p.bn_base -
               p.bn_corner * BishopCornerDistance(wk, b) -
               p.bn_edge * EdgeDistance(wk) + p.bn_kings * kings);
    }
    // Two bishops: drive the king to the edge and a corner.
    case 2 * SIG_WB:
      return p.bb_base - p.bb_edge * EdgeDistance(bk) + p.bb_kings * kings -
             p.bb_corner * CornerDistance(bk);
    case 2 * SIG_BB:
      return -(p.bb_base - p.bb_edge * EdgeDistance(wk) + p.bb_kings * kings -
               p.bb_corner * CornerDistance(wk));
    // Rook or queen against the bare king, queen against rook: kings close.
    case SIG_WR:
    case SIG_WQ:
    case SIG_WQ + SIG_BR:
      return kings;
    case SIG_BR:
    case SIG_BQ:
    case SIG_BQ + SIG_WR:
      return -kings;
    // Knight and pawn against pawn: knight to the enemy pawn, king to its own.
    case SIG_WN + SIG_WP + SIG_BP:
      return p.closeness[Distance(FirstSquare(pos.bbd[WN]),
                                  FirstSquare(pos.bbd[BP]))] +
             p.closeness[Distance(wk, FirstSquare(pos.bbd[WP]))];
    case SIG_BN + SIG_BP + SIG_WP:
      return -p.closeness[Distance(FirstSquare(pos.bbd[BN]),
                                   FirstSquare(pos.bbd[WP]))] -
             p.closeness[Distance(bk, FirstSquare(pos.bbd[BP]))];
    default:
      return 0;
  }
}
