#pragma once

#include <memory>

namespace platform {

// Base of everything the engine owns and destroys: scene objects and components. The engine holds the
// only owning pointer; everyone else reaches an object through a Handle, which sees its destruction.
// Main thread only.
class EngineObject : public std::enable_shared_from_this<EngineObject> {
public:
    virtual ~EngineObject() = default;
    EngineObject& operator=(const EngineObject&) = delete;

    // True once the engine has torn the object down (its destroy step has run); the memory itself is
    // released at the end of the frame.
    bool IsDestroyed() const { return destroyed_; }

protected:
    EngineObject() = default;
    // A copy is a new object with a life of its own (used when a template or object is cloned).
    EngineObject(const EngineObject&) : std::enable_shared_from_this<EngineObject>() {}

private:
    friend class SceneGraph;
    bool destroyed_ = false;
};

}  // namespace platform
