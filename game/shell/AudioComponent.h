#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/shell/Component.h"
#include "platform/engine/Assets.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Handle.h"

namespace SrcFramework::Runtime::Component {

// The three groups of the audio mixer below "Master", in this order.
enum class AudioGroupType : int32_t { BGM_GROUPMIXER = 0, EFFECT_GROUPMIXER = 1, UIEFFECT_GROUPMIXER = 2 };

// The member name of a group kind ("BGM_GROUPMIXER"), which also begins its volume parameter's name.
std::string_view AudioGroupName(AudioGroupType groupType);

// Plays clips through named, reusable audio sources routed into the mixer's three groups, and sets the
// groups' volumes from the settings' 0 to 100 scale. Main thread only.
class AudioComponent final : public Component<AudioComponent> {
public:
    static constexpr std::string_view kFullTypeName = "SrcFramework.Runtime.Component.AudioComponent";

    // Set in the scene: the mixer ("Master" with the music, effect and interface groups below it, and one
    // exposed decibel parameter per group named after the group kind followed by "Volume") and the button
    // click clip.
    std::shared_ptr<platform::AudioMixer> audioMixer;
    std::shared_ptr<const platform::AudioClip> btn_clip;

    // Starts both tables; the groups matching "Master" give the music (second), effect (third) and
    // interface (fourth) groups.
    AudioComponent* InitComponent() override;

    // Plays `clip` on the source registered as `SourceName`, made on first use as the object
    // `SourceName` + "Audio" under this component's object with its output fixed to the group of
    // `groupType`. `isLoop` switches the source to looping (false leaves it as it was); the clip starts
    // from 0, cutting off one still playing. No clip: the error "音效片段为空请检查!" and nothing plays.
    static void PlayAudio(std::shared_ptr<const platform::AudioClip> clip, AudioGroupType groupType,
                          const std::string& SourceName, bool isLoop = false);
    // The group's volume parameter in decibels: -65 at 0 or below, else volume / 100 x 55 - 45.
    static void SetVolme(float volume, AudioGroupType groupType);
    // Volume in decibels for a 0 to 100 setting.
    static float VolumeDecibels(float volume);

    void PlayButtonClickAudio();

private:
    struct State {
        std::map<std::string, platform::Handle<platform::AudioSource>> m_Audios;
        std::map<AudioGroupType, std::shared_ptr<platform::AudioMixerGroup>> m_AudioMixerGroups;
    };
    static State& Shared();
};

}  // namespace SrcFramework::Runtime::Component
