// Console texts in English, Spanish and German: piece letters, messages,
// help, the Press-Enter prompt and the language menu. Bytes are code page
// 437 (with 0xDF and 0xF1 where noted).
#include <iterator>

#include "position/position.h"
#include "shell/shell.h"

int language = 0;
char piece_letters[9] = " PKN BRQ";
char piece_letters_lower[9] = " pkn brq";

const char language_menu[] =
    "       1. English\n"
    "       2. Espa\xF1" "ol\n"
    "       3. Deutsch\n";

namespace {

const char *const LETTERS[3] = {" PKN BRQ", " PRC ATD", " BKS LTD"};

const char *const PRESS_ENTER[3] = {
    "Press \"Enter\": ",
    "Oprime \"Enter\": ",
    "Dr\x81" "cken Sie \"Enter\": ",
};

const char *const HELP[3] = {
    "Enter moves in algebraic notation, ie e4, Nf3, O-O\n"
    "Karvo understands the following commands:\n"
    "\n"
    "end         Quit\n"
    "help        Display help\n"
    "new         New game\n"
    "force       Computer stops moving until given \"go\"\n"
    "go          Change colors/Make the computer move\n"
    "post        Show thinking lines\n"
    "nopost      Hide thinking lines\n"
    "sec ##      Thinking time, ## = seconds per move\n"
    "style N|A|C Play style, Normal, Agressive, Conservative\n"
    "take        Take back last move\n"
    "bench       Show nodes per second\n"
    "\n",

    "Entra las jugadas en notaci\xA2" "n algebraica pej e4, Cf3, O-O\n"
    "Karvo entiende los mandos siguientes:\n"
    "\n"
    "end         Terminar\n"
    "help        Para mostrar ayuda\n"
    "new         Juego nuevo\n"
    "force       La computadora no se mueve hasta que le des \"go\"\n"
    "go          Cambio de colores/Haz que la computadora se mueva\n"
    "post        Muestra l\xA1" "neas de pensar\n"
    "nopost      No muestres l\xA1" "neas de pensar\n"
    "sec ##      Tiempo de pensar, ## = segundos por jugada\n"
    "style N|A|C Estilo de jugar, Normal, Agresivo, Conservador\n"
    "take        Para retirar la ultima jugada\n"
    "bench       Muestra nodos por segundo\n"
    "\n",

    "Geben Sie Z\x81" "ge in algebraischer Notation ein, also etwa e4, Sf3, O-O\n"
    "Karvo versteht die folgenden Befehle:\n"
    "\n"
    "end         Programm beenden\n"
    "help        Hilfe anzeigen\n"
    "new         Neues Spiel\n"
    "force       Computer zieht nicht, bis er \"go\" erh\x84" "lt\n"
    "go          Seiten wechseln/Computer ziehen lassen\n"
    "post        Denkausgabe ein\n"
    "nopost      Denkausgabe aus\n"
    "sec ##      Bedenkzeit, ## = Sekunden pro Zug\n"
    "style N|A|C Spielstil normal, agressiv, konservativ\n"
    "take        Letzten Zug zur\x81" "cknehmen\n"
    "bench       Knoten pro Sekunde zeigen\n"
    "\n",
};

// Indexed by the message numbers of position.h.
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
};
static_assert(std::size(MESSAGES) == MSG_COUNT);

}  // namespace

void SetLanguage(int n) {
  if (n >= 1 && n <= 3) language = n - 1;
  const char *letters = LETTERS[language];
  for (int i = 0; i < 9; i++) {
    char c = letters[i];
    piece_letters[i] = c;
    piece_letters_lower[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
}

const char *HelpText() { return HELP[language]; }

const char *PressEnterText() { return PRESS_ENTER[language]; }

const char *MessageText(int n) {
  if (n < 0 || n >= MSG_COUNT) return "???";
  return MESSAGES[n][language];
}
