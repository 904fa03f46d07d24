#include "framework/scene/wrappers/WrapperTypes.h"

#include <mutex>

#include "framework/client/core/ShareTypes.h"
#include "platform/engine/AnimationTypes.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/runtime/TypeRegistry.h"

namespace BuildComponent {

void RegisterWrapperTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Net::Share::RegisterShareTypes();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("Tessera.Scene.Wrappers");
        platform::RegisterEnum<platform::AnimatorUpdateMode>(
            module, "Engine.AnimatorUpdateMode", {{"Normal", 0}, {"Physics", 1}, {"UnscaledTime", 2}});
        platform::RegisterEnum<platform::AnimatorCullingMode>(
            module, "Engine.AnimatorCullingMode",
            {{"AlwaysAnimate", 0}, {"CullUpdateTransforms", 1}, {"CullCompletely", 2}});
        platform::RegisterEnum<platform::IkGoal>(
            module, "Engine.IkGoal", {{"LeftFoot", 0}, {"RightFoot", 1}, {"LeftHand", 2}, {"RightHand", 3}});
        platform::RegisterEnum<platform::IkHint>(
            module, "Engine.IkHint",
            {{"LeftKnee", 0}, {"RightKnee", 1}, {"LeftElbow", 2}, {"RightElbow", 3}});
        platform::RegisterEnum<platform::HumanBone>(module, "Engine.HumanBone");
        platform::RegisterEnum<platform::WrapMode>(
            module, "Engine.WrapMode",
            {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
        platform::RegisterEnum<platform::AnimationCullingType>(
            module, "Engine.AnimationCullingType", {{"AlwaysAnimate", 0}, {"BasedOnRenderers", 1}});
        platform::RegisterEnum<platform::PlayMode>(module, "Engine.PlayMode",
                                                   {{"StopSameLayer", 0}, {"StopAll", 4}});
        platform::RegisterEnum<platform::QueueMode>(module, "Engine.QueueMode",
                                                    {{"CompleteOthers", 0}, {"PlayNow", 2}});
        platform::TypeBuilder<platform::AnimationClip>::Class(module, "Engine.AnimationClip").Done();
        platform::TypeBuilder<platform::AnimatorController>::Class(module, "Engine.AnimatorController")
            .Done();
        platform::TypeBuilder<platform::Avatar>::Class(module, "Engine.Avatar").Done();
    });
}

}  // namespace BuildComponent
