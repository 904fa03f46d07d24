/*
 * Takes over the two folder paths and guards changes to the screen size.
 */
#include "platform/engine/Application.h"

#include "platform/runtime/Exceptions.h"

namespace platform {

Application::Application(std::filesystem::path persistentDataPath, std::filesystem::path dataPath)
    : persistentDataPath_(std::move(persistentDataPath)), dataPath_(std::move(dataPath)) {}

void Application::SetScreenSize(int32_t width, int32_t height) {
    // Both sides are checked before either is stored, so a rejected size leaves the previous one
    // whole.
    if (width <= 0 || height <= 0)
        throw ArgumentOutOfRangeException("width", "The screen size must be positive.");
    screenWidth_ = width;
    screenHeight_ = height;
}

}  // namespace platform
