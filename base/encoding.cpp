// The terminal's character set. The console texts hold their accented
// letters as single bytes (code page 437, with ISO-8859-1 bytes for "ß" and
// "ñ"); a console whose locale is UTF-8 gets them in UTF-8 and may type
// them in either form.
#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <cstring>

#include "base/encoding.h"

namespace {

struct Letter {
  unsigned char byte;
  const char *utf8;
};

// Every accented letter of the console texts.
constexpr Letter LETTERS[] = {
    {0x81, "\xC3\xBC"},  // ü
    {0x82, "\xC3\xA9"},  // é
    {0x84, "\xC3\xA4"},  // ä
    {0x94, "\xC3\xB6"},  // ö
    {0xA0, "\xC3\xA1"},  // á
    {0xA1, "\xC3\xAD"},  // í
    {0xA2, "\xC3\xB3"},  // ó
    {0xA3, "\xC3\xBA"},  // ú
    {0xDF, "\xC3\x9F"},  // ß
    {0xF1, "\xC3\xB1"},  // ñ
};

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence of two to four bytes at s, or 0.
size_t Utf8Length(const unsigned char *s) {
  unsigned char c = s[0];
  size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
             : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  for (size_t i = 1; i < n; i++)
    if (!IsContinuation(s[i])) return 0;
  if (n == 3 && ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] > 0x9F)))
    return 0;  // overlong, or a surrogate
  if (n == 4 && ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] > 0x8F)))
    return 0;  // overlong, or beyond U+10FFFF
  return n;
}

const char *LetterUtf8(unsigned char byte) {
  for (const Letter &l : LETTERS)
    if (l.byte == byte) return l.utf8;
  return nullptr;
}

}  // namespace

void DetectLocaleEncoding() {
  // LC_ALL, LC_CTYPE and LANG as the C library reads them; the program
  // itself stays in the "C" locale.
  if (setlocale(LC_CTYPE, "")) {
    const char *codeset = nl_langinfo(CODESET);
    io.locale_utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 ||
                                 strcasecmp(codeset, "UTF8") == 0);
  }
  setlocale(LC_CTYPE, "C");
}

void WriteText(FILE *file, const char *text, bool utf8) {
  if (!utf8) {
    fputs(text, file);
    return;
  }
  const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
  while (*s) {
    if (*s < 0x80) {
      const unsigned char *run = s;
      while (*s && *s < 0x80) s++;
      fwrite(run, 1, size_t(s - run), file);
      continue;
    }
    // Text that is UTF-8 already (a line the user typed) stays as it is.
    if (size_t n = Utf8Length(s)) {
      fwrite(s, 1, n, file);
      s += n;
      continue;
    }
    if (const char *letter = LetterUtf8(*s))
      fputs(letter, file);
    else
      fputc(*s, file);
    s++;
  }
}

void LettersFromUtf8(char *line) {
  char *out = line;
  for (const char *in = line; *in;) {
    const Letter *found = nullptr;
    for (const Letter &l : LETTERS)
      if (in[0] == l.utf8[0] && in[1] == l.utf8[1]) found = &l;
    if (found) {
      *out++ = char(found->byte);
      in += 2;
    } else {
      *out++ = *in++;
    }
  }
  *out = 0;
}
