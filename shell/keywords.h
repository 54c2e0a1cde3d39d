// Keyword lookup (for commands and karvo.ini keys) and small string
// routines.
#pragma once

// Keyword tables end with a nullptr entry; the index of the line's first
// word (or two words), which is removed with the blanks after it, or -1.
int LookupKeyword(char *line, const char *const *table);
int ParseInt(const char *text);
// A UCI number: 0 when the text is none; large values saturate (at 10^12
// and beyond, and UciInt at the int range).
long long UciNumber(const char *text);
int UciInt(const char *text);
// A whole number and nothing else (blanks around it allowed, a sign
// before it): true with the value, saturated as UciNumber's.
bool WholeNumber(const char *text, long long *value);
// White space: blank, tab, line feed, vertical tab, form feed, return.
bool IsBlank(char c);
void TrimLeft(char *text);
void LowerString(char *text);
