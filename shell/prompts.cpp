// Messages and prompts printed through the output channel.
#include "shell/texts.h"

#include "base/io.h"
#include "base/texts.h"
#include "shell/input.h"
#include "shell/lifecycle.h"

void PrintMessage(int n) { PrintLine("%s", MessageText(n)); }

void WaitForEnter() {
  PrintLine("%s", PressEnterText());
  // A null line is taken as the end of input, which exits the program.
  if (!ReadLine()) ExitProgram(END_OF_INPUT_STATUS);
}

void ShowHelp() {
  std::string text = HelpText();
  // Inserts before the text's last character, which stays last; HelpText must not be empty.
  text.insert(text.size() - 1, MoreHelpText());
  PrintLine("%s", text.c_str());
  WaitForEnter();
}
