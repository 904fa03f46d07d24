#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// The props of a gift code as the server's reply names them: a JSON object whose member "propDic" is an
// array of texts, each a prop id, "-" and a count (two decimal integers). Outside input: a text that is
// not such an object gives nothing, and an element of another form is skipped; each is logged.
struct GiftCodeProps {
    using Entries = std::vector<std::pair<int32_t, int32_t>>;

    // The (prop id, count) pairs in array order.
    static Entries Parse(std::string_view json);
    // One "id-count" element; false for any other form or a number outside 32 bits.
    static bool ParseElement(std::string_view element, std::pair<int32_t, int32_t>& out);
};

}  // namespace game
