#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The application flags and folders of the player: run in background, screen sleep, target frame rate,
// screen size, quit request, and the persistent-data and application-data folders. Owned by the Engine.
// The quit flag may be read and set from any thread; the rest belongs to the main thread.
class Application {
public:
    // Values of SleepTimeout.
    static constexpr int32_t kNeverSleep = -1;
    static constexpr int32_t kSystemSetting = -2;
    // Frame rate the real-time loop uses while TargetFrameRate is not positive.
    static constexpr int32_t kDefaultFrameRate = 60;

    Application(std::filesystem::path persistentDataPath, std::filesystem::path dataPath);

    bool RunInBackground() const { return runInBackground_; }
    void SetRunInBackground(bool value) { runInBackground_ = value; }
    int32_t SleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int32_t value) { sleepTimeout_ = value; }
    // -1 (the default) lets the player choose (kDefaultFrameRate).
    int32_t TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int32_t value) { targetFrameRate_ = value; }
    int32_t EffectiveFrameRate() const { return targetFrameRate_ > 0 ? targetFrameRate_ : kDefaultFrameRate; }

    int32_t ScreenWidth() const { return screenWidth_; }
    int32_t ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int32_t width, int32_t height);

    // Asks the real-time loop to stop after the current frame.
    void Quit() { quitRequested_.store(true); }
    bool QuitRequested() const { return quitRequested_.load(); }

    // Opens a link outside the player (a web page, a chat group's join link). Headless, nothing opens:
    // the address is kept, in call order, for OpenedURLs.
    void OpenURL(std::string url) { openedUrls_.push_back(std::move(url)); }
    const std::vector<std::string>& OpenedURLs() const { return openedUrls_; }

    // The per-application writable folder (settings, framework files); created at start.
    const std::filesystem::path& PersistentDataPath() const { return persistentDataPath_; }
    // The application's own data folder (the folder that holds the assets).
    const std::filesystem::path& DataPath() const { return dataPath_; }

private:
    std::filesystem::path persistentDataPath_;
    std::filesystem::path dataPath_;
    bool runInBackground_ = false;
    int32_t sleepTimeout_ = kSystemSetting;
    int32_t targetFrameRate_ = -1;
    int32_t screenWidth_ = 1080;
    int32_t screenHeight_ = 1920;
    std::atomic<bool> quitRequested_{false};
    std::vector<std::string> openedUrls_;
};

}  // namespace platform
