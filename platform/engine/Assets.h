#pragma once

#include <string>

#include "platform/engine/EngineMath.h"

// The assets the headless player loads from its resource folder. They are shared, immutable records
// (held by std::shared_ptr<const ...>), so any thread may read them once loaded.

namespace platform {

// A text file: configuration tables (JSON) and other data.
struct TextAsset {
    std::string name;  // file name without extension
    std::string path;  // resource path without extension, "/"-separated
    std::string text;
};

// A picture; headless, only its identity is kept.
struct Sprite {
    std::string name;
    std::string path;
};

// A sound clip; headless, only its identity is kept.
struct AudioClip {
    std::string name;
    std::string path;
};

// The drawing settings of a renderer that components may change at run time (a scrolling background
// moves its texture offset).
struct Material {
    std::string name;
    Color color = Color::White();
    Vector2 mainTextureOffset{};
    Vector2 mainTextureScale{1, 1};
};

}  // namespace platform
