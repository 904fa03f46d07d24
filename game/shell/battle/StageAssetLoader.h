#pragma once

#include <memory>
#include <vector>

#include "game/shell/PoolManager.h"
#include "platform/engine/DataAssets.h"

namespace SrcFramework {

// The effect pool list of the battle scene (kind "PoolList").
struct PoolList {
    std::vector<game::ObjectDefine> pools;
};

// A list of sprites (kind "SpriteList"): the battle scene's backgrounds, five per background.
struct SpriteList {
    std::vector<std::shared_ptr<const platform::Sprite>> sprites;
};

// Reads the battle scene's pool list and sprite lists; the format is written down beside the files
// (assets/场景数据/README.md). A pool list is refused for a repeated effect kind, a sprite list for a
// path that names no sprite. Main thread only.
class StageAssetLoader {
public:
    static constexpr const char* kPoolListKind = "PoolList";
    static constexpr const char* kSpriteListKind = "SpriteList";
    // Entries a list may hold.
    static constexpr size_t kMaxEntries = 1024;

    static void Register(platform::DataAssets& assets);
    static std::shared_ptr<PoolList> LoadPoolList(const platform::DataAssetSource& source);
    static std::shared_ptr<SpriteList> LoadSpriteList(const platform::DataAssetSource& source);
};

}  // namespace SrcFramework
