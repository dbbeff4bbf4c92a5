// String helpers: std::string in UTF-8, with the comparisons and parsing rules the game relies on.
#pragma once

#include "Core/CoreTypes.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

namespace Str
{
std::string Printf(const char* Format, ...) VORDEL_PRINTF(1, 2);
std::string VPrintf(const char* Format, va_list Args) VORDEL_PRINTF(1, 0);

bool EqualsIgnoreCase(std::string_view A, std::string_view B);
bool ContainsIgnoreCase(std::string_view Haystack, std::string_view Needle);
bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix);
bool EndsWithIgnoreCase(std::string_view Text, std::string_view Suffix);
// Position of Needle in Haystack without regard to ASCII case, or npos.
size_t FindIgnoreCase(std::string_view Haystack, std::string_view Needle, size_t From = 0);
// -1, 0 or 1, comparing without regard to ASCII case.
int CompareIgnoreCase(std::string_view A, std::string_view B);

std::string ToLower(std::string_view Text);
std::string ToUpper(std::string_view Text);
std::string Trim(std::string_view Text);
std::vector<std::string> Split(std::string_view Text, std::string_view Separator, bool bCullEmpty = true);
std::string Replace(std::string_view Text, std::string_view From, std::string_view To);

// Lenient parsing: leading blanks are skipped, the longest valid prefix is read, and text without
// a number gives 0 (so "12abc" is 12 and "abc" is 0).
int32 ToInt(std::string_view Text);
double ToDouble(std::string_view Text);
float ToFloat(std::string_view Text);
// Strict parsing: the whole trimmed text must be a number.
bool TryParseInt(std::string_view Text, int64& Out);
bool TryParseDouble(std::string_view Text, double& Out);

// UTF-8 code-point count and slicing by code points (invalid bytes count as one code point each).
int32 Utf8Len(std::string_view Text);
std::string Utf8Slice(std::string_view Text, int32 Start, int32 Count);
// Outside text for a log line: at most MaxCodePoints code points, and when cut, "..." and the
// length of the whole, so a bogus value of any size quotes in a line of reasonable length.
std::string Excerpt(std::string_view Text, int32 MaxCodePoints = 200);

// A name that is safe as one file name: letters, digits, '-', '_' and '.' stay; anything else,
// including path separators, becomes '_'; leading dots are dropped; never empty.
std::string SanitizeFileName(std::string_view Text);
} // namespace Str
