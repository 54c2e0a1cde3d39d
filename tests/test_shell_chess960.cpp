// Chess960: the numbered start positions, castling move texts in each
// mode, and the three front ends playing it.
#include <set>
#include <string>

#include "position/check.h"
#include "test_notation_fixture.h"
#include "transcript.h"

using namespace notation_test;

namespace {

// White to move; castling (the king stays on g1, the rook goes to f1) is
// the only mate.
const char *CASTLING_MATES = "4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1";

class ShellChess960 : public EngineTest {};

TEST_F(ShellChess960, StartPositionsByNumber) {
  EXPECT_EQ(Chess960Fen(518), START_FEN);
  EXPECT_EQ(Chess960Fen(0),
            "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1");
  EXPECT_EQ(Chess960Fen(959),
            "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1");
  EXPECT_EQ(Chess960Fen(108),
            "qbnrnkbr/pppppppp/8/8/8/8/PPPPPPPP/QBNRNKBR w KQkq - 0 1");
  // All 960 differ, with the bishops on both colours and the king between
  // the rooks, and each gets all four rights.
  std::set<std::string> seen;
  for (int n = 0; n < 960; n++) {
    const std::string fen = Chess960Fen(n);
    const std::string rank = fen.substr(fen.rfind('/') + 1, 8);
    seen.insert(rank);
    const size_t b1 = rank.find('B'), b2 = rank.rfind('B');
    EXPECT_NE(b1 % 2, b2 % 2) << n;
    EXPECT_LT(rank.find('R'), rank.find('K')) << n;
    EXPECT_GT(rank.rfind('R'), rank.find('K')) << n;
    LoadFen(game, fen.c_str());
    EXPECT_EQ(pos.castle[0], 15) << fen;
  }
  EXPECT_EQ(seen.size(), 960u);
}

// King f1, rook h1: castling puts the king on g1, where a plain king move
// also goes.
TEST_F(ShellChess960, CastlingTextsInEachMode) {
  LoadFen(game, "r3k3/8/8/8/8/8/8/5K1R w Ha - 0 1");
  const int castle =
      ParseMove(pos, "O-O", game.root_moves, game.root_moves + game.root_count);
  ASSERT_GT(castle, 0);
  ASSERT_EQ(Kind(castle), KIND_OO);
  EXPECT_EQ(std::string(MoveToCoord(pos, castle)), "f1g1");
  EXPECT_EQ(std::string(MoveToXboard(pos, castle)), "f1g1");
  EXPECT_EQ(std::string(MoveToSan(castle, &game)), "O-O");

  pos.chess960 = true;
  EXPECT_EQ(std::string(MoveToCoord(pos, castle)), "f1h1");
  EXPECT_EQ(std::string(MoveToXboard(pos, castle)), "O-O");
  EXPECT_EQ(std::string(MoveToSan(castle, &game)), "O-O");
  s_move *first = game.root_moves, *end = game.root_moves + game.root_count;
  EXPECT_EQ(ParseMove(pos, "f1h1", first, end), castle);
  EXPECT_EQ(ParseMove(pos, "O-O", first, end), castle);
  EXPECT_EQ(ParseMove(pos, "0-0", first, end), castle);
  // The king's step to g1 is a plain move, and so is Kg1.
  const int step = ParseMove(pos, "f1g1", first, end);
  ASSERT_GT(step, 0);
  EXPECT_EQ(Kind(step), KIND_NORMAL);
  EXPECT_EQ(ParseMove(pos, "Kg1", first, end), step);

  // Black's long castling: the king e8 to c8, the rook a8 to d8.
  ASSERT_EQ(MakeMove(game, step), 0);
  first = game.root_moves;
  end = game.root_moves + game.root_count;
  const int black = ParseMove(pos, "e8a8", first, end);
  ASSERT_GT(black, 0);
  EXPECT_EQ(Kind(black), KIND_OOO);
  EXPECT_EQ(ParseMove(pos, "O-O-O", first, end), black);
  EXPECT_EQ(std::string(MoveToXboard(pos, black)), "O-O-O");
  EXPECT_EQ(ParseMove(pos, "e8g8", first, end), -2);  // no short right
  ASSERT_EQ(MakeMove(game, black), 0);
  EXPECT_EQ(pos.board[C8], BK);
  EXPECT_EQ(pos.board[D8], BR);
  EXPECT_EQ(CheckPosition(pos, 0), "");
}

TEST(ShellChess960Uci, CastlingAsKingTakesRook) {
  Transcript t = RunKarvo(
      std::string("uci\nsetoption name UCI_Chess960 value true\n") +
      "position fen " + CASTLING_MATES + "\ngo depth 3\n" +
      // The standard start too writes castling so.
      "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1 f8c5\n"
      "go depth 1\nquit\n");
  EXPECT_EQ(t.status, 0);
  const std::string out = OutputAfter(t, "uciok\n");
  EXPECT_NE(out.find("score mate 1 "), std::string::npos) << out;
  EXPECT_NE(out.find("bestmove g1h1\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("info string"), std::string::npos) << out;
  EXPECT_NE(out.find("bestmove", out.find("bestmove g1h1") + 1),
            std::string::npos)
      << out;
}

// The book answers at once without an info line; in Chess960 the engine
// searches.
TEST(ShellChess960Uci, NoBook) {
  for (bool chess960 : {false, true}) {
    Transcript t = RunKarvo(
        std::string("uci\nsetoption name OwnBook value true\n") +
        "setoption name UCI_Chess960 value " + (chess960 ? "true" : "false") +
        "\nposition startpos\ngo movetime 50\nquit\n");
    const std::string out = OutputAfter(t, "uciok\n");
    EXPECT_EQ(out.find("info depth") != std::string::npos, chess960) << out;
    EXPECT_NE(out.find("bestmove "), std::string::npos) << out;
  }
}

TEST(ShellChess960Xboard, VariantFischerandomUntilNew) {
  Transcript t =
      RunKarvo(std::string("xboard\nprotover 2\nnew\nvariant fischerandom\n") +
               "setboard " + CASTLING_MATES + "\nsd 3\ngo\n" +
               // Standard chess again: that castling right is refused.
               "new\nsetboard " + CASTLING_MATES + "\nquit\n");
  EXPECT_EQ(t.status, 0);
  const std::string out = ProtocolReplies(t);
  const size_t first = out.find("move O-O\n1-0 {Checkmate}\n");
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_NE(
      out.find("Error (Castling right only in Chess960): setboard\n", first),
      std::string::npos)
      << out;
}

// Outside Chess960 a castling right needs the king on e1 or e8 and the rook
// in its corner, whatever letters name it; otherwise b1c1 below would be
// both a king step and castling.
TEST(ShellChess960Uci, CastlingRightsOfChess960NeedUciChess960) {
  const std::string rook_corners = "rk4r1/8/8/8/8/8/8/RK4R1 w ";
  struct Case {
    bool chess960;
    std::string fen, moves;
    bool refused;
  };
  const Case cases[] = {
      {false, rook_corners + "AGag - 0 1", " moves b1c1 b8c8 a1a8", true},
      {false, rook_corners + "KQkq - 0 1", "", true},
      {false, "4k3/8/8/8/8/8/8/4K1R1 w G - 0 1", "", true},
      // The standard men, in either form of the field.
      {false, "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", " moves e1g1 e8c8",
       false},
      {false, "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", " moves e1g1 e8c8", false},
      // Only letters whose men are in place count.
      {false, "4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", " moves e1c1", false},
      // In Chess960 b1c1 is the king's step and the rook stays on a1.
      {true, rook_corners + "AGag - 0 1", " moves b1c1 b8c8 a1a8", false},
      {true, rook_corners + "AGag - 0 1", " moves b1a1", false},
  };
  for (const Case &c : cases) {
    const std::string position = "position fen " + c.fen + c.moves;
    Transcript t =
        RunKarvo(std::string("uci\nsetoption name UCI_Chess960 value ") +
                 (c.chess960 ? "true" : "false") + "\n" + position +
                 "\ngo depth 1\nquit\n");
    const std::string out = OutputAfter(t, "uciok\n");
    std::string info;
    for (size_t at = out.find("info string"); at != std::string::npos;
         at = out.find("info string", at + 1))
      info += out.substr(at, out.find('\n', at) + 1 - at);
    EXPECT_EQ(info, c.refused ? "info string rejected FEN \"" + c.fen +
                                    "\": Castling right only in Chess960\n"
                              : "")
        << position;
    EXPECT_NE(out.find("bestmove "), std::string::npos) << out;
  }
}

// position ... moves and go searchmoves take the same texts for a move.
TEST(ShellChess960Uci, PositionMovesAndSearchmovesReadAlike) {
  const std::string castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const std::string promotes = "4k3/P7/8/8/8/8/8/4K3 w - - 0 1";
  struct Case {
    bool chess960;
    std::string fen, move;
    bool legal;
  };
  const Case cases[] = {
      {false, castles, "e1g1", true},    {false, castles, "e1h1", false},
      {false, castles, "e1c1", true},    {false, castles, "e1a1", false},
      {true, castles, "e1h1", true},     {true, castles, "e1g1", false},
      {true, castles, "e1a1", true},     {true, castles, "e1f1", true},
      {false, castles, "E1G1", false},   {false, castles, "O-O", false},
      {false, promotes, "a7a8q", true},  {false, promotes, "a7a8", false},
      {false, promotes, "a7a8Q", false},
  };
  for (const Case &c : cases) {
    const std::string setup =
        std::string("uci\nsetoption name UCI_Chess960 value ") +
        (c.chess960 ? "true" : "false") + "\n";
    Transcript moves = RunKarvo(setup + "position fen " + c.fen + " moves " +
                                c.move + "\nquit\n");
    Transcript search =
        RunKarvo(setup + "position fen " + c.fen + "\ngo depth 1 searchmoves " +
                 c.move + "\nquit\n");
    const std::string played = OutputAfter(moves, "uciok\n");
    const std::string searched = OutputAfter(search, "uciok\n");
    EXPECT_EQ(played.find("info string illegal move " + c.move + " (move 1)") ==
                  std::string::npos,
              c.legal)
        << c.move << (c.chess960 ? " in Chess960" : "") << "\n"
        << played;
    EXPECT_EQ(
        searched.find("bestmove " + c.move + "\n") != std::string::npos ||
            searched.find("bestmove " + c.move + " ") != std::string::npos,
        c.legal)
        << c.move << (c.chess960 ? " in Chess960" : "") << "\n"
        << searched;
  }
}

// The other front ends refuse such a field outside Chess960 in their own
// way, and take it in Chess960.
TEST(ShellChess960Xboard, SetboardOfChess960CastlingOutsideFischerandom) {
  const std::string fen = "rk4r1/8/8/8/8/8/8/RKN3R1 w AGag - 0 1";
  Transcript t = RunKarvo(PROTOCOL + "new\nforce\nsetboard " + fen +
                          "\nb1b2\nvariant fischerandom\nsetboard " + fen +
                          "\nb1b2\nquit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t),
            "Error (Castling right only in Chess960): setboard\n"
            "tellusererror Illegal position: " +
                fen +
                "\n"
                "Illegal move: b1b2\n");
  Transcript console = RunKarvo("3\n\nsetboard " + fen + "\n\nquit\n");
  EXPECT_NE(
      console.out.find("\nError (Rochaderecht nur in Chess960): setboard\n"),
      std::string::npos)
      << console.out;
}

TEST(ShellChess960Xboard, OpponentCastlesWithOO) {
  Transcript t = RunKarvo(
      std::string("xboard\nprotover 2\nnew\nvariant fischerandom\n") +
      "setboard 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R3KR1 w GBgb - 0 1\n" +
      "force\nO-O\nO-O-O\nusermove f1e1\nusermove d8e8\nquit\n");
  EXPECT_EQ(t.status, 0);
  // The white rook is on f1 after O-O, the black one on d8 after O-O-O.
  const std::string out = ProtocolReplies(t);
  EXPECT_EQ(out.find("Illegal move"), std::string::npos) << out;
}

TEST(ShellChess960Console, NumberedAndRandomStarts) {
  Transcript t = RunKarvo(
      "1\n\nchess960 0\nsetboard 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R3KR1 w "
      "GBgb - 0 1\n"
      "force\nO-O\nchess960 960\nchess960\nquit\n");
  EXPECT_EQ(t.status, 0);
  const std::string out = ConsoleReplies(t);
  EXPECT_NE(out.find("Chess960 start position 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("1 | B | B | Q | N | N | R | K | R |"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Error (start positions are 0 to 959): chess960 960\n"),
            std::string::npos)
      << out;
  // O-O of the king f1 and rook g1: they change places.
  EXPECT_NE(out.find("1 |   | R |   |   |   | R | K |   |"), std::string::npos)
      << out;
  const size_t random = out.rfind("Chess960 start position ");
  ASSERT_NE(random, std::string::npos);
  const int n = std::atoi(out.c_str() + random + 24);
  EXPECT_TRUE(n >= 0 && n <= 959) << out;
}

}  // namespace
