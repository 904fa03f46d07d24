/*
 * Plays clips on named audio sources and sets the mixer's volumes. InitComponent has to run before
 * the first PlayAudio, because it fills the group table from which a new source takes its output.
 * PlayAudio looks the name up in the source table and makes a source when there is none. Both
 * tables live in one shared State that the static methods reach directly; the instance supplies
 * the mixer and the parent object for new sources.
 */
#include "game/shell/AudioComponent.h"

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework::Runtime::Component {

std::string_view AudioGroupName(AudioGroupType groupType) {
    switch (groupType) {
        case AudioGroupType::BGM_GROUPMIXER:
            return "BGM_GROUPMIXER";
        case AudioGroupType::EFFECT_GROUPMIXER:
            return "EFFECT_GROUPMIXER";
        case AudioGroupType::UIEFFECT_GROUPMIXER:
            return "UIEFFECT_GROUPMIXER";
    }
    // Reached only by a number cast to the enum that matches none of its three members.
    throw platform::ArgumentOutOfRangeException("groupType", "Not an audio group kind.");
}

AudioComponent::State& AudioComponent::Shared() {
    return EngineStatic<State>();
}

AudioComponent* AudioComponent::InitComponent() {
    State& state = Shared();
    state.m_Audios.clear();
    state.m_AudioMixerGroups.clear();
    if (audioMixer == nullptr) throw platform::NullReferenceException("The audio component has no mixer.");
    const auto groups = audioMixer->FindMatchingGroups("Master");
    // The groups are taken by position, 1 to 3 after Master at 0, so their order in the mixer
    // decides which sounds go where.
    if (groups.size() < 4) {
        throw platform::IndexOutOfRangeException(
            fmt::format("The mixer has {} groups from \"Master\"; the music, effect and interface groups "
                        "must follow it.",
                        groups.size()));
    }
    state.m_AudioMixerGroups[AudioGroupType::BGM_GROUPMIXER] = groups[1];
    state.m_AudioMixerGroups[AudioGroupType::EFFECT_GROUPMIXER] = groups[2];
    state.m_AudioMixerGroups[AudioGroupType::UIEFFECT_GROUPMIXER] = groups[3];
    return this;
}

void AudioComponent::PlayAudio(std::shared_ptr<const platform::AudioClip> clip, AudioGroupType groupType,
                               const std::string& SourceName, bool isLoop) {
    if (clip == nullptr) {
        platform::Console::LogError("音效片段为空请检查!");
        return;
    }
    State& state = Shared();
    platform::AudioSource* source = nullptr;
    if (auto found = state.m_Audios.find(SourceName); found != state.m_Audios.end())
        source = found->second.Get();
    // Null either for a name not played before or for a source destroyed since; in both cases a
    // new source is made and its table entry written.
    if (source == nullptr) {
        AudioComponent& self = *I();
        platform::SceneObject& object =
            platform::Engine::Current().CreateObject(SourceName + "Audio", &self.GetSceneObject());
        auto group = state.m_AudioMixerGroups.find(groupType);
        if (group == state.m_AudioMixerGroups.end()) {
            throw platform::KeyNotFoundException(fmt::format(
                "No mixer group for {}: the audio component is not set up.", AudioGroupName(groupType)));
        }
        source = &object.AddComponent<platform::AudioSource>();
        source->outputGroup = group->second;
        source->playOnStart = false;
        state.m_Audios[SourceName] = source;
    }
    if (isLoop) source->loop = true;
    source->time = 0;
    source->clip = std::move(clip);
    source->Play();
}

float AudioComponent::VolumeDecibels(float volume) {
    if (volume <= 0) return -65.0f;
    // A volume of 1 gives -44.45, 50 gives -17.5 and 100 gives 10, so the step to -65 at 0 is a
    // jump and not the end of this line.
    return volume / 100.0f * 55.0f - 45.0f;
}

void AudioComponent::SetVolme(float volume, AudioGroupType groupType) {
    AudioComponent& self = *I();
    if (self.audioMixer == nullptr)
        throw platform::NullReferenceException("The audio component has no mixer.");
    // The parameter for music is "BGM_GROUPMIXERVolume", so the strings from AudioGroupName must
    // keep matching the names exposed by the mixer.
    self.audioMixer->SetFloat(std::string(AudioGroupName(groupType)) + "Volume", VolumeDecibels(volume));
}

void AudioComponent::PlayButtonClickAudio() {
    // Clicks share one source, so a quick second click restarts the sound. It is routed to the
    // effect group and therefore follows that volume, not the interface one.
    PlayAudio(btn_clip, AudioGroupType::EFFECT_GROUPMIXER, "UISource", false);
}

}  // namespace SrcFramework::Runtime::Component
