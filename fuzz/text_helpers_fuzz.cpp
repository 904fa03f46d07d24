// The text helpers over arbitrary (also ill-formed) UTF-8: character counting and cutting, the search
// in a character list and the word filter over a fixed word list. Control bytes: the character to count
// or cut at (16 bits), a count, and the length of the character list searched in.

#include <string>
#include <vector>

#include "framework/base/helpers/FilterTextHelper.h"
#include "framework/base/helpers/StringHelper.h"
#include "fuzz/FuzzSupport.h"
#include "platform/runtime/List.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Net::Helper::StringHelper;
    Fuzz::Input input(data, size);
    const auto value = static_cast<char16_t>(input.U16());
    const int32_t hit = static_cast<int8_t>(input.Byte());
    const std::vector<uint8_t> listBytes = input.Take(input.Byte() % 32);
    const std::string text(input.RestText());
    Fuzz::Run({platform::ExceptionKind::IndexOutOfRange}, [&] {
        StringHelper::FindHitCount(text, value);
        std::string cut = text;
        StringHelper::RemoveHit(cut, value, hit);
        // The word tree only grows, so it holds a fixed list rather than words from the inputs.
        static const bool seeded = [] {
            Net::Helper::FilterTextHelper::Init({"xy", "xyz", "ab", "坏人", "\xF0\x9F\x98\x80!"});
            return true;
        }();
        (void)seeded;
        int32_t filterLen = 0;
        Net::Helper::FilterTextHelper::FilterText(text, hit & 3, filterLen);
        Net::Helper::FilterTextHelper::ContainsFilterText(text);
        platform::List<char16_t> chars;
        for (uint8_t b : listBytes) chars.push_back(static_cast<char16_t>(b));
        StringHelper::IndexOf(chars, text);
    });
    return 0;
}
