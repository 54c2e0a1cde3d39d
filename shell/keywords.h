// Keyword lookup (for commands and karvo.ini keys) and small string
// routines.
#pragma once

// Keyword tables end with a nullptr entry; the index of the line's first
// word (or two words), which is removed with the blanks after it, or -1.
int LookupKeyword(char *line, const char *const *table);
int ParseInt(const char *text);
// White space: blank, tab, line feed, vertical tab, form feed, return.
bool IsBlank(char c);
void TrimLeft(char *text);
void LowerString(char *text);
