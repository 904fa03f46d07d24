/*
 * Converts between UTF-8 and UTF-16 and answers UTF-16 positions on UTF-8 text. Decode is the one
 * UTF-8 reader: conversion, validation, repair and counting differ only in the sink they hand it,
 * so they agree on what is ill-formed and on how many replacements it gives. The functions that
 * take an index or search decode the whole text first, work on that UTF-16 copy and encode any
 * resulting text back, so a call costs time and memory in proportion to the full text, whatever
 * the index.
 */
#include "platform/runtime/Utf16.h"

#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls sink(codePoint, wellFormed) for each code point of `bytes`; an ill-formed maximal subpart
// arrives as one U+FFFD with wellFormed false.
template <class Sink>
void Decode(std::string_view bytes, Sink&& sink) {
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            sink(static_cast<char32_t>(lead), true);
            ++i;
            continue;
        }
        int need;
        // These bounds apply to the first continuation byte only; later ones may be anything in
        // 80..BF. Narrowing that one byte is enough to exclude overlong forms, surrogates and
        // values above U+10FFFF, so cp needs no range check afterwards.
        uint8_t lower = 0x80;
        uint8_t upper = 0xBF;
        char32_t cp;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) lower = 0xA0;  // no overlong forms
            if (lead == 0xED) upper = 0x9F;  // no encoded surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
        } else {
            // Bytes 80..C1 and F5..FF cannot start a sequence, so each gives its own replacement.
            sink(kReplacement, false);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const auto c = static_cast<uint8_t>(bytes[j]);
            if (c < (k == 0 ? lower : 0x80) || c > (k == 0 ? upper : 0xBF)) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E4 B8 AD goes 4, then 0x138, then 0x4E2D.
            cp = (cp << 6) | (c & 0x3F);
        }
        sink(ok ? cp : kReplacement, ok);
        // j is at least i + 1, so the loop always advances. E4 B8 41 gives one U+FFFD for the
        // first two bytes and then 'A'; ED A0 80 fails at A0 and gives three.
        i = j;  // a failing byte is not consumed: it may start the next sequence
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // Splits the 20 bits left after the subtraction: U+1F600 becomes 0xF600, whose upper part
        // 0x3D gives D83D and lower part 0x200 gives DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Does not check for surrogates, which would come out as ill-formed three-byte sequences; callers
// must replace them by U+FFFD first.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

void ThrowStartIndex() {
    throw ArgumentOutOfRangeException("startIndex", "StartIndex cannot be larger than length of string.");
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: one to three bytes give one unit, four bytes give two, and a
    // replacement stands for at least one byte.
    out.reserve(utf8.size());
    Decode(utf8, [&out](char32_t cp, bool) { AppendUtf16(out, cp); });
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // The upper bound: a single unit takes at most three bytes, and a surrogate pair takes four
    // for its two units.
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (IsHighSurrogate(u) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            // The reverse of AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra increment then skips the low half, which would otherwise be replaced as
            // unpaired.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            // Only this unit is consumed, so whatever follows an unpaired high surrogate is still
            // converted on its own.
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string Utf16ToUtf8(char16_t unit) {
    return Utf16ToUtf8(std::u16string_view(&unit, 1));
}

bool IsValidUtf8(std::string_view bytes) {
    bool valid = true;
    // Decode has no early exit, so the flag must stay false once any sequence has failed.
    Decode(bytes, [&valid](char32_t, bool wellFormed) { valid = valid && wellFormed; });
    return valid;
}

std::string ReplaceInvalidUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    // Only a starting size: a single bad byte grows to the three bytes of U+FFFD, and the string
    // reallocates when there are many.
    out.reserve(bytes.size() + 8);
    Decode(bytes, [&out](char32_t cp, bool) { AppendUtf8(out, cp); });
    return out;
}

int32_t Utf16Length(std::string_view utf8) {
    int32_t count = 0;
    // Counts what AppendUtf16 would append, so the result equals the length of Utf8ToUtf16 without
    // building the string.
    Decode(utf8, [&count](char32_t cp, bool) { count += cp >= 0x10000 ? 2 : 1; });
    return count;
}

char16_t Utf16CharAt(std::string_view utf8, int32_t index) {
    const std::u16string text = Utf8ToUtf16(utf8);
    // An index equal to the length is refused here, whereas Substring and IndexOf accept it as the
    // empty tail.
    if (index < 0 || static_cast<size_t>(index) >= text.size()) {
        throw IndexOutOfRangeException("Index was outside the bounds of the array.");
    }
    return text[static_cast<size_t>(index)];
}

std::string Utf16Substring(std::string_view utf8, int32_t start) {
    const std::u16string text = Utf8ToUtf16(utf8);
    if (start < 0 || static_cast<size_t>(start) > text.size()) ThrowStartIndex();
    return Utf16ToUtf8(std::u16string_view(text).substr(static_cast<size_t>(start)));
}

std::string Utf16Substring(std::string_view utf8, int32_t start, int32_t length) {
    const std::u16string text = Utf8ToUtf16(utf8);
    if (start < 0 || static_cast<size_t>(start) > text.size()) ThrowStartIndex();
    if (length < 0) throw ArgumentOutOfRangeException("length", "Length cannot be less than zero.");
    // Both values are non-negative by now, so the casts keep them and the sum cannot wrap. With
    // five units and start 3, length 2 passes and 3 raises.
    if (static_cast<size_t>(start) + static_cast<size_t>(length) > text.size()) {
        throw ArgumentOutOfRangeException("length",
                                          "Index and length must refer to a location within the string.");
    }
    return Utf16ToUtf8(
        std::u16string_view(text).substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

int32_t Utf16IndexOf(std::string_view utf8, std::string_view value, int32_t startIndex) {
    const std::u16string text = Utf8ToUtf16(utf8);
    if (startIndex < 0 || static_cast<size_t>(startIndex) > text.size()) {
        throw ArgumentOutOfRangeException("startIndex",
                                          "Index was out of range. Must be non-negative and less than "
                                          "or equal to the size of the collection.");
    }
    // Both sides are decoded before comparing, so an ill-formed sequence in either one matches as
    // U+FFFD.
    const size_t found = text.find(Utf8ToUtf16(value), static_cast<size_t>(startIndex));
    return found == std::u16string::npos ? -1 : static_cast<int32_t>(found);
}

int32_t Utf16IndexOf(std::string_view utf8, char16_t value, int32_t startIndex) {
    const std::u16string text = Utf8ToUtf16(utf8);
    if (startIndex < 0 || static_cast<size_t>(startIndex) > text.size()) {
        throw ArgumentOutOfRangeException("startIndex",
                                          "Index was out of range. Must be non-negative and less than "
                                          "or equal to the size of the collection.");
    }
    // Compares single units, so a surrogate value can match half of a pair: DE00 is found at
    // position 1 in U+1F600.
    const size_t found = text.find(value, static_cast<size_t>(startIndex));
    return found == std::u16string::npos ? -1 : static_cast<int32_t>(found);
}

bool TryParseChar(std::string_view utf8, char16_t& value) {
    value = 0;
    const std::u16string text = Utf8ToUtf16(utf8);
    // Empty text fails, and so does a character outside the basic plane, which takes two units. A
    // lone ill-formed sequence succeeds with U+FFFD. On failure value stays 0.
    if (text.size() != 1) return false;
    value = text[0];
    return true;
}

}  // namespace platform
