// Keyword lookup (for commands and karvo.ini keys) and small string
// routines.
#include <cstdint>
#include <cstring>

#include "shell/keywords.h"

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

namespace {

// Length of the word at text (up to white space or the end).
size_t WordLength(const char *text) {
  size_t n = 0;
  while (text[n] && !IsBlank(text[n])) n++;
  return n;
}

// True when text starts with word (compared in lower case) followed by
// white space or the end.
bool WordEquals(const char *text, size_t len, const char *word) {
  if (strlen(word) != len) return false;
  for (size_t i = 0; i < len; i++) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Removes the first n characters of line, then its leading white space.
void RemovePrefix(char *line, size_t n) {
  memmove(line, line + n, strlen(line + n) + 1);
  TrimLeft(line);
}

}  // namespace

void TrimLeft(char *text) {
  size_t n = 0;
  while (IsBlank(text[n])) n++;
  if (n) memmove(text, text + n, strlen(text + n) + 1);
}

void LowerString(char *text) {
  for (; *text; text++)
    if (*text >= 'A' && *text <= 'Z') *text = char(*text - 'A' + 'a');
}

int LookupKeyword(char *line, const char *const *table) {
  TrimLeft(line);
  size_t len = WordLength(line);
  if (len == 0 || len > 11) return -1;
  char word[12];
  memcpy(word, line, len);
  word[len] = 0;
  LowerString(word);
  for (int i = 0; table[i]; i++) {
    const char *entry = table[i];
    const char *blank = strchr(entry, ' ');
    if (!blank) {
      if (strcmp(word, entry) == 0) {
        RemovePrefix(line, len);
        return i;
      }
      continue;
    }
    // A two-word entry: the line's first two words must match.
    size_t first = size_t(blank - entry);
    if (len != first || strncmp(word, entry, first) != 0) continue;
    size_t at = len;
    if (!IsBlank(line[at])) continue;
    while (IsBlank(line[at])) at++;
    size_t second = WordLength(line + at);
    if (!WordEquals(line + at, second, blank + 1)) continue;
    RemovePrefix(line, at + second);
    return i;
  }
  return -1;
}

// Digits beyond the 32-bit range wrap modulo 2^32 (two's complement).
int ParseInt(const char *text) {
  while (IsBlank(*text)) text++;
  bool negative = false;
  if (*text == '-') {
    negative = true;
    text++;
  }
  uint32_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10u + uint32_t(*text++ - '0');
  if (negative) value = 0u - value;
  return int(value);
}

long long UciNumber(const char *text) {
  long long v = 0;
  bool negative = *text == '-';
  if (negative) text++;
  for (; *text >= '0' && *text <= '9'; text++)
    if (v < 1000000000000LL) v = v * 10 + (*text - '0');
  return negative ? -v : v;
}

bool WholeNumber(const char *text, long long *value) {
  while (IsBlank(*text)) text++;
  const char *digits = text + (*text == '-' || *text == '+');
  const char *end = digits;
  while (*end >= '0' && *end <= '9') end++;
  if (end == digits) return false;
  for (const char *rest = end; *rest; rest++)
    if (!IsBlank(*rest)) return false;
  *value = UciNumber(*text == '+' ? text + 1 : text);
  return true;
}

int UciInt(const char *text) {
  long long v = UciNumber(text);
  return v > 2147483647LL ? 2147483647 : v < -2147483647LL ? -2147483647 : int(v);
}
