#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

// The render assets that components reference and the engine may destroy while references to them are
// still held (textures, render targets, lens flares). A reference (std::shared_ptr) stays valid after
// the destruction and reads as destroyed; references compare by identity. Any thread.

namespace platform {

class RuntimeAsset {
public:
    explicit RuntimeAsset(std::string name) : name_(std::move(name)) {}
    virtual ~RuntimeAsset() = default;
    RuntimeAsset(const RuntimeAsset&) = delete;
    RuntimeAsset& operator=(const RuntimeAsset&) = delete;

    const std::string& Name() const { return name_; }
    bool IsDestroyed() const { return destroyed_.load(); }
    void Destroy() { destroyed_.store(true); }

private:
    std::string name_;
    std::atomic<bool> destroyed_{false};
};

// A picture on the graphics device (a light's cookie).
class Texture final : public RuntimeAsset {
public:
    using RuntimeAsset::RuntimeAsset;
};

// A texture that a camera renders into instead of the screen.
class RenderTexture final : public RuntimeAsset {
public:
    RenderTexture(std::string name, int32_t width, int32_t height)
        : RuntimeAsset(std::move(name)), width(width), height(height) {}
    const int32_t width;
    const int32_t height;
};

// The lens-flare effect of a light.
class LensFlare final : public RuntimeAsset {
public:
    using RuntimeAsset::RuntimeAsset;
};

// True for a null reference or one whose asset has been destroyed.
template <class Asset>
bool IsNullOrDestroyed(const Asset& reference) {
    return !reference || reference->IsDestroyed();
}

}  // namespace platform
