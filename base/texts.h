// The current language, its piece letters and the numbered messages.
#pragma once

struct LanguageTexts {
  int language = 0;  // 0 English, 1 Spanish, 2 German
  // Piece letters by kind (1 pawn ... 7 queen) in the current language.
  char piece_letters[9] = " PKN BRQ";
  char piece_letters_lower[9] = " pkn brq";
};
// The language of the texts for a person: one a process, as its console is.
extern LanguageTexts texts;

// n 1..3 selects English, Spanish or German; any other value keeps the
// language and refreshes the letters.
void SetLanguage(int n);

// Numbers of the message table: 0 "Game over", 1 to 9 the game results
// (the RESULT_* codes of position/game.h), then the console's prompts and
// the reasons SetBoard rejects a FEN.
constexpr int MSG_GAME_OVER = 0;
constexpr int MSG_INVALID = 10;
constexpr int MSG_AMBIGUOUS = 11;
constexpr int MSG_ILLEGAL = 12;
constexpr int MSG_THINKING = 13;
constexpr int MSG_SECONDS = 14;
constexpr int MSG_BOOK = 15;
constexpr int MSG_NO_HISTORY = 16;
constexpr int MSG_MATE_IN = 17;
constexpr int MSG_PAWN_ON_BACK_RANK = 18;
constexpr int MSG_KINGS = 19;
constexpr int MSG_TOO_MANY = 20;
constexpr int MSG_INCOMPLETE = 21;
constexpr int MSG_RANK_FILE = 22;
constexpr int MSG_PIECE = 23;
constexpr int MSG_COLOR = 24;
constexpr int MSG_IN_CHECK = 25;
constexpr int MSG_EP = 26;
constexpr int MSG_CHESS960_CASTLING = 27;
constexpr int MSG_COUNT = 28;

// Message n in the current language; "???" outside the table.
const char *MessageText(int n);
