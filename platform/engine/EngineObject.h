#pragma once

#include <cstdint>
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

    // The object's id, unique among all engine objects of the process and never given again, also after
    // the object is gone (a map keyed by it never confuses a new object with a destroyed one whose memory
    // it reuses). Positive; raises the invalid-operation error once 2^31 - 1 ids have been handed out.
    int32_t InstanceId() const { return instanceId_; }

protected:
    EngineObject() : instanceId_(NextInstanceId()) {}
    // A copy is a new object with a life (and id) of its own (used when a template or object is cloned).
    EngineObject(const EngineObject&)
        : std::enable_shared_from_this<EngineObject>(), instanceId_(NextInstanceId()) {}

private:
    friend class SceneGraph;
    static int32_t NextInstanceId();

    bool destroyed_ = false;
    int32_t instanceId_;
};

}  // namespace platform
