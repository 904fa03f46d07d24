/*
 * Keeps a character tree of listed words and searches texts against it. Init and AddText turn each
 * word into UTF-16 and hang it below the shared root node; FilterText and ContainsFilterText then
 * try the start positions of a text in order and let SearchFilterText walk the tree from there.
 * The tree has to be filled before it is searched, since the searches read the same nodes without
 * a lock.
 */
#include "framework/base/helpers/FilterTextHelper.h"

#include <algorithm>

#include "platform/runtime/Utf16.h"

namespace Net::Helper {

const FilterText* FilterText::Find(char16_t value) const {
    auto found = wordDic.find(value);
    return found == wordDic.end() ? nullptr : found->second.get();
}

FilterText FilterTextHelper::filter;

void FilterTextHelper::Init(const std::vector<std::string>& filterData) {
    for (const std::string& text : filterData) AddText(text);
}

void FilterTextHelper::AddText(std::string_view text) {
    if (text.empty()) return;
    FilterFor(filter, platform::Utf8ToUtf16(text), 0);
}

void FilterTextHelper::FilterFor(Net::Helper::FilterText& filterN, std::u16string_view text, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= text.size()) return;
    Net::Helper::FilterText* node = &filterN;
    for (size_t p = static_cast<size_t>(index); p < text.size(); p++) {
        std::unique_ptr<Net::Helper::FilterText>& child = node->wordDic[text[p]];
        // Words with a common beginning share nodes: after "ab", adding "ac" reuses the node of
        // "a" and creates just the one for "c".
        if (!child) child = std::make_unique<Net::Helper::FilterText>();
        node = child.get();
    }
    node->wordEnd = true;
}

void FilterTextHelper::SearchFilterText(const Net::Helper::FilterText& filterN, std::u16string_view text,
                                        int32_t index, std::vector<int32_t>& containList, int32_t& getCount) {
    // Recursion goes one level per character of a listed word, so its depth is bounded by the longest
    // word, not by the text.
    for (size_t p = static_cast<size_t>(std::max(index, 0)); p < text.size(); p++) {
        const Net::Helper::FilterText* child = filterN.Find(text[p]);
        if (child == nullptr) continue;
        containList.push_back(static_cast<int32_t>(p));
        // The walk does not go below a word end. With "ab" and "abc" both listed, reaching "b"
        // counts a hit and the loop goes on at the same level, so "c" is not looked up below it.
        if (child->wordDic.empty() || child->wordEnd) {
            getCount++;
            continue;
        }
        if (p + 1 < text.size())
            SearchFilterText(*child, text, static_cast<int32_t>(p + 1), containList, getCount);
        // The first matching character is followed without trying a later one at this level. With
        // "ab" and "cd" listed, the text "acd" yields no hit from position 0; the callers find
        // "cd" because they also start at position 1.
        return;
    }
}

std::string FilterTextHelper::FilterText(std::string_view text, int32_t containCount, int32_t& filterLen) {
    std::u16string units = platform::Utf8ToUtf16(text);
    std::vector<int32_t> taken;
    for (size_t s = 0; s < units.size(); s++) {
        if (filter.Find(units[s]) == nullptr) continue;
        std::vector<int32_t> containList;
        int32_t getCount = 0;
        SearchFilterText(filter, units, static_cast<int32_t>(s), containList, getCount);
        // The size is compared as a signed 64-bit number, so a negative containCount is not turned
        // into a huge unsigned one.
        if (getCount > 0 || (containCount != 0 && static_cast<int64_t>(containList.size()) >= containCount)) {
            taken = std::move(containList);
            break;
        }
    }
    filterLen = static_cast<int32_t>(taken.size());
    for (int32_t position : taken) {
        // A repeated letter may already be "*" here, and replacing "*" by itself changes nothing.
        const char16_t masked = units[static_cast<size_t>(position)];
        std::replace(units.begin(), units.end(), masked, u'*');
    }
    return platform::Utf16ToUtf8(units);
}

bool FilterTextHelper::ContainsFilterText(std::string_view text) {
    const std::u16string units = platform::Utf8ToUtf16(text);
    for (size_t s = 0; s < units.size(); s++) {
        if (filter.Find(units[s]) == nullptr) continue;
        std::vector<int32_t> containList;
        int32_t getCount = 0;
        SearchFilterText(filter, units, static_cast<int32_t>(s), containList, getCount);
        if (getCount > 0) return true;
    }
    return false;
}

}  // namespace Net::Helper
