// karvo-perft: counts the leaf positions of the legal move tree.
//   karvo-perft DEPTH FEN
//   karvo-perft --divide DEPTH FEN
// The FEN may be one argument or the remaining words. In a Chess960
// position the divide writes castling as the king taking its rook.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "position/attacks.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/setup.h"

namespace {

constexpr int MAX_DEPTH = MAX_PLY - 2;

int Usage() {
  std::fprintf(stderr, "usage: karvo-perft [--divide] DEPTH FEN\n");
  return 2;
}

// Coordinates of m; castling of a Chess960 geometry as king takes rook.
const char *DivideText(const Position &pos, char *text, int m) {
  CoordText(text, m);
  if (Kind(m) == KIND_OO || Kind(m) == KIND_OOO) {
    const int i = (pos.stm >> 2) + (Kind(m) == KIND_OOO);
    if (pos.castling.king[i] != STANDARD_CASTLE_KING[i] ||
        pos.castling.rook[i] != STANDARD_CASTLE_ROOK[i])
      PutSquare(text + 2, CastlingRook(pos, m));
  }
  return text;
}

}  // namespace

int main(int argc, char **argv) {
  int arg = 1;
  bool divide = false;
  if (arg < argc && std::strcmp(argv[arg], "--divide") == 0) {
    divide = true;
    arg++;
  }
  if (argc - arg < 2) return Usage();
  char *rest = nullptr;
  long depth = std::strtol(argv[arg], &rest, 10);
  if (rest == argv[arg] || *rest != '\0' || depth < 0 || depth > MAX_DEPTH)
    return Usage();
  std::string fen;
  for (int i = arg + 1; i < argc; i++) {
    if (!fen.empty()) fen += ' ';
    fen += argv[i];
  }

  InitAttackTables();

  Game game;
  if (!SetBoard(game, fen.c_str())) {
    std::printf("%s\n", game.setup_error);
    return 1;
  }
  Position &pos = game.pos;

  uint64_t total = 0;
  if (depth == 0) {
    total = 1;
  } else if (!divide) {
    total = Perft(pos, int(depth), 0);
  } else {
    s_move list[256];
    s_move *end = GenLegalMoves(pos, list, 0);
    for (s_move *p = list; p < end; p++) {
      uint64_t n = 1;
      if (depth > 1) {
        DoMove(pos, p->move, 0);
        n = Perft(pos, int(depth) - 1, 1);
        UndoMove(pos, p->move, 0);
      }
      char coord[8];
      std::printf("%s: %llu\n", DivideText(pos, coord, p->move),
                  static_cast<unsigned long long>(n));
      total += n;
    }
  }
  std::printf("%llu\n", static_cast<unsigned long long>(total));
  return 0;
}
