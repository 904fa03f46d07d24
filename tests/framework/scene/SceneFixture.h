#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Console.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/scene/SceneTestSupport.h"

namespace Net::Component::Testing {

// An engine with a manual clock; frames of 0.02 s of frame time.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override { RegisterSceneTestTypes(); }

    void Frames(int count) { engine.RunFrames(count, 0.02f); }
    // Runs frames until `seconds` of frame time have passed.
    void Seconds(double seconds) {
        const double until = engine->Time().Time() + seconds;
        while (engine->Time().Time() < until - 1e-9) engine->RunFrame(0.02f);
    }
    size_t Logged(std::string_view fragment) {
        return platform::Console::CountCaptured(platform::LogLevel::Info, fragment) +
               platform::Console::CountCaptured(platform::LogLevel::Warning, fragment) +
               platform::Console::CountCaptured(platform::LogLevel::Error, fragment);
    }
    // An inactive template object carrying a NetworkObject with template index `index`.
    platform::SceneObject& AddTemplate(const std::string& name, int32_t index) {
        platform::SceneObject& object = engine->CreateObject(name);
        object.SetActive(false);
        object.AddComponent<NetworkObject>().registerObjectIndex = index;
        return object;
    }

    platform::ScopedManualClock clock{1000000};
    platform::TestEngine engine;
};

}  // namespace Net::Component::Testing
