// The console's board diagram. White's men are shown in capitals and
// Black's in lower case, so the colours can be told apart.
#include "shell/session.h"
#include "shell/texts.h"

#include "base/io.h"
#include "base/texts.h"
#include "position/game.h"

namespace {

const char BORDER[] = "  +---+---+---+---+---+---+---+---+";

}  // namespace

void ShowBoard(Session &session) {
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  // The engine's colour is at the top.
  bool white_bottom = game.computer_side != WHITE;
  printf("\n%s\n", BORDER);
  for (int row = 0; row < 8; row++) {
    int rank = white_bottom ? 7 - row : row;
    printf("%d |", rank + 1);
    for (int col = 0; col < 8; col++) {
      int file = white_bottom ? col : 7 - col;
      int code = pos.board[rank * 8 + file];
      if (code == 0) {
        printf("   ");
      } else {
        const char *letters =
            (code & BLACK) ? texts.piece_letters_lower : texts.piece_letters;
        printf(" %c ", letters[code & 7]);
      }
      putchar('|');
    }
    printf("\n%s\n", BORDER);
  }
  puts(white_bottom ? "    a   b   c   d   e   f   g   h"
                    : "    h   g   f   e   d   c   b   a");
  fflush(stdout);
}
