#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "game/shell/SrcMonoSingleton.h"
#include "platform/engine/Assets.h"

namespace game {

enum class AudioType : int32_t { Lobby = 0, Battle = 1 };

// The game's music player: the lobby and battle music, looping on the music source "BGMSource".
class AudioManager : public SrcFramework::SrcMonoSingleton<AudioManager> {
public:
    static constexpr std::string_view kFullTypeName = "AudioManager";

    std::map<AudioType, std::shared_ptr<const platform::AudioClip>> audioDic;

    // Loads "Audio/BGM/Lobby_Bgm" as Lobby and "Audio/BGM/Battle_Bgm" as Battle.
    void OnInit() override;
    void PlayBGM(AudioType type);
};

}  // namespace game
