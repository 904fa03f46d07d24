/*
 * Fills the platform type registry with engine enumerations and asset classes.
 * RegisterWrapperTypes is the entry: behind a once flag it runs the shared registration, obtains
 * one module and passes it to the two group functions. These go through the Enum and Asset
 * helpers, which look a type up first, so a type registered earlier keeps its existing entry.
 */
#include "framework/scene/wrappers/WrapperTypes.h"

#include <mutex>

#include "framework/client/core/ShareTypes.h"
#include "platform/engine/AnimationTypes.h"
#include "platform/engine/Assets.h"
#include "platform/engine/CameraTypes.h"
#include "platform/engine/HideFlags.h"
#include "platform/engine/LightTypes.h"
#include "platform/engine/RenderAssets.h"
#include "platform/engine/SendMessageOptions.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/runtime/TypeRegistry.h"
#include "platform/ui/ImageTypes.h"

namespace BuildComponent {

namespace {

// Each type once, whoever registers it first (the engine's own types may be registered by others).
template <class E>
void Enum(platform::ModuleInfo& module, const char* name, std::vector<platform::EnumEntry> entries = {}) {
    // When the type is already known, the name and entries given here are dropped and the earlier
    // registration stands.
    if (platform::TypeOf<E>() == nullptr) platform::RegisterEnum<E>(module, name, std::move(entries));
}

// The builder is finished at once, with no members or constructor declared, so this adds only the
// class under its name.
template <class C>
void Asset(platform::ModuleInfo& module, const char* name) {
    if (platform::TypeOf<C>() == nullptr) platform::TypeBuilder<C>::Class(module, name).Done();
}

void RegisterAnimationTypes(platform::ModuleInfo& module) {
    using namespace platform;
    Enum<AnimatorUpdateMode>(module, "Engine.AnimatorUpdateMode",
                             {{"Normal", 0}, {"Physics", 1}, {"UnscaledTime", 2}});
    Enum<AnimatorCullingMode>(module, "Engine.AnimatorCullingMode",
                              {{"AlwaysAnimate", 0}, {"CullUpdateTransforms", 1}, {"CullCompletely", 2}});
    Enum<IkGoal>(module, "Engine.IkGoal",
                 {{"LeftFoot", 0}, {"RightFoot", 1}, {"LeftHand", 2}, {"RightHand", 3}});
    Enum<IkHint>(module, "Engine.IkHint",
                 {{"LeftKnee", 0}, {"RightKnee", 1}, {"LeftElbow", 2}, {"RightElbow", 3}});
    // No entry list is given, so the empty default reaches RegisterEnum and this call supplies no
    // value names.
    Enum<HumanBone>(module, "Engine.HumanBone");
    // The values are not consecutive (PingPong is 4, ClampForever 8), so an entry's place in the
    // list cannot stand in for its number.
    Enum<WrapMode>(module, "Engine.WrapMode",
                   {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
    Enum<AnimationCullingType>(module, "Engine.AnimationCullingType",
                               {{"AlwaysAnimate", 0}, {"BasedOnRenderers", 1}});
    Enum<PlayMode>(module, "Engine.PlayMode", {{"StopSameLayer", 0}, {"StopAll", 4}});
    Enum<QueueMode>(module, "Engine.QueueMode", {{"CompleteOthers", 0}, {"PlayNow", 2}});
    Asset<AnimationClip>(module, "Engine.AnimationClip");
    Asset<AnimatorController>(module, "Engine.AnimatorController");
    Asset<Avatar>(module, "Engine.Avatar");
}

// Of the enumerations here, only SendMessageOptions passes named entries; the others are
// registered by type and name alone.
void RegisterRenderTypes(platform::ModuleInfo& module) {
    using namespace platform;
    Enum<RenderingPath>(module, "Engine.RenderingPath");
    Enum<OpaqueSortMode>(module, "Engine.OpaqueSortMode");
    Enum<TransparencySortMode>(module, "Engine.TransparencySortMode");
    Enum<CameraType>(module, "Engine.CameraType");
    Enum<CameraClearFlags>(module, "Engine.CameraClearFlags");
    Enum<DepthTextureMode>(module, "Engine.DepthTextureMode");
    Enum<GateFitMode>(module, "Engine.GateFitMode");
    Enum<StereoTargetEyeMask>(module, "Engine.StereoTargetEyeMask");
    Enum<LightType>(module, "Engine.LightType");
    Enum<LightShape>(module, "Engine.LightShape");
    Enum<LightShadowCasterMode>(module, "Engine.LightShadowCasterMode");
    Enum<LightShadows>(module, "Engine.LightShadows");
    Enum<LightShadowResolution>(module, "Engine.LightShadowResolution");
    Enum<LightRenderMode>(module, "Engine.LightRenderMode");
    Enum<ui::ImageType>(module, "Engine.UI.ImageType");
    Enum<ui::FillMethod>(module, "Engine.UI.FillMethod");
    Enum<ui::CanvasUpdate>(module, "Engine.UI.CanvasUpdate");
    Enum<HideFlags>(module, "Engine.HideFlags");
    Enum<SendMessageOptions>(module, "Engine.SendMessageOptions",
                             {{"RequireReceiver", 0}, {"DontRequireReceiver", 1}});
    Asset<Texture>(module, "Engine.Texture");
    Asset<RenderTexture>(module, "Engine.RenderTexture");
    Asset<LensFlare>(module, "Engine.LensFlare");
    Asset<Sprite>(module, "Engine.Sprite");
    Asset<Material>(module, "Engine.Material");
}

}  // namespace

void RegisterWrapperTypes() {
    static std::once_flag once;
    // Concurrent first callers wait here until the registration is complete, so none returns to a
    // half-filled registry. If the lambda throws, the flag stays unset and the next call runs it
    // again; the lookups in Enum and Asset then skip the types already added.
    std::call_once(once, [] {
        // Runs before the engine types, so the lookups below also see whatever this call
        // registers.
        Net::Share::RegisterShareTypes();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("Tessera.Scene.Wrappers");
        RegisterAnimationTypes(module);
        RegisterRenderTypes(module);
    });
}

}  // namespace BuildComponent
