#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/FrameSteps.h"

namespace platform {

class Engine;

// One label drawn on the immediate-mode overlay: its box in screen units, its text and font size.
struct OverlayLabel {
    Rect box;
    std::string text;
    int32_t fontSize = 0;
};

// The immediate-mode overlay that the player draws over everything once per frame, after the late update
// pass: each registered painter runs in the order added and draws its labels anew; nothing is kept from
// the frame before; a painter added during a pass first paints in the next one, a removed one paints no
// more. Nothing is shown headless: the labels of the last pass are kept for tests and
// tools to read. A painter's error is logged and the next one runs. One per engine (Of); main thread
// only.
class ImmediateOverlay {
public:
    using Painter = std::function<void(ImmediateOverlay& overlay)>;
    using Token = uint64_t;

    explicit ImmediateOverlay(Engine& engine);
    ~ImmediateOverlay();
    ImmediateOverlay(const ImmediateOverlay&) = delete;
    ImmediateOverlay& operator=(const ImmediateOverlay&) = delete;

    static ImmediateOverlay& Of(Engine& engine);

    Token AddPainter(Painter painter);
    bool RemovePainter(Token token);

    // Draws a label in the pass that runs now; outside a pass it is dropped with a console warning.
    void Label(const Rect& box, std::string text, int32_t fontSize);

    // What the last pass drew, in drawing order.
    const std::vector<OverlayLabel>& Labels() const { return labels_; }

private:
    void Paint();

    struct Entry {
        Token token;
        Painter painter;
    };

    Engine& engine_;
    FrameSteps::Token step_;
    std::vector<Entry> painters_;
    std::vector<OverlayLabel> labels_;
    Token lastToken_ = 0;
    bool painting_ = false;
};

}  // namespace platform
