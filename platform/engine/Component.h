#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Coroutine.h"
#include "platform/engine/EngineObject.h"

namespace platform {

class Engine;
class SceneObject;
class Transform;

// Base of every behaviour attached to a scene object. The engine calls the life-cycle steps below, on the
// main thread, in this fixed order:
//
//   OnCreate     once, when the component first finds its object active in the hierarchy: at once when
//                added to an active object, otherwise when the object first becomes active. Objects built
//                by a scene or template builder are created after the builder has finished, so every
//                value set by the builder is in place.
//   OnEnable     right after OnCreate when the component is enabled, and again each time the component is
//                re-enabled or its object re-activated.
//   OnStart      once, at the start pass of the first frame in which the component is created and enabled;
//                always before its first OnFrame. A component added during a frame's update pass starts
//                in the next frame.
//   OnFrame      every frame while active and enabled (after the frame's start pass).
//   OnLateFrame  every frame after all OnFrame calls and the frame-loop coroutines.
//   OnDisable    when the component is disabled, its object deactivated, or before OnDestroy.
//   OnDestroy    once, when the component (or its object) is torn down; only for created components.
//   OnQuit       once, when the application quits, before everything is destroyed.
//
// Across objects, a frame visits components in creation order. Within one activation the engine walks
// the hierarchy depth-first, parents before children, each object's components in the order added, and
// calls OnCreate then OnEnable per component. An exception raised by a step is logged to the console
// and the engine goes on with the next component.
class Component : public EngineObject {
public:
    ~Component() override = default;

    SceneObject& GetSceneObject() const;
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    // The name of the scene object.
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, created and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return enableNotified_; }
    bool HasStarted() const { return started_; }

    // Calls of this component's methods by name on later frames (see DelayedCalls): once after
    // `delaySeconds` of game time, or from then on every `repeatSeconds`. Only a parameterless method
    // registered for the component's type is called; another name logs an error and changes nothing.
    void Invoke(std::string_view methodName, float delaySeconds);
    void InvokeRepeating(std::string_view methodName, float delaySeconds, float repeatSeconds);
    // Cancels every pending call by name, or the pending calls of one method name.
    void CancelInvoke();
    void CancelInvoke(std::string_view methodName);
    // Whether any call by name is pending, or one of that method name.
    bool IsInvoking() const;
    bool IsInvoking(std::string_view methodName) const;

    // Routines of this component that run across frames, started by name (see Routines): only a routine
    // registered for the component's type (RoutineMethods) starts; another name logs an error and starts
    // nothing (the handle is then empty).
    Coroutine StartCoroutine(std::string_view routineName);
    // Stops every running routine of that name started on this component, or all of them.
    void StopCoroutine(std::string_view routineName);
    void StopAllCoroutines();

protected:
    Component() = default;
    // Copies of a component (when an object is cloned) keep the enabled flag and the derived fields, and
    // start a life of their own.
    Component(const Component& other) : EngineObject(other), enabled_(other.enabled_) {}

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnQuit() {}

private:
    friend class SceneGraph;
    friend class SceneObject;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableNotified_ = false;
    bool started_ = false;
    bool destroyQueued_ = false;
    bool tearingDown_ = false;
};

}  // namespace platform
