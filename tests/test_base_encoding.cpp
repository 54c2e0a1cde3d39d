// The console letters in UTF-8 and back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/io.h"
#include "base/texts.h"
#include "shell/input.h"
#include "shell/lifecycle.h"
#include "shell/texts.h"
#include "tests/utf8_check.h"

namespace {

std::string Written(const std::string &text, bool utf8) {
  // A failure returns a text that no case expects, so the comparison fails instead of the program
  // crashing.
  FILE *f = tmpfile();
  if (!f) return "<no tmpfile>";
  WriteText(f, text.c_str(), utf8);
  // After the write the file position equals the number of bytes written; the rewind is also what
  // allows reading after writing on the same stream.
  std::string out(size_t(ftell(f)), '\0');
  rewind(f);
  size_t got = fread(out.data(), 1, out.size(), f);
  fclose(f);
  out.resize(got);
  return out;
}

std::string FromUtf8(std::string text) {
  LettersFromUtf8(text.data());
  // The conversion works in place and can shorten the text; going through c_str() cuts the string
  // at its new NUL, as its stored size has not changed.
  return text.c_str();
}

TEST(BaseEncoding, LettersAreWrittenInUtf8) {
  // A hex escape swallows every hex digit after it, so literals are split there: "\xF1" directly
  // followed by "e" would be one escape. In the overlong case E0 and 80 pass singly, and 81 is
  // written as its letter, C3 BC.
  struct {
    const char *bytes, *utf8;
  } cases[] = {
      {"Espa\xF1"
       "ol",
       "Espa\xC3\xB1"
       "ol"},
      {"Z\x81"
       "ge",
       "Z\xC3\xBC"
       "ge"},
      {"erh\x84"
       "lt",
       "erh\xC3\xA4"
       "lt"},
      {"K\x94"
       "nig",
       "K\xC3\xB6"
       "nig"},
      {"l\xA1"
       "neas notaci\xA2"
       "n",
       "l\xC3\xAD"
       "neas notaci\xC3\xB3"
       "n"},
      {"0-1 {Wei\xDF"
       " gibt auf}",
       "0-1 {Wei\xC3\x9F"
       " gibt auf}"},
      {"an\xA0"
       "lisis, \x82"
       "l, b\xA3"
       "squeda",
       "an\xC3\xA1"
       "lisis, \xC3\xA9"
       "l, b\xC3\xBA"
       "squeda"},
      {"plain text", "plain text"},
      // UTF-8 typed by the user is kept; other bytes pass unchanged.
      {"ping \xC3\xA1 \xE2\x82\xAC", "ping \xC3\xA1 \xE2\x82\xAC"},
      {"x\xB0y\xC3", "x\xB0y\xC3"},
      {"\xE0\x80\x81", "\xE0\x80\xC3\xBC"},  // an overlong form is no UTF-8
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Written(c.bytes, true), c.utf8) << c.bytes;
    EXPECT_EQ(Written(c.bytes, false), c.bytes) << c.bytes;
  }
}

TEST(BaseEncoding, TypedLettersBecomeTheirBytes) {
  // Typed UTF-8 and the console byte itself must both end as the one byte.
  struct {
    const char *typed, *read;
  } cases[] = {
      {"Z\xC3\xBC"
       "ge",
       "Z\x81"
       "ge"},
      {"Z\x81"
       "ge",
       "Z\x81"
       "ge"},
      {"\xC3\x9F\xC3\xB1\xC3\xA4\xC3\xB6\xC3\xAD\xC3\xB3\xC3\xA1\xC3\xA9\xC3"
       "\xBA",
       "\xDF\xF1\x84\x94\xA1\xA2\xA0\x82\xA3"},
      // A letter no console text holds stays UTF-8.
      {"\xC3\xA7 \xC3", "\xC3\xA7 \xC3"},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(FromUtf8(c.typed), c.read) << c.typed;
}

// Every console text of every language is valid UTF-8 once written, and
// reads back as the same bytes.
TEST(BaseEncoding, EveryConsoleTextConverts) {
  std::vector<std::string> texts = {language_menu};
  for (int lang = 1; lang <= 3; lang++) {
    SetLanguage(lang);
    texts.push_back(HelpText());
    // MoreHelpText is collected in both modes, as its text may depend on xboard_mode.
    for (int mode : {0, 1}) {
      io.xboard_mode = mode;
      texts.push_back(MoreHelpText());
    }
    io.xboard_mode = 0;
    texts.push_back(PressEnterText());
    // A message numbered above 26 is covered only once this bound is raised.
    for (int n = 0; n <= 26; n++) texts.push_back(MessageText(n));
  }
  SetLanguage(1);
  for (const std::string &text : texts) {
    std::string utf8 = Written(text, true);
    EXPECT_TRUE(IsValidUtf8(utf8)) << text;
    // Reading back also catches two different bytes being written as the same letter, which the
    // validity check alone would miss.
    EXPECT_EQ(FromUtf8(utf8), text);
  }
}

}  // namespace
