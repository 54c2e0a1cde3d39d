// The terminal's character set: the accented letters of the console texts
// in UTF-8 or as the single bytes they are stored as.
#pragma once

#include <cstdio>

#include "base/io.h"

// Sets locale_utf8 from the environment; leaves the "C" locale in force.
void DetectLocaleEncoding();
// fputs, with the accented letters of the console texts in UTF-8 when
// utf8 is set (well-formed UTF-8 in text is copied unchanged).
void WriteText(FILE *file, const char *text, bool utf8);
// In place: the UTF-8 forms of those letters become their single bytes.
void LettersFromUtf8(char *line);
