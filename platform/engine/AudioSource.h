#pragma once

#include <memory>

#include "platform/engine/Assets.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"

namespace platform {

// Stand-in for an audio source: holds the clip, routing and playback settings and records the calls
// made (nothing is heard). Main thread only.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputGroup;
    bool loop = false;
    bool playOnStart = true;
    bool mute = false;
    float volume = 1;
    float pitch = 1;
    // Playback position in seconds.
    float time = 0;

    bool IsPlaying() const { return playing_; }

    void Play() {
        calls.Record("Play", clip ? clip->name : std::string());
        playing_ = clip != nullptr;
    }
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1) {
        calls.Record("PlayOneShot", oneShot ? oneShot->name : std::string(), volumeScale);
    }
    void Stop() {
        calls.Record("Stop");
        playing_ = false;
        time = 0;
    }
    void Pause() {
        calls.Record("Pause");
        playing_ = false;
    }

    CallRecorder calls;

protected:
    void OnStart() override {
        if (playOnStart && clip) Play();
    }

private:
    bool playing_ = false;
};

}  // namespace platform
