// Languages, piece letters, messages, help texts and the board diagram.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/texts.h"
#include "position/game.h"
#include "shell/texts.h"
#include "shell_fixture.h"

namespace {

class ShellTexts : public SessionTest {};

TEST_F(ShellTexts, LanguageSetsPieceLetters) {
  struct {
    int n;
    const char *upper, *lower;
  } cases[] = {{1, " PKN BRQ", " pkn brq"},
               {2, " PRC ATD", " prc atd"},
               {3, " BKS LTD", " bks ltd"}};
  for (const auto &c : cases) {
    SetLanguage(c.n);
    EXPECT_EQ(texts.language, c.n - 1);
    EXPECT_STREQ(texts.piece_letters, c.upper);
    EXPECT_STREQ(texts.piece_letters_lower, c.lower);
  }
}

TEST_F(ShellTexts, OutOfRangeLanguageKeepsCurrent) {
  SetLanguage(3);
  for (int n : {0, 4, -1, 99}) {
    SetLanguage(n);
    EXPECT_EQ(texts.language, 2);
    EXPECT_STREQ(texts.piece_letters, " BKS LTD");
    EXPECT_STREQ(texts.piece_letters_lower, " bks ltd");
  }
}

struct MessageCase {
  int language;  // SetLanguage argument
  int n;
  const char *text;
};

TEST_F(ShellTexts, MessagesByLanguageByteForByte) {
  const MessageCase cases[] = {
      {1, 0, "Game over"},
      {1, 1, "1-0 {Checkmate}"},
      {1, 2, "0-1 {Checkmate}"},
      {1, 4, "0-1 {White resigns}"},
      {1, 8, "1/2-1/2 {Insufficient force}"},
      {1, 10, "Invalid - redo: "},
      {1, 12, "Illegal move - redo: "},
      {1, 13, "Thinking ... "},
      {1, 26, "Invalid enpassant square"},
      {2, 0, "Se acab\xA2"},
      {2, 3, "1-0 {Los negros se rinden}"},
      {2, 20, "Peones m s promociones 8 como m ximo"},
      {2, 26, "Casilla enpassant invalida"},
      {3, 4, "0-1 {Wei\xDF" " gibt auf}"},
      {3, 7, "1/2-1/2 {50-Z\x81" "ge-Regel}"},
      {3, 10, "Ung\x81" "ltig - wiederholen: "},
      {3, 19, "Nur ein K\x94" "nig auf jeder Seite"},
      {3, 21, "FEN unvollst\x84" "ndig"},
      {1, 27, "Castling right only in Chess960"},
      {2, 27, "Derecho de enroque solo en Chess960"},
      {3, 27, "Rochaderecht nur in Chess960"},
      {1, 28, "???"},
      {1, -1, "???"},
      {3, 28, "???"},
  };
  for (const MessageCase &c : cases) {
    SetLanguage(c.language);
    EXPECT_STREQ(MessageText(c.n), c.text) << c.language << " " << c.n;
  }
}

TEST_F(ShellTexts, EveryMessageExistsInEveryLanguage) {
  for (int lang = 1; lang <= 3; lang++) {
    SetLanguage(lang);
    for (int n = 0; n < MSG_COUNT; n++) {
      EXPECT_STRNE(MessageText(n), "???");
      EXPECT_GT(strlen(MessageText(n)), 2u);
    }
  }
}

TEST_F(ShellTexts, HelpAndPressEnterTexts) {
  struct {
    int n;
    size_t help_length;
    const char *press_enter;
  } cases[] = {{1, 493, "Press \"Enter\": "},
               {2, 569, "Oprime \"Enter\": "},
               {3, 522, "Dr\x81" "cken Sie \"Enter\": "}};
  for (const auto &c : cases) {
    SetLanguage(c.n);
    std::string help = HelpText();
    EXPECT_EQ(help.size(), c.help_length);
    EXPECT_EQ(help.find('%'), std::string::npos);
    EXPECT_EQ(help.substr(help.size() - 2), "\n\n");
    // Fourteen lines, the third one empty.
    int lines = 0;
    for (char ch : help.substr(0, help.size() - 2)) lines += ch == '\n';
    EXPECT_EQ(lines, 13);
    size_t second = help.find('\n') + 1;
    EXPECT_EQ(help[help.find('\n', second) + 1], '\n');
    EXPECT_STREQ(PressEnterText(), c.press_enter);
  }
}

// Places men on an empty board for the diagram.
void SetMen(Position &pos, std::initializer_list<std::pair<int, int>> men) {
  for (int &sq : pos.board) sq = 0;
  for (auto [sq, code] : men) pos.board[sq] = code;
}

std::string Diagram(Session &session) {
  testing::internal::CaptureStdout();
  ShowBoard(session);
  return testing::internal::GetCapturedStdout();
}

const char BORDER[] = "  +---+---+---+---+---+---+---+---+\n";

TEST_F(ShellTexts, BoardWithWhiteAtTheBottom) {
  SetMen(pos, {{G1, WN}, {E1, WK}, {E8, BK}, {D7, BP}});
  game.computer_side = BLACK;
  std::string expected = std::string("\n") + BORDER;
  for (int rank = 8; rank >= 1; rank--) {
    std::string row = std::to_string(rank) + " |";
    for (int file = 0; file < 8; file++) {
      int sq = (rank - 1) * 8 + file;
      const char *piece = sq == G1 ? " N " : sq == E1 ? " K " : sq == E8 ? " k "
                        : sq == D7 ? " p " : "   ";
      row += std::string(piece) + "|";
    }
    expected += row + "\n" + BORDER;
  }
  expected += "    a   b   c   d   e   f   g   h\n";
  EXPECT_EQ(Diagram(session), expected);
}

TEST_F(ShellTexts, BoardWithBlackAtTheBottomInGerman) {
  SetLanguage(3);
  SetMen(pos, {{G1, WN}, {H1, WR}, {A8, BQ}});
  game.computer_side = WHITE;
  std::string out = Diagram(session);
  // Rank 1 on top, files from h to a.
  size_t top = out.find('\n', 1) + 1;
  EXPECT_EQ(out.substr(top, 36), "1 | T | S |   |   |   |   |   |   |\n");
  EXPECT_NE(out.find("8 |   |   |   |   |   |   |   | d |\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 34), "    h   g   f   e   d   c   b   a\n");
}

}  // namespace
