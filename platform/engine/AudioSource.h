#pragma once

#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Console.h"

namespace platform {

// Stand-in for an audio source: holds the clip, routing and playback settings and records the calls
// made (nothing is heard). The mixer group a source outputs to is fixed when it first plays: a later
// change of `outputGroup` is ignored, with a console warning at the next play. Main thread only.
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
    // The group the source plays into since its first play (null before it, or when routed nowhere).
    const std::shared_ptr<AudioMixerGroup>& RoutedGroup() const { return routed_; }

    // Starts `clip` from `time`; a clip already playing is cut off. Recorded with the clip's name and the
    // routed group's path.
    void Play() {
        Route();
        calls.Record("Play", clip ? clip->name : std::string(), routed_ ? routed_->Path() : std::string());
        playing_ = clip != nullptr;
    }
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1) {
        Route();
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
    void Route() {
        if (!used_) {
            used_ = true;
            routed_ = outputGroup;
        } else if (outputGroup != routed_) {
            Console::LogWarning("The audio source " + Name() +
                                " keeps the mixer group it first played into.");
            outputGroup = routed_;
        }
    }

    bool playing_ = false;
    bool used_ = false;
    std::shared_ptr<AudioMixerGroup> routed_;
};

}  // namespace platform
