#pragma once

#include <memory>

#include "game/shell/AudioComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/UIComponent.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/Console.h"
#include "platform/engine/TestEngine.h"

namespace shell_test {

// The first scene of the game as the shell needs it: the entry component, the window manager on a UI
// root with its three layers, and the audio component with a mixer of the three groups, all created
// together as a loaded scene is. Tests add what else they need before or after Build().
class ShellScene {
public:
    using UIComponent = SrcFramework::Runtime::Component::UIComponent;
    using AudioComponent = SrcFramework::Runtime::Component::AudioComponent;

    ShellScene() {
        mixer->AddGroup("Music");
        mixer->AddGroup("Effect");
        mixer->AddGroup("Interface");
        for (const char* name :
             {"BGM_GROUPMIXERVolume", "EFFECT_GROUPMIXERVolume", "UIEFFECT_GROUPMIXERVolume"})
            mixer->ExposeParameter(name);
    }

    // Builds the scene; `withEntry` false leaves the entry component out (its components are then set up
    // by hand with SetUp()).
    void Build(bool withEntry = true) {
        engine->Objects().BuildBatch([&] {
            if (withEntry) entry = &engine->CreateObject("GameEntry").AddComponent<SrcFramework::GameEntry>();
            uiRoot = &engine->CreateObject("UIRoot");
            for (const char* layer : {"Top", "Middle", "Bottom"}) engine->CreateObject(layer, uiRoot);
            ui = &uiRoot->AddComponent<UIComponent>();
            ui->_uiRoot = uiRoot;
            platform::SceneObject& audioObject = engine->CreateObject("Audio");
            audio = &audioObject.AddComponent<AudioComponent>();
            audio->audioMixer = mixer;
        });
    }

    // The set-up steps of the entry component, for scenes built without it.
    void SetUp() {
        ui->InitComponent();
        audio->InitComponent();
    }

    platform::SceneObject& Layer(const char* name) { return *uiRoot->FindChild(name); }
    platform::ScopedConsoleCapture& Console() { return engine.ConsoleLines(); }

    platform::TestEngine engine;
    std::shared_ptr<platform::AudioMixer> mixer = std::make_shared<platform::AudioMixer>();
    SrcFramework::GameEntry* entry = nullptr;
    platform::SceneObject* uiRoot = nullptr;
    UIComponent* ui = nullptr;
    AudioComponent* audio = nullptr;
};

}  // namespace shell_test
