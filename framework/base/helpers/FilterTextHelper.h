#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Net::Helper {

// One node of the sensitive-word tree: its children by next character, and whether a listed word ends
// here. Built only through FilterTextHelper.
class FilterText {
public:
    FilterText() = default;
    FilterText(const FilterText&) = delete;
    FilterText& operator=(const FilterText&) = delete;

    bool wordEnd = false;
    std::unordered_map<char16_t, std::unique_ptr<FilterText>> wordDic;

    // The child for `value`, or null.
    const FilterText* Find(char16_t value) const;
};

// Sensitive-word filter over one process-wide character tree. A listed word is found in a text with
// any other characters allowed between its letters, and masked with "*". Positions are UTF-16 units.
// The tree only grows and takes no lock: add every word (Init, AddText) before the first search;
// afterwards searches may run on any thread at once.
class FilterTextHelper {
public:
    FilterTextHelper() = delete;

    // The root node (no character of its own).
    static Net::Helper::FilterText filter;

    // AddText for each text, in order.
    static void Init(const std::vector<std::string>& filterData);
    // Adds one word; an empty text is ignored.
    static void AddText(std::string_view text);
    // Inserts `text` from `index` on below `filterN`, marking the node of its last character as a word
    // end (the step of AddText). Nothing happens when `index` is not inside the text.
    static void FilterFor(Net::Helper::FilterText& filterN, std::u16string_view text, int32_t index);
    // The search step: collects in `containList` the positions from `index` on whose characters walk
    // down the tree from `filterN`, skipping characters that do not continue the walk, and counts in
    // `getCount` the word ends met; after a hit it keeps collecting children of the node where the hit
    // was found.
    static void SearchFilterText(const Net::Helper::FilterText& filterN, std::u16string_view text,
                                 int32_t index, std::vector<int32_t>& containList, int32_t& getCount);
    // The masked text. The first start position whose search counts a word (or, with a `containCount`
    // other than 0, collects at least that many positions) is taken; every occurrence in the whole
    // text of each character at a taken position becomes "*". `filterLen` is the number of taken
    // positions (0 when none).
    static std::string FilterText(std::string_view text, int32_t containCount, int32_t& filterLen);
    // True when some start position's search counts a listed word.
    static bool ContainsFilterText(std::string_view text);
};

}  // namespace Net::Helper
