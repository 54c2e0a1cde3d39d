// The current language, its piece letters and the numbered messages.
#pragma once

extern int language;  // 0 English, 1 Spanish, 2 German
// Piece letters by kind (1 pawn ... 7 queen) in the current language.
extern char piece_letters[9];
extern char piece_letters_lower[9];

// n 1..3 selects English, Spanish or German; any other value keeps the
// language and refreshes the letters.
void SetLanguage(int n);
// Message n in the current language; "???" outside the table.
const char *MessageText(int n);
