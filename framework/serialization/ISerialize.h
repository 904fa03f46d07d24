#pragma once

#include "framework/serialization/Segment.h"
#include "platform/runtime/Boxed.h"

namespace Net::Serialize {

template <class T = void>
class ISerialize;

// The untyped face of a binder (ISerialize<>): NetConvertFast2 drives a binder through it when it knows
// the value's type only at run time. A binder writes one type's values at stream.Position without any
// type tag and reads them back; it keeps no state, so one instance serves every thread at once (each
// thread on its own segment). Failures are raised to the caller; bytes already written stay.
template <>
class ISerialize<void> {
public:
    virtual ~ISerialize() = default;
    virtual void WriteValue(const platform::Boxed& value, System::Segment& stream) = 0;
    virtual platform::Boxed ReadValue(System::Segment& stream) = 0;
};

// The typed face of a binder of T: used when the caller knows T, and by binders nested in others.
template <class T>
class ISerialize : public ISerialize<void> {
public:
    virtual void Write(const T& value, System::Segment& stream) = 0;
    virtual T Read(System::Segment& stream) = 0;
};

}  // namespace Net::Serialize
