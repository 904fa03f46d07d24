#pragma once

#include <cstdint>
#include <string>

namespace Net::Config {

// The framework's own settings, kept in "network.config" in the engine's persistent-data folder, and the
// base folders of every framework file. The file holds one setting a line, key "=" value "#" comment;
// keys match in any letter case. The first read of any setting reads the file once for the whole run;
// a missing file, or one whose reading stopped at a line holding "{", is written anew with all three.
//
// Any thread may read the settings and the folders; the folders are read on the main thread through
// MainThreadContext, so a read from another thread waits about one frame. The first read happens on the
// main thread during start-up (the scheduler's set-up).
class Config {
public:
    Config() = default;

    static constexpr const char* FileName = "network.config";
    static constexpr bool DefaultUseMemoryStream = true;
    static constexpr int32_t DefaultBaseCapacity = 1024;
    static constexpr bool DefaultMainThreadTick = false;

    // Kept and saved; nothing else consults it. Setting it always rewrites the file.
    static bool UseMemoryStream();
    static void SetUseMemoryStream(bool value);
    // Initial size in bytes of each connection's receive buffer. Setting it rewrites the file only when
    // the value changes.
    static int32_t BaseCapacity();
    static void SetBaseCapacity(int32_t value);
    // Step the shared timer list on the main thread once per frame instead of on the event thread.
    static bool MainThreadTick();
    static void SetMainThreadTick(bool value);

    // The engine's persistent-data folder, read afresh on every access; empty while no engine runs.
    static std::string BasePath();
    static std::string ConfigPath() { return BasePath(); }
    // The engine's application data folder, cached once found.
    static std::string DataPath();

    // Reads the file once. Lines without "=" are skipped, and a baseCapacity that is not a positive
    // decimal 32-bit integer is logged and the current value kept, so a damaged file never stops the
    // start-up. While no engine (and so no folder) exists, nothing is read and a later call tries again.
    static void Init();
    // Writes the three settings, creating the folder when missing; file-system errors raise IOException.
    static void Save();

    // Forgets what was read: the next read of a setting reads the file again (a player restart; tests).
    static void Reset();
};

}  // namespace Net::Config
