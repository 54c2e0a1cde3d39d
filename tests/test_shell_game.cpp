// Playing a game through both front ends: moves, the three error answers,
// the end of a game, "new", "take", "result" and "setboard".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/transcript.h"

namespace {

// The diagram of the start position with White at the bottom.
const std::string START_BOARD =
    "\n  +---+---+---+---+---+---+---+---+\n"
    "8 | r | n | b | q | k | b | n | r |\n"
    "  +---+---+---+---+---+---+---+---+\n"
    "7 | p | p | p | p | p | p | p | p |\n"
    "  +---+---+---+---+---+---+---+---+\n"
    "6 |   |   |   |   |   |   |   |   |\n"
    "  +---+---+---+---+---+---+---+---+\n"
    "5 |   |   |   |   |   |   |   |   |\n"
    "  +---+---+---+---+---+---+---+---+\n"
    "4 |   |   |   |   |   |   |   |   |\n"
    "  +---+---+---+---+---+---+---+---+\n"
    "3 |   |   |   |   |   |   |   |   |\n"
    "  +---+---+---+---+---+---+---+---+\n"
    "2 | P | P | P | P | P | P | P | P |\n"
    "  +---+---+---+---+---+---+---+---+\n"
    "1 | R | N | B | Q | K | B | N | R |\n"
    "  +---+---+---+---+---+---+---+---+\n"
    "    a   b   c   d   e   f   g   h\n";

struct EndCase {
  const char *name;
  const char *fen;
  const char *move;    // in English letters
  const char *result;  // English result line
};

void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

const EndCase END_CASES[] = {
    {"WhiteMates", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "Ra8",
     "1-0 {Checkmate}"},
    {"BlackMates", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "Ra1",
     "0-1 {Checkmate}"},
    {"Stalemate", "k7/8/8/1Q6/8/8/8/7K w - - 0 1", "Qb6",
     "1/2-1/2 {Stalemate}"},
    {"NoMatingMaterial", "7k/8/8/8/8/2p5/8/KN6 w - - 0 1", "Nxc3",
     "1/2-1/2 {Insufficient force}"},
    {"FiftyMoves", "7k/8/8/8/8/8/8/KR6 w - - 99 80", "Rb2",
     "1/2-1/2 {50 move rule}"},
};

class ShellGameEnd : public testing::TestWithParam<EndCase> {};

// Outside force mode a game-ending move prints the result, and the next
// game starts from the start position (e2e4 is legal again, in force mode).
TEST_P(ShellGameEnd, ProtocolPrintsResultAndResets) {
  const EndCase &c = GetParam();
  Transcript t = RunKarvo(PROTOCOL + "new\nsetboard " + c.fen + "\n" + c.move +
                          "\nforce\ne2e4\ne7e5\nquit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t), std::string(c.result) + "\n");
}

TEST_P(ShellGameEnd, ConsoleShowsBoardGameOverResultAndPressEnter) {
  const EndCase &c = GetParam();
  Transcript t = RunKarvo(std::string("1\n\nsetboard ") + c.fen + "\n" +
                          c.move + "\n\nquit\n");
  EXPECT_EQ(t.status, 0);
  std::string rest = OutputAfter(t, "Press \"Enter\": ");
  std::string tail = std::string("\nGame over\n") + c.result +
                     "\nPress \"Enter\": " + START_BOARD + "\n1 ";
  ASSERT_GE(rest.size(), tail.size());
  EXPECT_EQ(rest.substr(rest.size() - tail.size()), tail) << rest;
  // The board of the final position comes before "Game over"; it has the
  // engine's side (the side not to move at set-up) on top.
  const char *labels = std::string(c.fen).find(" w ") != std::string::npos
                           ? "e   f   g   h\n"
                           : "d   c   b   a\n";
  EXPECT_NE(rest.find(labels + tail), std::string::npos) << rest;
}

INSTANTIATE_TEST_SUITE_P(Positions, ShellGameEnd, testing::ValuesIn(END_CASES));

TEST(ShellGame, ConsoleEndOfGameInGerman) {
  Transcript t = RunKarvo(
      "3\n\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nTa8\n\nquit\n");
  std::string rest = OutputAfter(t,
                                 "Dr\x81"
                                 "cken Sie \"Enter\": ");
  EXPECT_NE(rest.find("\nPartie zu Ende\n1-0 {Matt}\nDr\x81"
                      "cken Sie "
                      "\"Enter\": \n  +---"),
            std::string::npos)
      << rest;
}

// In force mode a game-ending move prints nothing and its position stays.
TEST(ShellGame, ForceModeKeepsFinishedPosition) {
  Transcript t = RunKarvo(PROTOCOL +
                          "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nRa8\n"
                          "Kh8\nquit\n");
  EXPECT_EQ(ProtocolReplies(t), "Illegal move: Kh8\n");
}

// Asked to move in a finished position, the engine reports the result
// instead of searching, and the next game starts.
TEST(ShellGame, GoWithoutLegalMoveReportsResult) {
  Transcript t = RunKarvo(PROTOCOL +
                          "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nRa8\n"
                          "go\nforce\ne2e4\nquit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t), "1-0 {Checkmate}\n");
  Transcript stalemate = RunKarvo(
      PROTOCOL + "setboard k7/8/8/1Q6/8/8/8/7K w - - 0 1\nQb6\ngo\nquit\n");
  EXPECT_EQ(stalemate.status, 0);
  EXPECT_EQ(ProtocolReplies(stalemate), "1/2-1/2 {Stalemate}\n");
}

// Kings and knights can still mate: the capture that leaves them claims
// no draw, and the engine answers with a move.
TEST(ShellGame, KnightAgainstKnightPlaysOn) {
  Transcript t =
      RunKarvo(PROTOCOL +
               "new\nsd 2\nsetboard n6k/8/8/8/8/5N2/3p4/4K3 w - - 0 1\n"
               "e1d2\nquit\n");
  EXPECT_EQ(t.status, 0);
  const std::string replies = ProtocolReplies(t);
  EXPECT_EQ(replies.find("Insufficient force"), std::string::npos) << replies;
  EXPECT_EQ(replies.rfind("move ", 0), 0u) << replies;
  EXPECT_EQ(std::count(replies.begin(), replies.end(), '\n'), 1) << replies;
}

struct ErrorCase {
  const char *input;
  const char *protocol;  // answer in protocol mode
  const char *console;   // message in the console
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.input; }

const char *const AMBIGUOUS_FEN = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";

class ShellGameInputErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ShellGameInputErrors, ProtocolAnswers) {
  const ErrorCase &c = GetParam();
  Transcript t = RunKarvo(PROTOCOL + "setboard " + AMBIGUOUS_FEN + "\n" +
                          c.input + "\nquit\n");
  EXPECT_EQ(ProtocolReplies(t), std::string(c.protocol) + c.input + "\n");
}

TEST_P(ShellGameInputErrors, ConsoleAnswersAndPromptsAgain) {
  const ErrorCase &c = GetParam();
  Transcript t = RunKarvo(std::string("1\n\nsetboard ") + AMBIGUOUS_FEN + "\n" +
                          c.input + "\nquit\n");
  std::string rest = OutputAfter(t, "Press \"Enter\": ");
  std::string tail = std::string("\n1 \n") + c.console + "\n1 ";
  ASSERT_GE(rest.size(), tail.size());
  EXPECT_EQ(rest.substr(rest.size() - tail.size()), tail);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ShellGameInputErrors,
    testing::Values(
        ErrorCase{"Ke3x", "Illegal move: ", "Illegal move - redo: "},
        ErrorCase{"e4", "Illegal move: ", "Illegal move - redo: "},
        ErrorCase{"hello", "Error (unknown command): ", "Invalid - redo: "},
        ErrorCase{"quitting", "Error (unknown command): ", "Invalid - redo: "},
        ErrorCase{"Nd2", "Error (ambiguous move): ", "Ambiguous - redo: "},
        // Castling without the right is a move all the same.
        ErrorCase{"O-O", "Illegal move: ", "Illegal move - redo: "},
        ErrorCase{"0-0-0", "Illegal move: ", "Illegal move - redo: "}));

// A castling that cannot be played is an illegal move in every spelling the
// protocol reads, in Chess960 too, and exclude names it so.
TEST(ShellGame, ProtocolCastlingWithoutTheRightIsIllegal) {
  struct Case {
    const char *script, *replies;
  };
  const Case cases[] = {
      {"new\nforce\nusermove O-O\nusermove O-O-O\n",
       "Illegal move: O-O\nIllegal move: O-O-O\n"},
      {"new\nforce\nO-O\n0-0-0\n", "Illegal move: O-O\nIllegal move: 0-0-0\n"},
      // Rook g8 guards g1; b1 to c1 is blocked by the knight.
      {"new\nvariant fischerandom\nforce\n"
       "setboard rk4r1/8/8/8/8/8/8/RKN3R1 w AGag - 0 1\n"
       "usermove O-O\nO-O-O\n",
       "Illegal move: O-O\nIllegal move: O-O-O\n"},
      {"new\nforce\nexclude O-O\ninclude O-O-O\n",
       "Error (illegal move): exclude O-O\n"
       "Error (illegal move): include O-O-O\n"},
  };
  for (const Case &c : cases) {
    Transcript t = RunKarvo(PROTOCOL + c.script + "quit\n");
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(ProtocolReplies(t), c.replies) << c.script;
  }
}

TEST(ShellGame, ProtocolForceModeUntilNew) {
  // Moves after the greeting are played silently; the position is
  // remembered (e7e5 fits only after e2e4).
  Transcript t = RunKarvo(PROTOCOL + "e2e4\ne7e5\ng1f3\nquit\n");
  EXPECT_EQ(ProtocolReplies(t), "");
}

TEST(ShellGame, SetboardRejectionGivesReasonAndKeepsTheGame) {
  const std::string bad = "4k3/8/8/8/8/8/8/4KK2 w - - 0 1";
  // e7e5 and the take-back still fit the game in progress.
  Transcript t = RunKarvo(PROTOCOL + "e2e4\nsetboard " + bad +
                          "\ne7e5\ng1f3\ntake\ng1f3\nquit\n");
  EXPECT_EQ(ProtocolReplies(t),
            "Error (Each side must have exactly one king): setboard\n"
            "tellusererror Illegal position: " +
                bad +
                "\n"
                "Illegal move: g1f3\n");
  Transcript console =
      RunKarvo("2\n\nforce\ne4\nsetboard " + bad + "\n\nquit\n");
  std::string rest = OutputAfter(console, "Oprime \"Enter\": ");
  EXPECT_NE(rest.find("\nError (Un solo Rey): setboard\nOprime \"Enter\": "
                      "\n  +---+---+---+---+---+---+---+---+\n"
                      "8 | t | c | a | d | r | a | c | t |\n"),
            std::string::npos)
      << rest;
  EXPECT_NE(rest.rfind("4 |   |   |   |   | P |   |   |   |"),
            std::string::npos)
      << rest;
  EXPECT_EQ(rest.substr(rest.size() - 9), "\n1 . . . ") << rest;
}

// A line with a NUL is refused with the usual error.
TEST(ShellGame, LineWithANulIsRefused) {
  Transcript t =
      RunKarvo(PROTOCOL + std::string("new\ngo\0 depth 3\nquit\n", 21));
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t), "Error (unknown command): go\x1a depth 3\n");
}

// A board of three ranks is no position.
TEST(ShellGame, SetboardWithThreeRanksIsRejected) {
  Transcript t =
      RunKarvo(PROTOCOL + "setboard 4k3/8/4K3 w - - 0 1\ne2e4\nquit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t),
            "Error (Bad rank/file): setboard\n"
            "tellusererror Illegal position: 4k3/8/4K3 w - - 0 1\n");
}

// pychess ends analysis with "exit" and an empty board, and shows the user
// any message that does not name that board.
TEST(ShellGame, EmptyBoardAfterAnalysisIsNamedInTheMessage) {
  Transcript t =
      RunKarvo(PROTOCOL +
               "new\nanalyze\nexit\n"
               "setboard 8/8/8/8/8/8/8/8 w - - 0 1\nforce\nsetboard "
               "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
               "usermove e2e4\nquit\n");
  EXPECT_EQ(t.status, 0);
  const std::string out = ProtocolReplies(t);
  EXPECT_NE(
      out.find("tellusererror Illegal position: 8/8/8/8/8/8/8/8 w - - 0 1\n"),
      std::string::npos)
      << out;
  EXPECT_EQ(out.find("Illegal move"), std::string::npos) << out;
}

TEST(ShellGame, TakeBackNeedsTwoHalfMoves) {
  Transcript t =
      RunKarvo(PROTOCOL + "take\ne2e4\ntake\ne7e5\ntake\ne2e4\nquit\n");
  EXPECT_EQ(ProtocolReplies(t), "Insufficient history\nInsufficient history\n");
  Transcript console = RunKarvo("1\n\nforce\ntake\nquit\n");
  std::string rest = OutputAfter(console, "Press \"Enter\": ");
  EXPECT_EQ(rest,
            START_BOARD + "\n1 " + "\n1 " + "\nInsufficient history" + "\n1 ");
}

TEST(ShellGame, ResultResetsBoardAndKeepsForceMode) {
  Transcript t = RunKarvo(PROTOCOL +
                          "e2e4\nresult 1-0 {White wins}\n"
                          "e2e4\ne7e5\nquit\n");
  EXPECT_EQ(ProtocolReplies(t), "");
}

TEST(ShellGame, ConsolePromptsShowMoveNumberAndSide) {
  Transcript t = RunKarvo("1\n\nforce\ne4\ne5\nNf3\nquit\n");
  std::string rest = OutputAfter(t, "Press \"Enter\": ");
  size_t a = rest.find("\n1 ");
  size_t b = rest.find("\n1 . . . ", a);
  size_t c = rest.find("\n2 ", b);
  size_t d = rest.find("\n2 . . . ", c);
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
  EXPECT_NE(c, std::string::npos);
  EXPECT_NE(d, std::string::npos) << rest;
  // The last board shows the knight on f3 and the pawns on e4 and e5.
  EXPECT_NE(rest.find("3 |   |   |   |   |   | N |   |   |"),
            std::string::npos);
  EXPECT_NE(rest.find("5 |   |   |   |   | p |   |   |   |"),
            std::string::npos);
}

}  // namespace
