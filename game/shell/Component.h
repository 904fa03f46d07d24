#pragma once

#include "game/shell/SrcMonoSingleton.h"

namespace SrcFramework::Runtime::Component {

// Base of the five framework components (resources, windows, audio, events, object pool): a singleton
// with a set-up step that GameEntry calls once at start-up and that returns the component itself.
template <class T>
class Component : public SrcMonoSingleton<T> {
public:
    virtual T* InitComponent() = 0;

protected:
    Component() = default;
    Component(const Component& other) : SrcMonoSingleton<T>(other) {}
};

}  // namespace SrcFramework::Runtime::Component
