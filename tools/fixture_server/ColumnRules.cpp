/*
 * Judges a client's change to one column of its own record and writes it if it passes.
 * ApplyColumnChange does its work inside the callback of world.Change, where the player's record
 * and the server's Progress are both at hand; Progress says which steps earlier rewards have
 * opened. The outcome travels in one refusal text: each case sets or clears it and returns, while
 * a case that finds values of the wrong count or type breaks out of the switch to a shared
 * message.
 */
#include "tools/fixture_server/ColumnRules.h"

#include <fmt/format.h>

#include "game/data/records/AshgroveHashProto.h"
#include "game/data/records/Records.h"

namespace fixture {

using Ashgrove::UserinfoData;
using platform::Boxed;
using Column = AshgroveHashProto;

namespace {

// Takes only a boxed Int32, with no conversion from other integer types. `out` is left alone when
// the index is past the end or the type differs.
bool IntAt(const std::vector<Boxed>& values, size_t index, int32_t& out) {
    if (index >= values.size() || !values[index].Is<int32_t>()) return false;
    out = values[index].Get<int32_t>();
    return true;
}

// The item `id` of the player, in the bag or worn; null when it holds none.
std::shared_ptr<Ashgrove::EquipData> OwnItem(UserinfoData& player, int32_t id) {
    // The result shares the object in the player's record, so a change made through it is a change
    // to the bag or worn item itself. Worn slots can be null and are skipped.
    std::shared_ptr<Ashgrove::EquipData> item;
    if (player.equips_data_inbag.TryGetValue(id, item)) return item;
    for (const auto& pair : player.equips_data_role_wear)
        for (const auto& worn : pair.Value)
            if (worn && worn->Id() == id) return worn;
    return nullptr;
}

// `open` is a permit for a single step and is used up only when the step is accepted; a wrong
// value leaves it open. With level 7 and an open permit, 8 passes and closes it, and a following 9
// is refused until the permit is opened again.
std::string OneStep(int32_t current, int32_t value, bool& open, const char* what) {
    if (value != current + 1) return fmt::format("{} {} to {} is not one step", what, current, value);
    if (!open) return fmt::format("no level reward allows {} {}", what, value);
    open = false;
    return {};
}

}  // namespace

std::string NickRefusal(const std::string& nick) {
    size_t characters = 0;
    for (const char c : nick) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the control
        // character test, so the comparison is made on the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return "control character in the nickname";
        if (c == '<' || c == '>') return "markup in the nickname";
        // Counts UTF-8 characters by leaving out continuation bytes (binary 10xxxxxx): "é" is C3
        // A9 and counts once. The limit is thus on characters, and twelve three-byte characters,
        // 36 bytes, still fit.
        if ((byte & 0xC0) != 0x80) ++characters;
    }
    if (characters == 0) return "empty nickname";
    if (characters > kMaxNickLength) return fmt::format("nickname longer than {} characters", kMaxNickLength);
    return {};
}

std::string ApplyColumnChange(FixtureWorld& world, const std::string& account, uint16_t column,
                              const std::vector<Boxed>& values) {
    // This text stands if world.Change does not run the callback; each way through the callback
    // replaces it.
    std::string refusal = "unknown account";
    world.Change(account, [&](UserinfoData& player, FixtureWorld::Progress& progress) {
        int32_t value = 0;
        // For columns that take one value: index 0 if exactly one was sent, otherwise an index
        // past the end, which IntAt refuses. Two values give index 2, an empty list index 0 of
        // nothing.
        const size_t single = values.size() == 1 ? 0 : values.size();
        switch (static_cast<Column>(column)) {
            case Column::LEVEL_LEVEL_ID:
                if (!IntAt(values, single, value)) break;
                refusal = OneStep(player.level_data->Level_id(), value, progress.levelStepOpen, "level");
                if (refusal.empty()) player.level_data->SetLevel_id(value);
                return;
            case Column::OFFLINE_BATTLELEVEL:
                if (!IntAt(values, single, value)) break;
                refusal = OneStep(player.offline_data->Battlelevel(), value, progress.offlineStepOpen,
                                  "offline level");
                if (refusal.empty()) player.offline_data->SetBattlelevel(value);
                return;
            case Column::LEVEL_BOOS_ID:
                if (!IntAt(values, single, value)) break;
                // Boss ids start at 3000 for progress 1. With rewardedBoss 3004 and progress 3,
                // the values 4 and 5 pass, so progress may rise by more than one; 3 and 6 are
                // refused.
                if (value <= player.level_data->Boos_id() || value > progress.rewardedBoss - 2999) {
                    refusal = fmt::format("boss progress {} to {} beyond the last boss rewarded",
                                          player.level_data->Boos_id(), value);
                    return;
                }
                player.level_data->SetBoos_id(value);
                refusal.clear();
                return;
            case Column::DUNGEON_COIN_COUNT:
            case Column::DUNGEON_MATERIAL_COUNT: {
                if (!IntAt(values, single, value)) break;
                const bool coin = static_cast<Column>(column) == Column::DUNGEON_COIN_COUNT;
                const int32_t current =
                    coin ? player.dungeons->Coin_count() : player.dungeons->Material_count();
                // From 2 only 1 is accepted. At 0 the value -1 would match the first test, so the
                // second keeps the count from going negative.
                if (value != current - 1 || value < 0) {
                    refusal = fmt::format("dungeon attempts {} to {} is not one spent", current, value);
                    return;
                }
                coin ? player.dungeons->SetCoin_count(value) : player.dungeons->SetMaterial_count(value);
                refusal.clear();
                return;
            }
            case Column::EQUIP_ISLOCK: {
                int32_t id = 0;
                // The item id comes first and the lock value second.
                if (values.size() != 2 || !IntAt(values, 0, id) || !IntAt(values, 1, value)) break;
                const auto item = OwnItem(player, id);
                if (!item) {
                    refusal = fmt::format("item {} is not the player's", id);
                    return;
                }
                if (value != 0 && value != 1) {
                    refusal = fmt::format("lock value {}", value);
                    return;
                }
                item->SetIslock(value);
                refusal.clear();
                return;
            }
            case Column::USERINFO_NICK: {
                if (values.size() != 1 || !values[0].Is<std::string>()) break;
                const std::string nick = values[0].Get<std::string>();
                refusal = NickRefusal(nick);
                if (refusal.empty()) player.SetNick(nick);
                return;
            }
            default:
                refusal = "the client does not write this column";
                return;
        }
        // Reached only by a break, that is, when the count or type of the values did not fit the
        // column.
        refusal = "values of the wrong kind";
    });
    return refusal;
}

}  // namespace fixture
