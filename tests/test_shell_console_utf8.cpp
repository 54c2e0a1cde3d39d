// The console's letters under a UTF-8 locale and under the C locale, run
// on the real program.
#include <gtest/gtest.h>

#include <string>

#include "tests/transcript.h"
#include "tests/utf8_check.h"

namespace {

Transcript RunInLocale(const std::string &input, const char *lc_all,
                       const char *lang = "C",
                       std::optional<std::string> ini = "log 1\n") {
  TranscriptRun run;
  run.input = input;
  run.ini = std::move(ini);
  run.env = {
      {"LC_ALL", lc_all ? std::optional<std::string>(lc_all) : std::nullopt},
      {"LANG", lang}};
  return RunTranscript(run);
}

void ExpectContains(const std::string &text, const char *part) {
  EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// Spanish and German: the menu, the help, Press-Enter and messages.
const char *const SPANISH = "2\n\nfoo\nquit\n";
const char *const GERMAN =
    "3\n\nfoo\nsetboard 8/8/8/8/8/8/8/8 w - - 0 1\n\nquit\n";

TEST(ShellConsoleUtf8, SpanishAndGermanTextsAreUtf8) {
  Transcript es = RunInLocale(SPANISH, "C.UTF-8");
  EXPECT_EQ(es.status, 0);
  EXPECT_TRUE(IsValidUtf8(es.out));
  ExpectContains(es.out,
                 "       2. Espa\xC3\xB1"
                 "ol\n");
  ExpectContains(es.out,
                 "\nEntra las jugadas en notaci\xC3\xB3"
                 "n algebraica");
  ExpectContains(es.out,
                 "post        Muestra l\xC3\xAD"
                 "neas de pensar\n");
  ExpectContains(es.out, "\nInvalido - vuelve hacerlo: ");

  Transcript de = RunInLocale(GERMAN, "C.UTF-8");
  EXPECT_EQ(de.status, 0);
  EXPECT_TRUE(IsValidUtf8(de.out));
  ExpectContains(de.out,
                 "\nGeben Sie Z\xC3\xBC"
                 "ge in algebraischer Notation");
  ExpectContains(de.out,
                 "bis er \"go\" erh\xC3\xA4"
                 "lt\n");
  ExpectContains(de.out,
                 "\n\n\nDr\xC3\xBC"
                 "cken Sie \"Enter\": ");
  ExpectContains(de.out,
                 "\nUng\xC3\xBC"
                 "ltig - wiederholen: ");
  ExpectContains(de.out,
                 "\nError (Nur ein K\xC3\xB6"
                 "nig auf jeder Seite): setboard");
  // The log holds what the terminal got.
  EXPECT_TRUE(IsValidUtf8(de.log));
  ExpectContains(de.log,
                 "Dr\xC3\xBC"
                 "cken Sie");
}

// LANG=C with no LC_ALL, and a locale of another character set: the bytes
// of code page 437 (and ISO-8859-1 in the menu), as they always were.
TEST(ShellConsoleUtf8, OtherLocalesKeepTheBytes) {
  for (auto [lc_all, lang] :
       {std::pair<const char *, const char *>{nullptr, "C"},
        {"POSIX", "C.UTF-8"}}) {
    Transcript de = RunInLocale(GERMAN, lc_all, lang);
    EXPECT_EQ(de.status, 0);
    ExpectContains(de.out,
                   "       2. Espa\xF1"
                   "ol\n");
    ExpectContains(de.out,
                   "\nGeben Sie Z\x81"
                   "ge in algebraischer Notation");
    ExpectContains(de.out,
                   "\n\n\nDr\x81"
                   "cken Sie \"Enter\": ");
    ExpectContains(de.out,
                   "\nError (Nur ein K\x94"
                   "nig auf jeder Seite): setboard");
    EXPECT_EQ(de.out.find("\xC3"), std::string::npos);
  }
  // With LANG=C.UTF-8 the whole conversation changes only in its letters.
  Transcript c = RunInLocale(GERMAN, nullptr, "C");
  Transcript utf8 = RunInLocale(GERMAN, nullptr, "C.UTF-8");
  EXPECT_NE(c.out, utf8.out);
  std::string back = utf8.out;
  for (auto [from, to] :
       {std::pair<const char *, const char *>{"\xC3\xBC", "\x81"},
        {"\xC3\xA4", "\x84"},
        {"\xC3\xB6", "\x94"},
        {"\xC3\xB1", "\xF1"}})
    for (size_t at; (at = back.find(from)) != std::string::npos;)
      back.replace(at, 2, to);
  EXPECT_EQ(back, c.out);
}

// The protocol is never converted: a German error reason keeps its bytes.
TEST(ShellConsoleUtf8, ProtocolModeKeepsTheBytes) {
  Transcript t =
      RunInLocale(PROTOCOL + "setboard 8/8/8/8/8/8/8/8 w - - 0 1\nquit\n",
                  "C.UTF-8", "C.UTF-8", "lang deu\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(ProtocolReplies(t),
            "Error (Nur ein K\x94"
            "nig auf jeder Seite): setboard\n"
            "tellusererror Illegal position: 8/8/8/8/8/8/8/8 w - - 0 1\n");
}

// A letter typed in UTF-8 or as its byte is the same letter.
TEST(ShellConsoleUtf8, InputInEitherEncoding) {
  const std::string input = "1\n\nping \xC3\xBC\nping \x81\nquit\n";
  Transcript utf8 = RunInLocale(input, "C.UTF-8");
  std::string replies = ConsoleReplies(utf8);
  // Both lines answer with the letter in UTF-8.
  size_t first = replies.find("\npong \xC3\xBC\n");
  ASSERT_NE(first, std::string::npos) << replies;
  EXPECT_NE(replies.find("\npong \xC3\xBC\n", first + 1), std::string::npos)
      << replies;
  // The C locale passes every byte through.
  Transcript c = RunInLocale(input, "C");
  std::string plain = ConsoleReplies(c);
  ExpectContains(plain, "\npong \xC3\xBC\n");
  ExpectContains(plain, "\npong \x81\n");
}

}  // namespace
