#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 <-> UTF-16 conversion and C#-style character positions on UTF-8 strings.
//
// The system keeps its texts as UTF-8 std::string, while C# counts and indexes strings in UTF-16 code
// units: string.Length of "中文" is 2, of one emoji outside the basic plane 2 (a surrogate pair).
// These helpers give those counts and positions without the caller converting by hand.
//
// Decoding replaces each maximal ill-formed UTF-8 subsequence (a stray continuation byte, a truncated
// sequence, an overlong form, an encoded surrogate, a value above U+10FFFF) by one U+FFFD, as the
// runtime's UTF-8 decoder does. Encoding replaces an unpaired surrogate by U+FFFD. Pure functions; any
// thread.

inline constexpr char16_t kReplacementChar = u'\uFFFD';

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// One UTF-16 unit as UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf16ToUtf8(char16_t unit);

// True when `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// `bytes` with every ill-formed subsequence replaced by U+FFFD: what decoding received bytes into a C#
// string and encoding it again gives.
std::string ReplaceInvalidUtf8(std::string_view bytes);

// C# string.Length: the number of UTF-16 code units.
int32_t Utf16Length(std::string_view utf8);

// C# text[index]. IndexOutOfRangeException when index is outside 0..Length-1.
char16_t Utf16CharAt(std::string_view utf8, int32_t index);

// C# text.Substring(start) and text.Substring(start, length), positions in UTF-16 units.
// ArgumentOutOfRangeException as C# raises it. A cut through a surrogate pair leaves a lone
// surrogate, which the UTF-8 result carries as U+FFFD.
std::string Utf16Substring(std::string_view utf8, int32_t start);
std::string Utf16Substring(std::string_view utf8, int32_t start, int32_t length);

// Ordinal C# text.IndexOf(value, startIndex): UTF-16 position of the first match at or after
// startIndex, or -1. An empty value is found at startIndex. ArgumentOutOfRangeException when
// startIndex is outside 0..Length.
int32_t Utf16IndexOf(std::string_view utf8, std::string_view value, int32_t startIndex = 0);
int32_t Utf16IndexOf(std::string_view utf8, char16_t value, int32_t startIndex = 0);

// The single character of a one-unit text (as C# char.Parse and StringToValue take it).
bool TryParseChar(std::string_view utf8, char16_t& value);

}  // namespace platform
