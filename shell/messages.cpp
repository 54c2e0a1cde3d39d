// Console texts in English, Spanish and German: help, the Press-Enter
// prompt and the language menu. Bytes are code page 437 (with 0xF1 where
// noted).
#include "shell/texts.h"

#include "base/io.h"
#include "base/texts.h"

// Supplies the fixed texts a person reads in the console, each in three languages. Three accessors
// pick the wording by texts.language at the moment of the call, so a change of language shows from
// the next call on. The main help and the prompt are returned as constant strings, while the
// additional help is built afresh each time because it also depends on io.xboard_mode. The index
// is used unchecked and must be 0, 1 or 2. This menu itself doesn't depend on the language; its
// byte 0xF1 is the n with tilde in Latin-1, a letter that code page 437 has at 0xA4.
const char language_menu[] =
    "       1. English\n"
    "       2. Espa\xF1" "ol\n"
    "       3. Deutsch\n";

namespace {

// Indexed by texts.language: 0 English, 1 Spanish, 2 German, the order used by the other language
// arrays here too. The strings end in a blank and no line feed, so the cursor stays behind the
// colon. The German literal is split after \x81 because a hex escape takes in every hex digit that
// follows: unsplit, the "c" of "cken" would become part of the escape.
const char *const PRESS_ENTER[3] = {
    "Press \"Enter\": ",
    "Oprime \"Enter\": ",
    "Dr\x81" "cken Sie \"Enter\": ",
};

// One string per language, joined by the compiler from adjacent literals; only the commas after
// the closing "\n" lines separate the languages. Without one of them two languages would merge
// into one entry and the last pointer would be null. Command names stay untranslated because they
// are what the user types; descriptions start at column 12 ("end" plus nine blanks). Split
// literals such as "\x84" "lt" keep the escape apart from the text after it, which is essential
// when the next letter is a to f.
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

// Tells in which mode a help line is shown. MoreHelpText tests for BOTH and XBOARD_ONLY by name
// and treats any other value as console only, so a further enumerator needs a change in that
// condition as well.
enum HelpFor { BOTH, CONSOLE_ONLY, XBOARD_ONLY };

// A command whose meaning differs by mode gets two entries, as "exit" does: one CONSOLE_ONLY and
// one XBOARD_ONLY, of which exactly one passes the filter in MoreHelpText.
struct HelpLine {
  // In the order of texts.language, without a line feed, since MoreHelpText appends it. All three
  // must be given: a left-out one would be a null pointer, from which no std::string may be built.
  const char *text[3];
  // The default lets an entry of MORE_HELP give its texts alone; it then appears in both modes.
  HelpFor where = BOTH;
};

// The other commands a person can give, after the help text's own lines.
// One line of the table is one line of text in each language.
// clang-format off
const HelpLine MORE_HELP[] = {
    {{"style T     Play style Tuned, weights fitted to game results",
      "style T     Estilo de jugar afinado (Tuned), pesos ajustados a partidas",
      "style T     Spielstil abgestimmt (Tuned), Gewichte nach Partieergebnissen"}},
    {{"search M|C  Search Modern, or Classic as at start",
      "search M|C  B\xA3" "squeda moderna, o cl\xA0" "sica como al empezar",
      "search M|C  Suche modern, oder klassisch wie zu Beginn"}},
    {{"eval N|C    Evaluation by the Network, or Classic as at start",
      "eval N|C    Evaluaci\xA2n por la red (Network), o cl\xA0" "sica como al empezar",
      "eval N|C    Bewertung durch das Netz (Network), oder klassisch wie zu Beginn"}},
    {{"evalfile F  Network file F (<embedded>: the network built in)",
      "evalfile F  Archivo de red F (<embedded>: la red incorporada)",
      "evalfile F  Netzdatei F (<embedded>: das eingebaute Netz)"}},
    {{"elo N       Play at about N Elo, 500 to 2500 (2500: full strength)",
      "elo N       Jugar a unos N Elo, 500 a 2500 (2500: toda la fuerza)",
      "elo N       Mit etwa N Elo spielen, 500 bis 2500 (2500: volle St\x84" "rke)"}},
    {{"skill N     Skill level N, 0 to 20 (20: full strength)",
      "skill N     Nivel de juego N, 0 a 20 (20: toda la fuerza)",
      "skill N     Spielst\x84" "rke N, 0 bis 20 (20: volle St\x84" "rke)"}},
    {{"st ##       Thinking time, exactly ## seconds per move",
      "st ##       Tiempo de pensar, exactamente ## segundos por jugada",
      "st ##       Bedenkzeit, genau ## Sekunden pro Zug"}},
    {{"sd ##       Search depth, at most ## plies",
      "sd ##       Profundidad de b\xA3" "squeda, ## medias jugadas como m\xA0" "ximo",
      "sd ##       Suchtiefe, h\x94" "chstens ## Halbz\x81" "ge"}},
    {{"level M B I Clock: M moves in B minutes, I seconds added per move",
      "level M B I Reloj: M jugadas en B minutos, I segundos m\xA0" "s por jugada",
      "level M B I Uhr: M Z\x81" "ge in B Minuten, I Sekunden Zuschlag pro Zug"}},
    {{"setboard F  Set up the position given as FEN F",
      "setboard F  Coloca la posici\xA2" "n dada en FEN F",
      "setboard F  Stellung aus der FEN F aufbauen"}},
    {{"undo        Take back one half-move",
      "undo        Retira la \xA3" "ltima media jugada",
      "undo        Letzten Halbzug zur\x81" "cknehmen"}},
    {{"remove      Take back last move, as take",
      "remove      Retira la \xA3" "ltima jugada, como take",
      "remove      Letzten Zug zur\x81" "cknehmen, wie take"}},
    {{"quit        Quit, as end",
      "quit        Terminar, como end",
      "quit        Programm beenden, wie end"}},
    {{"analyze     Analyse the position until \"exit\"",
      "analyze     Analiza la posici\xA2" "n hasta \"exit\"",
      "analyze     Stellung analysieren bis \"exit\""}},
    {{"exit        Leave analysis; outside it the computer moves now",
      "exit        Sale del an\xA0" "lisis; fuera de \x82" "l la computadora juega ya",
      "exit        Analyse verlassen; sonst zieht der Computer sofort"},
     CONSOLE_ONLY},
    {{"exit        Leave analysis without a move",
      "exit        Sale del an\xA0" "lisis sin jugar",
      "exit        Analyse ohne Zug verlassen"},
     XBOARD_ONLY},
    {{"exclude M   Leave move M out of the analysis (\"all\": every move)",
      "exclude M   Deja la jugada M fuera del an\xA0" "lisis (\"all\": todas)",
      "exclude M   Zug M aus der Analyse nehmen (\"all\": alle Z\x81" "ge)"}},
    {{"include M   Analyse move M again (\"all\": every move)",
      "include M   Vuelve a analizar la jugada M (\"all\": todas)",
      "include M   Zug M wieder analysieren (\"all\": alle Z\x81" "ge)"}},
    {{"multipv N   Show the best N lines, N from 1 to 64",
      "multipv N   Muestra las N mejores l\xA1" "neas, N de 1 a 64",
      "multipv N   Die besten N Varianten zeigen, N von 1 bis 64"}},
    {{".           In analysis: show the state of the search",
      ".           En el an\xA0" "lisis: muestra el estado de la b\xA3" "squeda",
      ".           In der Analyse: Stand der Suche zeigen"}},
    {{"?           While the computer thinks: move now",
      "?           Mientras la computadora piensa: que juegue ya",
      "?           W\x84" "hrend der Computer rechnet: sofort ziehen"}},
    {{"hint        Show the move the computer expects from you",
      "hint        Muestra la jugada que la computadora espera de ti",
      "hint        Den Zug zeigen, den der Computer von Ihnen erwartet"}},
    {{"bk          Show the book moves of the position",
      "bk          Muestra las jugadas del libro para la posici\xA2" "n",
      "bk          Buchz\x81" "ge der Stellung zeigen"}},
    {{"playother   Computer plays the side not to move",
      "playother   La computadora juega con el bando que no tiene el turno",
      "playother   Computer \x81" "bernimmt die Seite, die nicht am Zug ist"}},
    {{"chess960 N  Chess960 from start position N (0-959), random without N",
      "chess960 N  Chess960 desde la posici\xA2" "n inicial N (0-959), sin N al azar",
      "chess960 N  Chess960 aus Startstellung N (0-959), ohne N zuf\x84" "llig"}},
    {{"memory N    Hash table of at most N megabytes",
      "memory N    Tabla hash de N megabytes como m\xA0" "ximo",
      "memory N    Hashtabelle von h\x94" "chstens N Megabyte"}},
    {{"cores N     Search with N threads",
      "cores N     Busca con N hilos",
      "cores N     Mit N Threads rechnen"}},
    {{"egtpath     syzygy DIR: folders of the Syzygy tablebases, separated by \":\"",
      "egtpath     syzygy DIR: carpetas de las tablas Syzygy, separadas por \":\"",
      "egtpath     syzygy DIR: Ordner der Syzygy-Tabellen, getrennt durch \":\""}},
    {{"option      NAME=VALUE: set an engine option (Style, OwnBook, MultiPV ...)",
      "option      NOMBRE=VALOR: cambia una opci\xA2" "n del motor (Style, OwnBook, MultiPV ...)",
      "option      NAME=WERT: Engine-Option setzen (Style, OwnBook, MultiPV ...)"}},
};

// The words only an interface sends, on one line after a label.
const char PROTOCOL_WORDS[] =
    "accepted black computer draw easy hard ics name novar otim ping "
    "protover random rating rejected result time unmove usermove var variant "
    "white xboard";
// Each label is padded to 12 characters, so that the words after it line up with the description
// column of the help lines: "Protocol:" has 9 and takes 3 blanks, "Protocolo:" has 10 and takes 2.
const char *const PROTOCOL_LABEL[3] = {
    "Protocol:   ", "Protocolo:  ", "Protokoll:  "};
// The leading blank separates the remark from the last protocol word, as PROTOCOL_WORDS ends
// without one.
const char *const PROTOCOL_REMARK[3] = {
    " (for interfaces)",
    " (para interfaces gr\xA0" "ficas)",
    " (f\x81" "r grafische Oberfl\x84" "chen)"};
// clang-format on

}  // namespace

// The pointer refers to a string literal: it stays valid for the whole run and is not to be freed.
const char *HelpText() { return HELP[texts.language]; }

// Goes through MORE_HELP in table order, keeps the lines meant for the current mode, and closes
// with the protocol words. Every line, the last included, ends in a line feed.
std::string MoreHelpText() {
  std::string lines;
  // The comparison of two truth values keeps a line when both agree. In the console (mode 0) a
  // CONSOLE_ONLY line gives false == false and stays, an XBOARD_ONLY line gives true == false and
  // drops out; in protocol mode it is the other way round. The conversion to bool makes any
  // nonzero mode count as true.
  for (const HelpLine &line : MORE_HELP)
    if (line.where == BOTH ||
        (line.where == XBOARD_ONLY) == bool(io.xboard_mode))
      lines += std::string(line.text[texts.language]) + "\n";
  // Added in both modes. The label is turned into a std::string first because two character
  // pointers can't be joined with +; from there on each + appends to a string.
  lines += std::string(PROTOCOL_LABEL[texts.language]) + PROTOCOL_WORDS +
           PROTOCOL_REMARK[texts.language] + "\n";
  return lines;
}

// Returns the prompt only; printing it and waiting for the key are left to the caller.
const char *PressEnterText() { return PRESS_ENTER[texts.language]; }
