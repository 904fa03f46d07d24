#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// How an Engine is set up. Empty paths take the defaults given.
struct EngineOptions {
    // Writable per-application folder; default: $TESSERA_DATA_DIR, else $XDG_DATA_HOME/tessera, else
    // ~/.local/share/tessera. Created when missing.
    std::filesystem::path persistentDataPath;
    // Resource folder; default "assets" (relative to the working folder).
    std::filesystem::path assetsRoot;
    // Name of the settings file inside the persistent-data folder.
    std::string settingsFileName = "settings.json";
    // How the real-time loop waits between frames; default: sleeps the calling thread. Tests that drive
    // the loop with a manual clock pass a function that advances it.
    std::function<void(uint64_t milliseconds)> waitForNextFrame;
};

// The persistent-data folder an engine uses when its options name none.
std::filesystem::path DefaultPersistentDataPath();

}  // namespace platform
