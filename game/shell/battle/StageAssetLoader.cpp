/*
 * Turns the JSON lists of the battle scene into typed lists. Both loaders wrap the source in an
 * AssetReader, check the field names, fetch the array through List and convert its entries in file
 * order. The checks rely on Refuse not returning, since the code after it would go on with the bad
 * value.
 */
#include "game/shell/battle/StageAssetLoader.h"

#include <set>

#include <fmt/format.h>

#include "game/shell/battle/AssetReader.h"
#include "game/shell/battle/SkillEnums.h"

namespace SrcFramework {

namespace {

// The reference points into the source's document, so it is valid only as long as the source is.
const nlohmann::json& List(const AssetReader& reader, std::string_view key) {
    const nlohmann::json& list = reader.Field(reader.Source().document, "list", key);
    if (!list.is_array()) reader.Refuse("list", fmt::format("{0}: not a list", key));
    // The limit itself is allowed: 1024 entries pass and 1025 are refused.
    if (list.size() > StageAssetLoader::kMaxEntries) {
        reader.Refuse("list", fmt::format("{0}: more than {1} entries", key, StageAssetLoader::kMaxEntries));
    }
    return list;
}

}  // namespace

void StageAssetLoader::Register(platform::DataAssets& assets) {
    assets.RegisterKind<PoolList>(kPoolListKind, &LoadPoolList);
    assets.RegisterKind<SpriteList>(kSpriteListKind, &LoadSpriteList);
}

std::shared_ptr<PoolList> StageAssetLoader::LoadPoolList(const platform::DataAssetSource& source) {
    const AssetReader reader(source);
    reader.Expect(source.document, "list", {"kind", "pools"});
    auto result = std::make_shared<PoolList>();
    std::set<PoolType> seen;
    const nlohmann::json& pools = List(reader, "pools");
    for (size_t i = 0; i < pools.size(); ++i) {
        const std::string where = fmt::format("pool {0}", i);
        reader.Expect(pools[i], where, {"poolType", "prefab"});
        game::ObjectDefine define;
        define.poolType = reader.Enum<PoolType>(reader.Field(pools[i], where, "poolType"), where, "poolType");
        define.prefab = reader.Text(reader.Field(pools[i], where, "prefab"), where, "prefab");
        // insert reports false for a kind already in the set, so the second pool of a kind is
        // refused. Entries count from 0, so a clash in the third one is reported as "pool 2".
        if (!seen.insert(define.poolType).second) {
            reader.Refuse(
                where, fmt::format("poolType: '{0}' has a pool already", cfg::EnumToString(define.poolType)));
        }
        result->pools.push_back(std::move(define));
    }
    return result;
}

std::shared_ptr<SpriteList> StageAssetLoader::LoadSpriteList(const platform::DataAssetSource& source) {
    const AssetReader reader(source);
    reader.Expect(source.document, "list", {"kind", "sprites"});
    auto result = std::make_shared<SpriteList>();
    const nlohmann::json& sprites = List(reader, "sprites");
    for (size_t i = 0; i < sprites.size(); ++i) {
        const std::string where = fmt::format("sprite {0}", i);
        // Sprites keep their file order, because users find a background by position. The same
        // path may appear twice; there is no check for repeats as there is for pools.
        result->sprites.push_back(source.SpriteAt(reader.Text(sprites[i], where, "path"), where));
    }
    return result;
}

}  // namespace SrcFramework
