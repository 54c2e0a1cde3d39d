// Set-up helpers shared by the evaluation tests.
#pragma once

#include <cctype>
#include <string>

#include "engine_fixture.h"
#include "eval/classic/params.h"
#include "eval/eval.h"
#include "position/attacks.h"
#include "position/board.h"
#include "position/setup.h"
#include "position/types.h"

// The evaluation tests' fixture (Evaluate is the function's name): the
// engine's game and the main thread's evaluation state, with the start-up
// tables built (ResetProcessState).
class EvaluateTest : public EngineTest {
 protected:
  // Sets the game up as the engine does and prepares the evaluation for
  // the engine's colour there, in style; false when the FEN is rejected.
  bool EvalTestSet(const std::string &fen, int style = STYLE_NORMAL) {
    if (SetBoard(game, fen.c_str()) != 1) return false;
    eval_state.Prepare(EvalKind::CLASSIC, game.computer_side,
                       StyleParamSet(style));
    return true;
  }

  int FullEval() { return Evaluate(pos, eval_state, -32767, 32767, 0); }

  // The classic evaluation's part of eval_state.
  ClassicEvalState &classic = eval_state.classic;
};

// The same position with colours exchanged: ranks mirrored, men and
// castling letters change case, the other side to move.
inline std::string MirrorFen(const std::string &fen) {
  std::string fields[6];
  int n = 0;
  for (size_t i = 0; i < fen.size() && n < 6;) {
    while (i < fen.size() && fen[i] == ' ') i++;
    size_t j = fen.find(' ', i);
    if (j == std::string::npos) j = fen.size();
    if (j > i) fields[n++] = fen.substr(i, j - i);
    i = j;
  }
  std::string ranks[8];
  int r = 0;
  for (char ch : fields[0]) {
    if (ch == '/')
      r++;
    else if (r < 8)
      ranks[r] += std::isalpha(static_cast<unsigned char>(ch))
                      ? static_cast<char>(std::isupper(ch) ? std::tolower(ch)
                                                           : std::toupper(ch))
                      : ch;
  }
  std::string out;
  for (int i = 7; i >= 0; i--) out += ranks[i] + (i ? "/" : "");
  out += fields[1] == "w" ? " b" : " w";
  std::string castling = "-";
  if (fields[2] != "-" && !fields[2].empty()) {
    std::string upper, lower;
    for (char ch : fields[2]) {
      if (std::islower(static_cast<unsigned char>(ch)))
        upper += static_cast<char>(std::toupper(ch));
      else
        lower += static_cast<char>(std::tolower(ch));
    }
    castling = upper + lower;
    if (castling.empty()) castling = "-";
  }
  out += " " + castling;
  std::string e = fields[3].empty() ? "-" : fields[3];
  if (e.size() == 2) e[1] = static_cast<char>('1' + ('8' - e[1]));
  out += " " + e;
  out += " " + (fields[4].empty() ? std::string("0") : fields[4]);
  out += " " + (fields[5].empty() ? std::string("1") : fields[5]);
  return out;
}

