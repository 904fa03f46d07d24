/*
 * Loads the two music clips at set-up and passes the requested one to AudioComponent for playback.
 */
#include "game/shell/AudioManager.h"

#include "game/shell/AudioComponent.h"
#include "game/shell/ResourceComponent.h"
#include "platform/runtime/Exceptions.h"

namespace game {

using SrcFramework::Runtime::Component::AudioComponent;
using SrcFramework::Runtime::Component::AudioGroupType;
using SrcFramework::Runtime::Component::ResourceComponent;

void AudioManager::OnInit() {
    audioDic[AudioType::Lobby] = ResourceComponent::LoadAsset<platform::AudioClip>("Audio/BGM/Lobby_Bgm");
    audioDic[AudioType::Battle] = ResourceComponent::LoadAsset<platform::AudioClip>("Audio/BGM/Battle_Bgm");
}

void AudioManager::PlayBGM(AudioType type) {
    auto clip = audioDic.find(type);
    // Only a missing key throws here; an entry holding a null clip goes on to PlayAudio, which
    // logs an error and plays nothing.
    if (clip == audioDic.end()) throw platform::KeyNotFoundException("No music is loaded for that kind.");
    // Both kinds use the same source name, so starting one piece of music replaces the other.
    AudioComponent::PlayAudio(clip->second, AudioGroupType::BGM_GROUPMIXER, "BGMSource", true);
}

}  // namespace game
