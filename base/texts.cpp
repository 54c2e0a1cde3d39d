// The language and the texts every layer may show: piece letters and the
// numbered messages (results, move errors, FEN rejections) in English,
// Spanish and German. Bytes are code page 437 (with 0xDF where noted).
#include <iterator>

#include "base/texts.h"

LanguageTexts texts;

namespace {

const char *const LETTERS[3] = {" PKN BRQ", " PRC ATD", " BKS LTD"};

const char *const MESSAGES[][3] = {
    {"Game over", "Se acab\xA2", "Partie zu Ende"},
    {"1-0 {Checkmate}", "1-0 {Jaque mate}", "1-0 {Matt}"},
    {"0-1 {Checkmate}", "0-1 {Jaque mate}", "0-1 {Matt}"},
    {"1-0 {Black resigns}", "1-0 {Los negros se rinden}",
     "1-0 {Schwarz gibt auf}"},
    {"0-1 {White resigns}", "0-1 {Los blancos se rinden}",
     "0-1 {Wei\xDF" " gibt auf}"},
    {"1/2-1/2 {Stalemate}", "1/2-1/2 {Ahogado}", "1/2-1/2 {Patt}"},
    {"1/2-1/2 {3 repetitions}", "1/2-1/2 {3 repeticiones}",
     "1/2-1/2 {Dreifache Zugwiederholung}"},
    {"1/2-1/2 {50 move rule}", "1/2-1/2 {regla de 50 movimientos}",
     "1/2-1/2 {50-Z\x81" "ge-Regel}"},
    {"1/2-1/2 {Insufficient force}", "1/2-1/2 {Material insuficiente}",
     "1/2-1/2 {Ungen\x81" "gendes Material}"},
    {"1/2-1/2 {Draw agreed}", "1/2-1/2 {Tablas por acuerdo}",
     "1/2-1/2 {Remis vereinbart}"},
    {"Invalid - redo: ", "Invalido - vuelve hacerlo: ",
     "Ung\x81" "ltig - wiederholen: "},
    {"Ambiguous - redo: ", "Ambiguo - vuelve hacerlo: ",
     "Mehrdeutig - wiederholen: "},
    {"Illegal move - redo: ", "Jugada ilegal - vuelve hacerlo: ",
     "Illegaler Zug - wiederholen: "},
    {"Thinking ... ", "Pensando ... ", "Denke ... "},
    {"sec", "seg", "sek"},
    {"0 0 0 0 (Book)", "0 0 0 0 (Libro)", "0 0 0 0 (Buch)"},
    {"Insufficient history", "Historia insuficiente",
     "Ungen\x81" "gende Partiedaten"},
    {"Mate in", "Jaque mate en", "Matt in"},
    {"No pawns allowed on 1st rank", "Peones no permitido en primera fila",
     "Keine Bauern auf der Grundreihe erlaubt"},
    {"Each side must have exactly one king", "Un solo Rey",
     "Nur ein K\x94" "nig auf jeder Seite"},
    {"Maximum 8 pawns plus promoted pieces",
     "Peones m s promociones 8 como m ximo",
     "H\x94" "chstens acht Bauern inkl. Umwandlungen"},
    {"Incomplete FEN", "FEN incompleta", "FEN unvollst\x84" "ndig"},
    {"Bad rank/file", "Fila/columna invalida",
     "Ung\x81" "ltige Reihe/Linie"},
    {"Unrecognized piece", "Ficha desconocido", "Figur nicht erkannt"},
    {"Bad active color", "Color invalido", "Falsche Seite am Zug"},
    {"Color not moving is in check", "Jaque al Rey sin turno",
     "Seite nicht am Zug steht im Schach"},
    {"Invalid enpassant square", "Casilla enpassant invalida",
     "Ung\x81" "ltiges en-passant-Feld"},
    {"Castling right only in Chess960", "Derecho de enroque solo en Chess960",
     "Rochaderecht nur in Chess960"},
};
static_assert(std::size(MESSAGES) == MSG_COUNT);

}  // namespace

void SetLanguage(int n) {
  if (n >= 1 && n <= 3) texts.language = n - 1;
  const char *letters = LETTERS[texts.language];
  for (int i = 0; i < 9; i++) {
    char c = letters[i];
    texts.piece_letters[i] = c;
    texts.piece_letters_lower[i] =
        (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
}

const char *MessageText(int n) {
  if (n < 0 || n >= MSG_COUNT) return "???";
  return MESSAGES[n][texts.language];
}
