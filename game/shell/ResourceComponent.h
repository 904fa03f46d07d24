#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "game/shell/Component.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/tasks/FrameAwaiters.h"
#include "platform/tasks/Task.h"

namespace SrcFramework::Runtime::Component {

// The resource loader: assets by path below the engine's resource folder (text assets, sprites, audio
// clips). Object templates are builders of the engine's resources and are instantiated, not loaded.
class ResourceComponent final : public Component<ResourceComponent> {
public:
    static constexpr std::string_view kFullTypeName = "SrcFramework.Runtime.Component.ResourceComponent";

    ResourceComponent* InitComponent() override { return this; }

    // The asset at `assetPath`, loaded at once; null when there is none.
    template <class T>
    static std::shared_ptr<const T> LoadAsset(std::string_view assetPath) {
        platform::Resources& resources = platform::Engine::Current().Assets();
        if constexpr (std::is_same_v<T, platform::TextAsset>) {
            return resources.LoadText(assetPath);
        } else if constexpr (std::is_same_v<T, platform::Sprite>) {
            return resources.LoadSprite(assetPath);
        } else {
            static_assert(std::is_same_v<T, platform::AudioClip>,
                          "text assets, sprites and audio clips load");
            return resources.LoadAudioClip(assetPath);
        }
    }

    // The same load, awaited on the frame loop: the asset, or null when it is missing. Headless loads
    // finish at once; the result comes at the next frame, as a background load's would.
    template <class T>
    static platform::Task<std::shared_ptr<const T>> LoadAssetAsync(std::string assetPath) {
        std::shared_ptr<const T> asset = LoadAsset<T>(assetPath);
        co_await platform::NextFrame();
        co_return asset;
    }
};

}  // namespace SrcFramework::Runtime::Component
