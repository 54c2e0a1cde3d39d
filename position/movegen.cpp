// Legal move generation by purpose: captures, quiet moves, evasions and
// quiet checks, each in a fixed order of emission.
#include <cassert>

#include "position/attacks.h"
#include "position/movegen.h"
#include "position/makemove.h"
#include "position/see.h"

namespace {

// The squares a king, knight, bishop, rook or queen on sq reaches.
inline U64 Reach(const Position &pos, int kind, int sq) {
  switch (kind) {
    case KING: return king_att[sq];
    case KNIGHT: return knight_att[sq];
    case BISHOP: return BishopAttacks(pos, sq);
    case ROOK: return RookAttacks(pos, sq);
    default: return RookAttacks(pos, sq) | BishopAttacks(pos, sq);
  }
}

constexpr U64 ALL = ~U64(0);

inline U64 Occupied(const Position &pos) {
  return pos.bbd[WHITE] | pos.bbd[BLACK];
}

// Index into ray[] of step d.
inline int RayIndex(int d) {
  switch (d) {
    case 1: return 0;
    case 7: return 1;
    case 8: return 2;
    case 9: return 3;
    case -1: return 4;
    case -7: return 5;
    case -8: return 6;
    default: return 7;
  }
}

inline bool PinBlocks(const Position &pos, U64 pins, int from, int to) {
  return (pins & bit_mask[from]) && !(pos.pin_line[from] & bit_mask[to]);
}

// Where the generators put their moves: words into a list, or only their
// number. Both see the same moves; the list keeps the order of emission.
struct ListOut {
  const Position *position;
  s_move *p;
  void Move(int word) { (p++)->move = word; }
  // One move to each square of set; word holds all but the to-square and
  // the captured man. QUIET: the squares are empty.
  template <bool QUIET>
  void Targets(int word, U64 set) {
    for (; set; set &= set - 1) {
      const int t = std::countr_zero(set);
      (p++)->move = word | (t << 6) | (QUIET ? 0 : position->board[t] << 16);
    }
  }
  // Pawn moves of step STEP to the squares of set, pinned men kept to
  // their line; word holds the mover and kind. Pushes capture nothing.
  template <int STEP, bool CAPTURE>
  void Pawns(int word, U64 set, U64 pins) {
    for (; set; set &= set - 1) {
      const int to = std::countr_zero(set);
      const int from = to - STEP;
      if (PinBlocks(*position, pins, from, to)) continue;
      (p++)->move =
          word | from | (to << 6) | (CAPTURE ? position->board[to] << 16 : 0);
    }
  }
  template <int STEP>
  void Promotions(int word, U64 set, U64 pins, const int *kinds, int count) {
    for (; set; set &= set - 1) {
      const int to = std::countr_zero(set);
      const int from = to - STEP;
      if (PinBlocks(*position, pins, from, to)) continue;
      const int w = word | from | (to << 6) | (position->board[to] << 16);
      for (int i = 0; i < count; i++) (p++)->move = w | (kinds[i] << 12);
    }
  }
};

struct CountOut {
  const Position *position;
  int n;
  void Move(int) { n++; }
  template <bool QUIET>
  void Targets(int, U64 set) { n += PopCount(set); }
  // The to-squares of the pinned men of set, which need the line test.
  template <int STEP>
  static U64 PinnedTargets(U64 set, U64 pins) {
    return set & (STEP > 0 ? pins << STEP : pins >> -STEP);
  }
  template <int STEP>
  int Free(U64 set, U64 pins) {
    U64 pinned = PinnedTargets<STEP>(set, pins);
    int k = PopCount(set & ~pinned);
    for (; pinned; pinned &= pinned - 1) {
      const int to = std::countr_zero(pinned);
      k += (position->pin_line[to - STEP] & bit_mask[to]) != 0;
    }
    return k;
  }
  template <int STEP, bool CAPTURE>
  void Pawns(int, U64 set, U64 pins) { n += Free<STEP>(set, pins); }
  template <int STEP>
  void Promotions(int, U64 set, U64 pins, const int *, int count) {
    n += count * Free<STEP>(set, pins);
  }
};

// Pawn geometry per colour.
template <int C>
struct PawnSide {
  static constexpr int FOE = C ^ 8;
  static constexpr int PAWN = C + 1;
  static constexpr int UP = C == WHITE ? 8 : -8;
  // Captures toward the a-file side first, then toward the h-file side.
  static constexpr int CAP1 = C == WHITE ? 7 : -9;
  static constexpr int CAP2 = C == WHITE ? 9 : -7;
  static constexpr U64 LAST_STEP = C == WHITE ? RANK_7 : RANK_2;
  static constexpr U64 START = C == WHITE ? RANK_2 : RANK_7;
  static U64 Shift(U64 b, int d) { return d > 0 ? b << d : b >> -d; }
};

template <int C, class Out>
Out PawnCaptures(Position &pos, Out out, U64 targets, U64 pins) {
  using S = PawnSide<C>;
  constexpr int WORD = MoveWord(0, 0, 0, 0, S::PAWN, KIND_NORMAL);
  U64 pawns = pos.bbd[S::PAWN] & ~S::LAST_STEP;
  U64 enemy = pos.bbd[S::FOE] & targets;
  out.template Pawns<S::CAP1, true>(WORD, S::Shift(pawns & ~FILE_A, S::CAP1) & enemy,
                              pins);
  out.template Pawns<S::CAP2, true>(WORD, S::Shift(pawns & ~FILE_H, S::CAP2) & enemy,
                              pins);
  return out;
}

template <int C, class Out>
Out PawnPushes(Position &pos, Out out, U64 targets, U64 pins) {
  using S = PawnSide<C>;
  U64 empty = ~Occupied(pos);
  U64 pawns = pos.bbd[S::PAWN];
  constexpr int ONE = MoveWord(0, 0, 0, 0, S::PAWN, KIND_NORMAL);
  constexpr int TWO = MoveWord(0, 0, 0, 0, S::PAWN, KIND_PAWN2);
  out.template Pawns<S::UP, false>(
      ONE, S::Shift(pawns & ~S::LAST_STEP, S::UP) & empty & targets, pins);
  U64 once = S::Shift(pawns & S::START, S::UP) & empty;
  out.template Pawns<2 * S::UP, false>(TWO, S::Shift(once, S::UP) & empty & targets,
                                pins);
  return out;
}

template <int C, class Out>
Out Promotions(Position &pos, Out out, U64 targets, U64 pins, int mode) {
  using S = PawnSide<C>;
  static constexpr int QUEEN_ONLY[1] = {QUEEN};
  static constexpr int UNDER[3] = {KNIGHT, BISHOP, ROOK};
  static constexpr int ALL_FOUR[4] = {QUEEN, KNIGHT, BISHOP, ROOK};
  const int *kinds = mode == 1 ? QUEEN_ONLY : mode == 2 ? UNDER : ALL_FOUR;
  int count = mode == 1 ? 1 : mode == 2 ? 3 : 4;
  constexpr int WORD = MoveWord(0, 0, 0, 0, S::PAWN, KIND_PROMO);

  U64 pawns = pos.bbd[S::PAWN] & S::LAST_STEP;
  if (!pawns) return out;
  U64 enemy = pos.bbd[S::FOE] & targets;
  U64 empty = ~Occupied(pos) & targets;
  out.template Promotions<S::CAP1>(
      WORD, S::Shift(pawns & ~FILE_A, S::CAP1) & enemy, pins, kinds, count);
  out.template Promotions<S::UP>(WORD, S::Shift(pawns, S::UP) & empty, pins,
                                 kinds, count);
  out.template Promotions<S::CAP2>(
      WORD, S::Shift(pawns & ~FILE_H, S::CAP2) & enemy, pins, kinds, count);
  return out;
}

inline U64 OwnPieces(const Position &pos) {
  return pos.bbd[pos.stm] & ~pos.bbd[pos.stm + PAWN];
}

// QUIET: the targets are empty squares.
template <bool QUIET = false, class Out>
Out PieceMoves(Position &pos, Out out, U64 targets, U64 &pins, U64 men) {
  assert((men & (pos.bbd[WP] | pos.bbd[BP]))==0);
  assert(!QUIET || !(targets & Occupied(pos)));
  U64 pinned = men & pins;
  while (pinned) {
    int f = FirstSquare(pinned);
    pinned &= clear_mask[f];
    pins &= clear_mask[f];
    men &= clear_mask[f];
    U64 to_set;
    switch (PieceKind(pos.board[f])) {
      case KNIGHT: to_set = 0; break;
      case BISHOP:
        to_set = BishopAttacks(pos, f);
        break;
      case ROOK:
        to_set = RookAttacks(pos, f);
        break;
      case QUEEN:
        to_set = RookAttacks(pos, f) | BishopAttacks(pos, f);
        break;
      default: assert(0); to_set = 0; break;
    }
    out.template Targets<QUIET>(MoveWord(f, 0, 0, 0, pos.board[f], KIND_NORMAL),
                                to_set & targets & pos.pin_line[f]);
  }
  while (men) {
    int f = std::countr_zero(men);
    men &= men - 1;
    const int man = pos.board[f];
    const int kind = PieceKind(man);
    // The move word without its to-square and captured man.
    const int word = MoveWord(f, 0, 0, 0, man, KIND_NORMAL);
    U64 to_set = Reach(pos, kind, f) & targets;
    if (kind == KING) {
      for (; to_set; to_set &= to_set - 1) {
        const int t = std::countr_zero(to_set);
        if (SquareAttacked(pos, t, pos.stm ^ 8)) continue;
        out.Move(word | (t << 6) | (QUIET ? 0 : pos.board[t] << 16));
      }
    } else {
      out.template Targets<QUIET>(word, to_set);
    }
  }
  return out;
}

template <class Out>
Out PawnCapturesOf(Position &pos, Out out, U64 targets, U64 pins) {
  return pos.stm == WHITE ? PawnCaptures<WHITE>(pos, out, targets, pins)
                          : PawnCaptures<BLACK>(pos, out, targets, pins);
}

template <class Out>
Out PawnPushesOf(Position &pos, Out out, U64 targets, U64 pins) {
  return pos.stm == WHITE ? PawnPushes<WHITE>(pos, out, targets, pins)
                          : PawnPushes<BLACK>(pos, out, targets, pins);
}

// Whether a pawn of the side to move stands one step from promotion; the
// promotion generator, costly to enter, runs only then.
inline bool PromotionNear(const Position &pos) {
  return (pos.bbd[pos.stm + PAWN] & (pos.stm == WHITE ? RANK_7 : RANK_2)) != 0;
}

template <class Out>
Out PromotionsOf(Position &pos, Out out, U64 targets, U64 pins, int mode) {
  return pos.stm == WHITE ? Promotions<WHITE>(pos, out, targets, pins, mode)
                          : Promotions<BLACK>(pos, out, targets, pins, mode);
}

template <class Out>
Out EnPassant(Position &pos, Out out, int ep_sq, U64 pins) {
  int own_pawn = pos.stm + PAWN, foe = pos.stm ^ 8;
  int x = pos.stm == WHITE ? ep_sq - 8 : ep_sq + 8;
  int k = pos.king_sq[pos.stm >> 3];
  U64 s = 0;
  if (Rank(k) == Rank(x))
    s = (pos.bbd[foe + ROOK] | pos.bbd[foe + QUEEN]) & rank_mask[Rank(x)];
  U64 occ = Occupied(pos);
  U64 capturers = pawn_att[foe][ep_sq] & pos.bbd[own_pawn];
  while (capturers) {
    int f = FirstSquare(capturers);
    capturers &= clear_mask[f];
    if (PinBlocks(pos, pins, f, ep_sq)) continue;
    if (s) {
      if (!(between[f][k] & occ) && (RankAttacks(pos, x) & s)) continue;
      if (!(between[x][k] & occ) && (RankAttacks(pos, f) & s)) continue;
    }
    out.Move(MoveWord(f, ep_sq, 0, foe + PAWN, own_pawn, KIND_EP));
  }
  return out;
}

// The castling move of right i when it is legal (the side is not in check).
template <class Out>
void CastleIfLegal(Position &pos, Out &out, int i, int kind) {
  const Castling &c = pos.castling;
  if (Occupied(pos) & c.empty[i]) return;
  const int foe = pos.stm ^ 8;
  for (U64 s = c.safe[i]; s; s &= s - 1)
    if (SquareAttacked(pos, std::countr_zero(s), foe)) return;
  const int king_to = (i & 2 ? 56 : 0) + (kind == KIND_OO ? G1 : C1);
  // In Chess960 the rook may shield the king's target along the rank.
  const U64 sliders = pos.bbd[foe + ROOK] | pos.bbd[foe + QUEEN];
  if (c.behind_rook[i] & sliders) {
    const U64 seen = SliderAttacks(rook_magic[king_to],
                                   Occupied(pos) & ~bit_mask[c.rook[i]]);
    if (seen & sliders & c.behind_rook[i]) return;
  }
  out.Move(MoveWord(c.king[i], king_to, 0, 0, pos.stm + KING, kind));
}

template <class Out>
Out CastlingMoves(Position &pos, Out out, int rights) {
  const int i = pos.stm >> 2;  // the side's short right; i + 1 the long one
  if (rights & (1 << i)) CastleIfLegal(pos, out, i, KIND_OO);
  if (rights & (2 << i)) CastleIfLegal(pos, out, i + 1, KIND_OOO);
  return out;
}

template <class Out>
Out Evasions(Position &pos, Out out, int ply) {
  int k = pos.king_sq[pos.stm >> 3];
  int foe = pos.stm ^ 8;
  U64 checkers = AttacksTo(pos, k) & pos.bbd[foe];
  int n = PopCount(checkers);
  int c1 = FirstSquare(checkers);
  U64 targets = 0;
  if (n == 1) targets = checkers | (dir_step[c1][k] ? between[k][c1] : 0);

  // The king may not step away from a sliding checker along its line: the
  // attack test cannot see that square while the king still blocks the line.
  // Every checker counts, for a set-up position may hold a triple check.
  unsigned away = 0;
  for (U64 c = checkers; c; c &= c - 1) {
    int s = FirstSquare(c);
    int d = dir_step[s][k];
    if (d && PieceKind(pos.board[s]) != PAWN) away |= 1u << RayIndex(d);
  }

  U64 to_set = king_att[k] & ~pos.bbd[pos.stm];
  while (to_set) {
    int t = FirstSquare(to_set);
    to_set &= clear_mask[t];
    if (SquareAttacked(pos, t, foe)) continue;
    if (away & (1u << RayIndex(dir_step[k][t]))) continue;
    out.Move(MoveWord(k, t, 0, pos.board[t], pos.board[k], KIND_NORMAL));
  }
  if (n >= 2) return out;

  U64 pins = ComputePins(pos);
  out = PieceMoves(pos, out, targets, pins,
                   OwnPieces(pos) & ~pos.bbd[pos.stm + KING]);
  out = PawnPushesOf(pos, out, targets, pins);
  out = PawnCapturesOf(pos, out, targets, pins);
  int e = pos.ep[ply];
  if (e) {
    int x = pos.stm == WHITE ? e - 8 : e + 8;
    if ((targets & bit_mask[e]) || (checkers & bit_mask[x]))
      out = EnPassant(pos, out, e, pins);
  }
  return PromotionNear(pos) ? PromotionsOf(pos, out, targets, pins, 3) : out;
}

// AddPieceMov to empty squares only.
s_move *AddQuietMoves(Position &pos, s_move *list, U64 targets, U64 &pins,
                      U64 men) {
  return PieceMoves<true>(pos, ListOut{&pos, list}, targets, pins, men).p;
}

}  // namespace

U64 ComputePins(Position &pos) {
  if (pos.hash_key == pos.pin_key) return pos.pin_set;
  pos.pin_key = pos.hash_key;
  const int k = pos.king_sq[pos.stm >> 3];
  const int foe = pos.stm ^ 8;
  // Enemy sliders on the king's lines, each with one man between: the
  // man is pinned when it is the king's own.
  U64 snipers =
      ((rank_mask[k >> 3] | file_mask[k & 7]) &
       (pos.bbd[foe + ROOK] | pos.bbd[foe + QUEEN])) |
      ((a1h8_line[k] | a8h1_line[k]) & (pos.bbd[foe + BISHOP] | pos.bbd[foe + QUEEN]));
  const U64 occ = Occupied(pos);
  U64 pins = 0;
  for (; snipers; snipers &= snipers - 1) {
    const int s = std::countr_zero(snipers);
    const U64 b = between[k][s] & occ;
    if (b && !(b & (b - 1)) && (b & pos.bbd[pos.stm])) {
      pins |= b;
      pos.pin_line[std::countr_zero(b)] = between[k][s] | bit_mask[s];
    }
  }
  pos.pin_set = pins;
  return pins;
}

s_move *AddPieceMov(Position &pos, s_move *list, U64 targets, U64 &pins,
                    U64 men) {
  return PieceMoves(pos, ListOut{&pos, list}, targets, pins, men).p;
}

s_move *GenPawnCaptures(Position &pos, s_move *list, U64 targets, U64 pins) {
  return PawnCapturesOf(pos, ListOut{&pos, list}, targets, pins).p;
}

s_move *GenPawnPushes(Position &pos, s_move *list, U64 targets, U64 pins) {
  return PawnPushesOf(pos, ListOut{&pos, list}, targets, pins).p;
}

s_move *GenPromotions(Position &pos, s_move *list, U64 targets, U64 pins,
                      int mode) {
  if (!PromotionNear(pos)) return list;
  return PromotionsOf(pos, ListOut{&pos, list}, targets, pins, mode).p;
}

s_move *GenEnPassant(Position &pos, s_move *list, int ep_sq, U64 pins) {
  return EnPassant(pos, ListOut{&pos, list}, ep_sq, pins).p;
}

s_move *GenCaptures(Position &pos, s_move *list, int ply) {
  U64 pins = ComputePins(pos);
  list = AddPieceMov(pos, list, pos.bbd[pos.stm ^ 8], pins, OwnPieces(pos));
  list = GenPawnCaptures(pos, list, ALL, pins);
  if (pos.ep[ply]) list = GenEnPassant(pos, list, pos.ep[ply], pins);
  return GenPromotions(pos, list, ALL, pins, 1);
}

s_move *GenCapturesPseudo(Position &pos, s_move *list, int ply) {
  U64 pins = 0;
  list = AddPieceMov(pos, list, pos.bbd[pos.stm ^ 8], pins, OwnPieces(pos));
  list = GenPawnCaptures(pos, list, ALL, pins);
  if (pos.ep[ply]) list = GenEnPassant(pos, list, pos.ep[ply], pins);
  return GenPromotions(pos, list, ALL, pins, 1);
}

s_move *GenNonCaptures(Position &pos, s_move *list, int ply) {
  U64 pins = ComputePins(pos);
  list = CastlingMoves(pos, ListOut{&pos, list}, pos.castle[ply]).p;
  U64 empty = ~Occupied(pos);
  list = AddQuietMoves(pos, list, empty, pins, OwnPieces(pos));
  list = GenPawnPushes(pos, list, ALL, pins);
  return GenPromotions(pos, list, ALL, pins, 2);
}

bool NonCaptureListed(Position &pos, int m) {
  const int from = From(m), to = To(m), man = Mover(m), kind = Kind(m);
  if (m != MoveWord(from, to, 0, 0, man, kind) || pos.board[from] != man ||
      (man & 8) != pos.stm || pos.board[to] != 0)
    return false;
  const U64 target = bit_mask[to];
  if (PieceKind(man) == PAWN) {
    const int up = pos.stm == WHITE ? 8 : -8;
    const int rank = Rank(from);
    if (kind == KIND_NORMAL) {
      // From the last step a push promotes.
      if (to != from + up || rank == (pos.stm == WHITE ? 6 : 1)) return false;
    } else if (kind == KIND_PAWN2) {
      if (to != from + 2 * up || rank != (pos.stm == WHITE ? 1 : 6) ||
          pos.board[from + up] != 0)
        return false;
    } else {
      return false;
    }
  } else {
    if (kind != KIND_NORMAL) return false;
    if (!(Reach(pos, PieceKind(man), from) & target)) return false;
    if (PieceKind(man) == KING) return !SquareAttacked(pos, to, pos.stm ^ 8);
  }
  // A pinned man keeps to its line (a pinned knight has no move).
  const U64 pins = ComputePins(pos);
  return !(pins & bit_mask[from]) ||
         (PieceKind(man) != KNIGHT && (pos.pin_line[from] & target));
}

s_move *GenEvasions(Position &pos, s_move *list, int ply) {
  return Evasions(pos, ListOut{&pos, list}, ply).p;
}

s_move *GenLegalMoves(Position &pos, s_move *list, int ply) {
  if (InCheck(pos)) return GenEvasions(pos, list, ply);
  return GenNonCaptures(pos, GenCaptures(pos, list, ply), ply);
}

int CountLegal(Position &pos, int ply) {
  if (InCheck(pos)) return Evasions(pos, CountOut{&pos, 0}, ply).n;
  U64 pins = ComputePins(pos);
  CountOut out = CastlingMoves(pos, CountOut{&pos, 0}, pos.castle[ply]);
  out = PieceMoves(pos, out, ~pos.bbd[pos.stm], pins, OwnPieces(pos));
  out = PawnCapturesOf(pos, out, ALL, pins);
  if (pos.ep[ply]) out = EnPassant(pos, out, pos.ep[ply], pins);
  out = PawnPushesOf(pos, out, ALL, pins);
  return PromotionsOf(pos, out, ALL, pins, 3).n;
}

s_move *GenCheck(Position &pos, s_move *list, int ply) {
  (void)ply;
  U64 pins = ComputePins(pos);
  int e = pos.king_sq[(pos.stm ^ 8) >> 3];
  U64 own = pos.bbd[pos.stm];
  U64 empty = ~Occupied(pos);
  U64 knights = pos.bbd[pos.stm + KNIGHT];
  U64 diag = own & pos.bbd[DIAG];
  U64 straight = own & pos.bbd[STRAIGHT];

  s_move *start = list;
  U64 blockers = own & (RookAttacks(pos, e) | BishopAttacks(pos, e));
  while (blockers) {
    int b = FirstSquare(blockers);
    blockers &= clear_mask[b];
    int d = dir_step[b][e];
    if (!(XrayAttacker(pos, b, d) & (diag | straight))) continue;
    switch (PieceKind(pos.board[b])) {
      case PAWN:
        if (File(b) != File(e)) {
          // The one square ahead (none for a pawn on its last rank).
          U64 ahead = pos.stm == WHITE ? bit_mask[b] << 8 : bit_mask[b] >> 8;
          list = GenPawnPushes(pos, list, ahead, pins);
        }
        break;
      case KING: {
        U64 line = ray[RayIndex(d)][b] | ray[RayIndex(-d)][b];
        list = AddQuietMoves(pos, list, empty & ~line, pins, bit_mask[b]);
        break;
      }
      case KNIGHT:
        knights &= clear_mask[b];
        list = AddQuietMoves(pos, list, empty, pins, bit_mask[b]);
        break;
      case BISHOP:
      case ROOK:
        diag &= clear_mask[b];
        straight &= clear_mask[b];
        list = AddQuietMoves(pos, list, empty, pins, bit_mask[b]);
        break;
      default:
        assert(0);
        break;
    }
  }
  for (s_move *p = start; p < list; p++) p->move |= root_mv_check | root_mv_mate;

  start = list;
  list = GenPawnPushes(pos, list, pawn_att[pos.stm ^ 8][e] & empty, pins);
  list = AddQuietMoves(pos, list, knight_att[e] & empty, pins, knights);
  list = AddQuietMoves(pos, list, BishopAttacks(pos, e) & empty, pins, diag);
  list = AddQuietMoves(pos, list, RookAttacks(pos, e) & empty, pins, straight);
  for (s_move *p = start; p < list; p++) p->move |= root_mv_check;
  return list;
}

uint64_t Perft(Position &pos, int depth, int ply) {
  if (depth == 1) return uint64_t(CountLegal(pos, ply));
  s_move list[256];
  s_move *end = GenLegalMoves(pos, list, ply);
  uint64_t total = 0;
  for (s_move *p = list; p < end; p++) {
    DoMove(pos, p->move, ply);
    total += Perft(pos, depth - 1, ply + 1);
    UndoMove(pos, p->move, ply);
  }
  return total;
}
