#pragma once

#include <cstdint>
#include <set>

#include "platform/engine/EngineMath.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/PointerEvents.h"

namespace platform {

class Engine;
class SceneObject;

// The keys the player reads.
enum class Key : int32_t {
    Space = 32,
    Return = 13,
    Escape = 27,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
};

// The input stand-in: keys and mouse buttons held or pressed this frame, and the pointer position, all
// injected by tests or the headless client. A press or release injected between frames (or during one)
// reads as pressed or released (WasKeyPressed, WasKeyReleased) for the whole of the next frame; a held key
// stays held from its press until its release. Pointer events on objects (press, drag, release) go at
// once to the active, enabled components of that object that implement the listener interfaces of
// PointerEvents.h. One per engine (Input::Of); main thread only.
class Input {
public:
    explicit Input(Engine& engine);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input& Of(Engine& engine);

    // --- read by the game ---
    bool IsKeyHeld(Key key) const { return held_.contains(Code(key)); }
    bool WasKeyPressed(Key key) const { return down_.contains(Code(key)); }
    bool WasKeyReleased(Key key) const { return up_.contains(Code(key)); }
    bool IsMouseButtonHeld(int32_t button) const { return held_.contains(MouseCode(button)); }
    bool WasMouseButtonPressed(int32_t button) const { return down_.contains(MouseCode(button)); }
    bool WasMouseButtonReleased(int32_t button) const { return up_.contains(MouseCode(button)); }
    Vector2 PointerPosition() const { return pointerPosition_; }

    // --- injected ---
    void PressKey(Key key) { Press(Code(key)); }
    void ReleaseKey(Key key) { Release(Code(key)); }
    void PressMouseButton(int32_t button) { Press(MouseCode(button)); }
    void ReleaseMouseButton(int32_t button) { Release(MouseCode(button)); }
    void MovePointer(const Vector2& position) { pointerPosition_ = position; }

    // The pointer is pressed on `target` at `position`, drags it, or is released. Each moves the pointer
    // there and returns the number of components that took the event.
    int PressPointer(SceneObject& target, const Vector2& position, int32_t button = 0);
    int DragPointer(SceneObject& target, const Vector2& position);
    int ReleasePointer(SceneObject& target, const Vector2& position, int32_t button = 0);

private:
    static int32_t Code(Key key) { return static_cast<int32_t>(key); }
    // Mouse buttons share the code space above the keys.
    static int32_t MouseCode(int32_t button) { return 1000 + button; }
    void Press(int32_t code);
    void Release(int32_t code);
    // Start of a frame: the injected presses and releases become this frame's downs and ups.
    void BeginFrame();
    template <class Listener, class Call>
    int Dispatch(SceneObject& target, Call call);

    Engine& engine_;
    FrameSteps::Token step_;
    std::set<int32_t> held_;
    std::set<int32_t> down_;
    std::set<int32_t> up_;
    std::set<int32_t> pendingDown_;
    std::set<int32_t> pendingUp_;
    Vector2 pointerPosition_{};
    int32_t dragButton_ = 0;
};

}  // namespace platform
