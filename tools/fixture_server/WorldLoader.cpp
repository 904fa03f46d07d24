/*
 * Turns the JSON text of a seed file into a map from open id to player record graph, and throws
 * WorldFormatError at the first value it refuses. Load reads the file and hands the text to Parse,
 * which checks the outer shape and calls ReadPlayer for each account. ReadPlayer fills the root
 * record's own columns first, then its lists, the worn items and the one-row records, through
 * reader functions that a macro generates from the record definitions. Each reader receives the
 * JSON path of its value and extends it for the values inside, so an error names the exact place.
 * Worn items refer to roles by rid, so the roles must be read before them.
 */
#include "tools/fixture_server/WorldLoader.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/data/records/Records.h"

namespace fixture {

namespace {

using nlohmann::json;
using namespace Ashgrove;

// Seed files are written by hand; anything bigger is not one.
constexpr size_t kMaxSeedBytes = 16u << 20;

// Callers rely on this not returning: many dereference an iterator right after an "if (missing)
// Fail(...)" line, with no else branch.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw WorldFormatError(path + ": " + what);
}

// Hands back the same reference it was given, so a check can wrap an expression and the result be
// bound without copying the JSON.
const json& Require(const json& value, json::value_t kind, const std::string& path, const char* what) {
    if (value.type() != kind) Fail(path, std::string("expected ") + what);
    return value;
}

template <class T>
T ReadInteger(const json& value, const std::string& path) {
    // True for signed and unsigned integers alike, but not for a number written with a fraction:
    // 3.0 is refused.
    if (!value.is_number_integer())
        Fail(path, fmt::format("expected an integer from {} to {}", std::numeric_limits<T>::min(),
                               std::numeric_limits<T>::max()));
    // The parser stores non-negative integers as unsigned, so they are compared as uint64_t. Read
    // as int64_t first, 9223372036854775808 would wrap to a negative number and pass as a 64-bit
    // column. For int16_t, 40000 fails the first branch against 32767, while -32768 passes the
    // second.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                          : value.get<int64_t>() >= std::numeric_limits<T>::min() &&
                                value.get<int64_t>() <= std::numeric_limits<T>::max();
    if (!fits)
        Fail(path, fmt::format("integer out of range {} to {}", std::numeric_limits<T>::min(),
                               std::numeric_limits<T>::max()));
    return static_cast<T>(value.get<int64_t>());
}

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", a valid calendar time.
platform::DateTime ReadDateTime(const json& value, const std::string& path) {
    if (!value.is_string()) Fail(path, "expected a date text \"yyyy-MM-dd[ HH:mm:ss]\"");
    const std::string& text = value.get_ref<const std::string&>();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // Length and tail work together, because %2d also accepts a single digit. "2024-1-5xx" has ten
    // characters, but its first x lands in tail and makes the count 4 instead of 3.
    const bool dateOnly =
        text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3;
    // The two lengths exclude each other, so at most one form matches. A text with the date alone
    // leaves hour, minute and second at 0, which is midnight.
    const bool full = text.size() == 19 && std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year,
                                                       &month, &day, &hour, &minute, &second, &tail) == 6;
    if (!dateOnly && !full) Fail(path, "expected a date text \"yyyy-MM-dd[ HH:mm:ss]\"");
    // Year and month are tested before DaysInMonth is called, so it gets only a real month;
    // 2023-02-30 then fails on the day. The tests below zero are needed because %2d reads a sign:
    // an hour written "-1" arrives as -1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > platform::DateTime::DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59 ||
        hour < 0 || minute < 0 || second < 0)
        Fail(path, "no such date or time");
    return platform::DateTime(year, month, day, hour, minute, second);
}

// Declared without a body on purpose of the build: a column type that has no specialization below
// cannot be read until one is added.
template <class T>
T ReadColumn(const json& value, const std::string& path);
template <>
Int ReadColumn<Int>(const json& value, const std::string& path) {
    return ReadInteger<int32_t>(value, path);
}
template <>
Short ReadColumn<Short>(const json& value, const std::string& path) {
    return ReadInteger<int16_t>(value, path);
}
template <>
Long ReadColumn<Long>(const json& value, const std::string& path) {
    return ReadInteger<int64_t>(value, path);
}
template <>
Text ReadColumn<Text>(const json& value, const std::string& path) {
    // Text is the one column kind that takes null; the integer and date readers refuse it.
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) Fail(path, "expected a text or null");
    return value.get<std::string>();
}
template <>
DateTime ReadColumn<DateTime>(const json& value, const std::string& path) {
    return ReadDateTime(value, path);
}

// One record object: its key under the key field's name, its columns under their field names. Keys
// in `extra` belong to the caller; any other key is an error.
struct RecordReader {
    // Both members refer to the arguments of the generated reader function, so a RecordReader must
    // not outlive that call.
    const json& object;
    const std::string& path;
    std::set<std::string> known;
};

#define FIXTURE_KNOWN_COLUMN(reader, Type, field, Prop, Member) reader.known.insert(#field);
// Expands to one lookup per column and expects a variable named record in the surrounding
// function. An absent column calls no setter and so keeps the value the record was constructed
// with.
#define FIXTURE_READ_COLUMN(reader, Type, field, Prop, Member)                       \
    if (const auto found = reader.object.find(#field); found != reader.object.end()) \
        record->Set##Prop(ReadColumn<::Ashgrove::Type>(*found, reader.path + "." #field));

// Needs the complete set of names, so it runs only after the extra keys, the key field and the
// columns have all been inserted.
void CheckKeys(const RecordReader& reader) {
    for (const auto& [key, value] : reader.object.items())
        if (!reader.known.contains(key)) Fail(reader.path + "." + key, "unknown key");
}

// COLUMNS is expanded twice: once to collect the names for CheckKeys, once to read the values. The
// check comes first, so a misspelt column is reported rather than silently left at its default. A
// missing key field is no error here either; the record keeps its constructed key.
#define FIXTURE_DEFINE_READ_RECORD(Record, index, keyField, KeyProp, COLUMNS)                         \
    [[maybe_unused]] std::shared_ptr<Record> Read##Record(const json& value, const std::string& path, \
                                                          std::set<std::string> extra = {}) {         \
        Require(value, json::value_t::object, path, "an object");                                     \
        RecordReader reader{value, path, std::move(extra)};                                           \
        reader.known.insert(#keyField);                                                               \
        COLUMNS(FIXTURE_KNOWN_COLUMN, reader)                                                         \
        CheckKeys(reader);                                                                            \
        auto record = std::make_shared<Record>();                                                     \
        if (const auto found = value.find(#keyField); found != value.end())                           \
            record->Set##KeyProp(ReadColumn<Int>(*found, path + "." #keyField));                      \
        COLUMNS(FIXTURE_READ_COLUMN, reader)                                                          \
        return record;                                                                                \
    }
// ReadUserinfoData, ReadRoleData, ReadEquipData and the other record readers called below come
// from this expansion.
ASHGROVE_RECORDS(FIXTURE_DEFINE_READ_RECORD)
#undef FIXTURE_DEFINE_READ_RECORD

// A list of records into a map under each one's own key; a second record under one key is an error.
template <class Record, class Read, class KeyOf>
void ReadMap(const json& player, const char* name, const std::string& path,
             UserinfoData::Map<std::shared_ptr<Record>>& map, Read read, KeyOf keyOf) {
    // An absent list is allowed and leaves the map as it was.
    const auto found = player.find(name);
    if (found == player.end()) return;
    const std::string listPath = path + "." + name;
    Require(*found, json::value_t::array, listPath, "an array");
    for (size_t i = 0; i < found->size(); ++i) {
        const std::string itemPath = fmt::format("{}[{}]", listPath, i);
        auto record = read((*found)[i], itemPath);
        // The key is taken before the record is moved into the map, since the pointer is empty
        // afterwards.
        const int32_t key = keyOf(*record);
        if (map.ContainsKey(key)) Fail(itemPath, fmt::format("a second record under key {}", key));
        map.Add(key, std::move(record));
    }
}

// "worn": [{"rid": R, "items": [equipment, ...]}]; each item sits in the slot of its equip_type.
void ReadWorn(const json& player, const std::string& path, UserinfoData& root) {
    const auto found = player.find("worn");
    if (found == player.end()) return;
    const std::string listPath = path + ".worn";
    Require(*found, json::value_t::array, listPath, "an array");
    for (size_t i = 0; i < found->size(); ++i) {
        const std::string entryPath = fmt::format("{}[{}]", listPath, i);
        const json& entry = Require((*found)[i], json::value_t::object, entryPath, "an object");
        // An entry is not a record, so no generated reader checks its keys and it is done by hand.
        for (const auto& [key, value] : entry.items())
            if (key != "rid" && key != "items") Fail(entryPath + "." + key, "unknown key");
        const auto rid = entry.find("rid");
        if (rid == entry.end()) Fail(entryPath + ".rid", "missing");
        const int32_t roleId = ReadColumn<Short>(*rid, entryPath + ".rid");
        // Looks in the roles already read, so ReadPlayer must fill roles_data before it calls this
        // function.
        if (!root.roles_data.ContainsKey(roleId)) Fail(entryPath + ".rid", "no role of that rid");
        UserinfoData::WornItems slots(UserinfoData::kWornSlots);
        if (const auto items = entry.find("items"); items != entry.end()) {
            Require(*items, json::value_t::array, entryPath + ".items", "an array");
            for (size_t k = 0; k < items->size(); ++k) {
                const std::string itemPath = fmt::format("{}.items[{}]", entryPath, k);
                auto item = ReadEquipData((*items)[k], itemPath);
                // The item chooses its own slot: equip_type 2 goes to slots[2], and a second item
                // of type 2 in the same entry fails as "slot 2 is taken". The range is tested
                // before the index is used. The bound follows kWornSlots, but the message spells
                // out 0 to 5, so the two must change together.
                const int32_t slot = item->Equip_type();
                if (slot < 0 || slot >= static_cast<int32_t>(slots.size()))
                    Fail(itemPath + ".equip_type", "a worn slot is 0 to 5");
                if (slots[slot]) Fail(itemPath, fmt::format("slot {} is taken", slot));
                slots[slot] = std::move(item);
            }
        }
        // Replaces the empty array that ReadPlayer put there; an entry without "items" stores
        // empty slots again.
        root.equips_data_role_wear.Set(roleId, std::move(slots));
    }
}

template <class Record, class Read>
void ReadOne(const json& player, const char* name, const std::string& path, std::shared_ptr<Record>& into,
             Read read) {
    // Only an absent key gives the default record. A key present with null still goes to the
    // reader, which refuses it because it is not an object.
    if (const auto found = player.find(name); found != player.end())
        into = read(*found, path + "." + name);
    else
        into = std::make_shared<Record>();  // the client reads every one-row record without a test
}

std::shared_ptr<UserinfoData> ReadPlayer(const json& value, const std::string& path) {
    // Keys of the player object that are not columns of UserinfoData. A new collection needs its
    // name here as well as a read call below, or CheckKeys rejects it as unknown.
    static const std::set<std::string> kCollections = {
        "roles",     "props",    "bag",        "worn",         "tasks",
        "gift",      "dungeons", "level_data", "offline_data", "underground_data",
        "state_data"};
    auto root = ReadUserinfoData(value, path, kCollections);
    // Default arguments are lost when a function is passed as a value, so this wrapper supplies
    // the empty extra set and leaves the two-argument call that ReadMap and ReadOne make.
    const auto read = [](auto reader) {
        return [reader](const json& item, const std::string& at) { return reader(item, at, {}); };
    };
    ReadMap<RoleData>(value, "roles", path, root->roles_data, read(ReadRoleData),
                      [](const RoleData& role) { return static_cast<int32_t>(role.Rid()); });
    ReadMap<PropData>(value, "props", path, root->props_data, read(ReadPropData),
                      [](const PropData& prop) { return prop.Pid(); });
    ReadMap<EquipData>(value, "bag", path, root->equips_data_inbag, read(ReadEquipData),
                       [](const EquipData& item) { return item.Id(); });
    ReadMap<TaskData>(value, "tasks", path, root->task_data, read(ReadTaskData),
                      [](const TaskData& task) { return task.Tid(); });
    // Every role has a worn array, the listed ones filled.
    for (const auto& pair : root->roles_data)
        root->equips_data_role_wear.Set(pair.Key, UserinfoData::WornItems(UserinfoData::kWornSlots));
    ReadWorn(value, path, *root);
    ReadOne(value, "gift", path, root->gift, read(ReadGiftData));
    ReadOne(value, "dungeons", path, root->dungeons, read(ReadDungeonData));
    ReadOne(value, "level_data", path, root->level_data, read(ReadLevelData));
    ReadOne(value, "offline_data", path, root->offline_data, read(ReadOfflineData));
    ReadOne(value, "underground_data", path, root->underground_data, read(ReadUndergroundData));
    ReadOne(value, "state_data", path, root->state_data, read(ReadStateData));
    return root;
}

}  // namespace

SeededAccounts WorldLoader::Parse(std::string_view text) {
    if (text.size() > kMaxSeedBytes) Fail("$", fmt::format("larger than {} bytes", kMaxSeedBytes));
    // The last argument turns parser exceptions off; bad text comes back as a discarded value,
    // which the next line turns into a WorldFormatError.
    const json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) Fail("$", "not JSON");
    Require(document, json::value_t::object, "$", "an object");
    for (const auto& [key, value] : document.items())
        if (key != "accounts") Fail("$." + key, "unknown key");
    SeededAccounts accounts;
    const auto list = document.find("accounts");
    if (list == document.end()) return accounts;
    Require(*list, json::value_t::array, "accounts", "an array");
    // Spans all accounts of the file, because a uid must be unique across players and not just
    // within one entry.
    std::set<int32_t> uids;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = fmt::format("accounts[{}]", i);
        const json& entry = Require((*list)[i], json::value_t::object, path, "an object");
        for (const auto& [key, value] : entry.items())
            if (key != "openid" && key != "player") Fail(path + "." + key, "unknown key");
        const auto openid = entry.find("openid");
        // The order matters: the end test guards the dereference, and the string test guards
        // get_ref, which throws a different exception on another type.
        if (openid == entry.end() || !openid->is_string() || openid->get_ref<const std::string&>().empty())
            Fail(path + ".openid", "expected a non-empty text");
        const std::string id = openid->get<std::string>();
        if (accounts.contains(id)) Fail(path + ".openid", "a second account of open id \"" + id + "\"");
        const auto player = entry.find("player");
        // An account without "player" passes through the same reader as an empty object, so it
        // gets the same defaults and must still meet the uid rules below.
        auto root = player == entry.end() ? ReadPlayer(json::object(), path + ".player")
                                          : ReadPlayer(*player, path + ".player");
        if (root->Uid() <= 0) Fail(path + ".player.uid", "every player needs a positive uid");
        if (!uids.insert(root->Uid()).second) Fail(path + ".player.uid", "a second player of that uid");
        // An absent or null account column takes the open id; a text given in the file stays.
        if (!root->Account()) root->SetAccount(id);
        accounts.emplace(id, std::move(root));
    }
    return accounts;
}

SeededAccounts WorldLoader::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw WorldFormatError(path + ": cannot be read");
    std::ostringstream text;
    // An empty file leaves the text empty, and Parse then refuses it as not JSON.
    text << file.rdbuf();
    try {
        return Parse(text.str());
    } catch (const WorldFormatError& error) {
        // Parse knows only JSON paths, so the file name is put in front here, as in "world.json:
        // accounts[0].openid: expected a non-empty text".
        throw WorldFormatError(path + ": " + error.what());
    }
}

}  // namespace fixture
