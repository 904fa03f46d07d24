/*
 * Turns the JSON document of an entity asset into a role or monster object. Register ties each
 * kind name to its load function; a load checks the document's fields first, then ReadEntity fills
 * the part both kinds share, calling ReadStats for the two stat blocks, and a role adds its career
 * and bonds. Each load builds its own AssetReader over the source, so no state passes from one
 * load to the next.
 */
#include "game/shell/battle/EntityDataLoader.h"

#include <fmt/format.h>

#include "game/shell/battle/AssetReader.h"

namespace SrcFramework {

namespace {

NumericalBase ReadStats(const AssetReader& reader, const nlohmann::json& document, std::string_view key) {
    const nlohmann::json& stats = reader.Field(document, "entity", key);
    reader.Expect(
        stats, key,
        {"MaxHP", "ATK", "Defence", "ActionSpeed", "ArmorPenetration", "CritRate", "CriticalDamage"});
    // Reads are labelled with the block's key rather than "entity", which keeps BaseNumer and
    // GrowNumer apart, as both have the same field names.
    auto field = [&](std::string_view name) { return reader.Int(reader.Field(stats, key, name), key, name); };
    NumericalBase result;
    result.MaxHP = field("MaxHP");
    result.ATK = field("ATK");
    result.Defence = field("Defence");
    result.ActionSpeed = field("ActionSpeed");
    result.ArmorPenetration = field("ArmorPenetration");
    result.CritRate = field("CritRate");
    result.CriticalDamage = field("CriticalDamage");
    return result;
}

// The fields every entity asset has.
void ReadEntity(const AssetReader& reader, EntityData& data) {
    const nlohmann::json& document = reader.Source().document;
    data.EntityId = reader.Int(reader.Field(document, "entity", "EntityId"), "entity", "EntityId");
    data.Name = reader.Text(reader.Field(document, "entity", "Name"), "entity", "Name");
    const std::string& icon = reader.Text(reader.Field(document, "entity", "Icon"), "entity", "Icon");
    data.Icon = reader.Source().SpriteAt(icon, "entity: Icon");
    data.Des = reader.Text(reader.Field(document, "entity", "Des"), "entity", "Des");
    data.BaseNumer = ReadStats(reader, document, "BaseNumer");
    data.GrowNumer = ReadStats(reader, document, "GrowNumer");
}

}  // namespace

void EntityDataLoader::Register(platform::DataAssets& assets) {
    assets.RegisterKind<RoleEntityData>(kRoleKind, &LoadRole);
    assets.RegisterKind<MonsterEntityData>(kMonsterKind, &LoadMonster);
}

std::shared_ptr<RoleEntityData> EntityDataLoader::LoadRole(const platform::DataAssetSource& source) {
    const AssetReader reader(source);
    reader.Expect(
        source.document, "entity",
        {"kind", "EntityId", "Name", "Icon", "Des", "BaseNumer", "GrowNumer", "careerType", "fetterType"});
    auto role = std::make_shared<RoleEntityData>();
    ReadEntity(reader, *role);
    role->careerType = reader.Enum<cfg::CareerType>(reader.Field(source.document, "entity", "careerType"),
                                                    "entity", "careerType");
    const nlohmann::json& bonds = reader.Field(source.document, "entity", "fetterType");
    // nlohmann::json iterates a bare value as one element and null as none, so without this test a
    // lone bond name or a null would pass through the loop as if it were a list.
    if (!bonds.is_array()) reader.Refuse("entity", "fetterType: not a list of bond names");
    int32_t flags = 0;
    for (const nlohmann::json& bond : bonds) {
        // Bonds combine as bits: values 1 and 4 would give 5. Naming a bond twice changes nothing,
        // and an empty list leaves 0.
        flags |= static_cast<int32_t>(reader.Enum<FetterType>(bond, "entity", "fetterType"));
    }
    role->fetterType = static_cast<FetterType>(flags);
    return role;
}

std::shared_ptr<MonsterEntityData> EntityDataLoader::LoadMonster(const platform::DataAssetSource& source) {
    const AssetReader reader(source);
    // The role's list without careerType and fetterType; a field added to ReadEntity has to be
    // added to both lists.
    reader.Expect(source.document, "entity",
                  {"kind", "EntityId", "Name", "Icon", "Des", "BaseNumer", "GrowNumer"});
    auto monster = std::make_shared<MonsterEntityData>();
    ReadEntity(reader, *monster);
    return monster;
}

}  // namespace SrcFramework
