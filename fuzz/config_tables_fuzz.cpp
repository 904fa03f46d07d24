// Feeds one configuration file's text to the table loader. The first byte picks which of the 18 tables
// the text is built as; the rest is the file's text. A faulty text must end in the documented
// configuration error (ConfigTableException: format fault or duplicate key); anything else that escapes,
// and any crash or sanitizer report, is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/data/config/ConfigErrors.h"
#include "game/data/config/TableText.h"
#include "game/data/config/TableTypes.h"

namespace {

template <class Table>
void Build(std::string_view text) {
    const Table table(cfg::ParseTableText(text));
    for (const auto& row : table.DataList()) {
        (void)row->ToString();
        (void)table.Get(row->Key());
    }
}

void BuildTable(uint8_t which, std::string_view text) {
    switch (which % 18) {
        case 0:
            return Build<cfg::TBProp>(text);
        case 1:
            return Build<cfg::TBSkill>(text);
        case 2:
            return Build<cfg::TBEquip>(text);
        case 3:
            return Build<cfg::TBLevel>(text);
        case 4:
            return Build<cfg::TBExchange>(text);
        case 5:
            return Build<cfg::TBEveryDay_Good>(text);
        case 6:
            return Build<cfg::TBGood>(text);
        case 7:
            return Build<cfg::TBEquip_Good>(text);
        case 8:
            return Build<cfg::TBEquipConsume>(text);
        case 9:
            return Build<cfg::TBTask>(text);
        case 10:
            return Build<cfg::TBGrade>(text);
        case 11:
            return Build<cfg::TBGift>(text);
        case 12:
            return Build<cfg::TBBoos>(text);
        case 13:
            return Build<cfg::TBSign>(text);
        case 14:
            return Build<cfg::TBExtract>(text);
        case 15:
            return Build<cfg::TBStarUP>(text);
        case 16:
            return Build<cfg::TBGem>(text);
        default:
            return Build<cfg::TBAttr>(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        BuildTable(data[0], text);
    } catch (const cfg::ConfigTableException&) {
        // The documented rejection of a faulty table.
    }
    return 0;
}
