// Console texts in English, Spanish and German: help, the Press-Enter
// prompt and the language menu. Bytes are code page 437 (with 0xF1 where
// noted).
#include "shell/texts.h"

#include "base/texts.h"

const char language_menu[] =
    "       1. English\n"
    "       2. Espa\xF1" "ol\n"
    "       3. Deutsch\n";

namespace {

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

}  // namespace

const char *HelpText() { return HELP[texts.language]; }

const char *PressEnterText() { return PRESS_ENTER[texts.language]; }
