/*
 * Builds the whole registry in one constructor. For each member the loader turns a file name into
 * JSON and the table class turns that into rows; once all the tables stand, each is given a map of
 * them to resolve against. The first failure is logged with its file name and ends construction,
 * so later files are not loaded.
 */
#include "game/data/config/Tables.h"

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace cfg {
namespace {

// Loads and builds one table; on failure writes the console error that names the file (and, for a
// table fault, the row and column) and lets the error go on.
template <class Table>
Table LoadTable(const Tables::Loader& loader, const char* fileName) {
    // Loading and building both sit inside the try, so an error from either step gets the file
    // name.
    try {
        return Table(loader(fileName));
    } catch (ConfigTableException& error) {
        // The file must be set before `what()` is read for the log. Catching by reference and
        // using a bare `throw` passes on this same object, with the file filled in.
        error.SetFile(fileName);
        platform::Console::LogError(fmt::format("Config tables not built: {0}", error.what()));
        throw;
    } catch (const std::exception& error) {
        // Other errors, such as the loader's IOException, have no file part to fill, so the name
        // is put into the line itself.
        platform::Console::LogError(
            fmt::format("Config tables not built: {0}: {1}", fileName, platform::FullTextOf(error)));
        throw;
    }
}

}  // namespace

// Members are initialised in their declaration order in the class, whatever the order of this
// list. Each index must pick the file that belongs to its table: 4 is "tbexchange", for instance.
Tables::Tables(const Loader& loader)
    : TBProp(LoadTable<cfg::TBProp>(loader, kFileNames[0])),
      TBSkill(LoadTable<cfg::TBSkill>(loader, kFileNames[1])),
      TBEquip(LoadTable<cfg::TBEquip>(loader, kFileNames[2])),
      TBLevel(LoadTable<cfg::TBLevel>(loader, kFileNames[3])),
      TBExchange(LoadTable<cfg::TBExchange>(loader, kFileNames[4])),
      TBEveryDay_Good(LoadTable<cfg::TBEveryDay_Good>(loader, kFileNames[5])),
      TBGood(LoadTable<cfg::TBGood>(loader, kFileNames[6])),
      TBEquip_Good(LoadTable<cfg::TBEquip_Good>(loader, kFileNames[7])),
      TBEquipConsume(LoadTable<cfg::TBEquipConsume>(loader, kFileNames[8])),
      TBTask(LoadTable<cfg::TBTask>(loader, kFileNames[9])),
      TBGrade(LoadTable<cfg::TBGrade>(loader, kFileNames[10])),
      TBGift(LoadTable<cfg::TBGift>(loader, kFileNames[11])),
      TBBoos(LoadTable<cfg::TBBoos>(loader, kFileNames[12])),
      TBSign(LoadTable<cfg::TBSign>(loader, kFileNames[13])),
      TBExtract(LoadTable<cfg::TBExtract>(loader, kFileNames[14])),
      TBStarUP(LoadTable<cfg::TBStarUP>(loader, kFileNames[15])),
      TBGem(LoadTable<cfg::TBGem>(loader, kFileNames[16])),
      TBAttr(LoadTable<cfg::TBAttr>(loader, kFileNames[17])) {
    // The map is filled completely before the first Resolve, so a row could look up a table loaded
    // after its own. It is a local that ends with the constructor, so a row must not keep a
    // reference to it.
    TableMap tables;
    ForEachTable([&](const char* className, const auto& table) { tables.emplace(className, &table); });
    ForEachTable([&](const char*, const auto& table) { table.Resolve(tables); });
}

// The tables share no virtual Resolve or TranslateText, so `each` must be generic and is compiled
// once per table type.
template <class Each>
void Tables::ForEachTable(Each&& each) const {
    // The name becomes the map key, and `emplace` ignores a key already present, so a repeated
    // name would leave the later table out.
    each("TBProp", TBProp);
    each("TBSkill", TBSkill);
    each("TBEquip", TBEquip);
    each("TBLevel", TBLevel);
    each("TBExchange", TBExchange);
    each("TBEveryDay_Good", TBEveryDay_Good);
    each("TBGood", TBGood);
    each("TBEquip_Good", TBEquip_Good);
    each("TBEquipConsume", TBEquipConsume);
    each("TBTask", TBTask);
    each("TBGrade", TBGrade);
    each("TBGift", TBGift);
    each("TBBoos", TBBoos);
    each("TBSign", TBSign);
    each("TBExtract", TBExtract);
    each("TBStarUP", TBStarUP);
    each("TBGem", TBGem);
    each("TBAttr", TBAttr);
}

void Tables::TranslateText(const TextTranslator& translator) const {
    ForEachTable([&](const char*, const auto& table) { table.TranslateText(translator); });
}

}  // namespace cfg
