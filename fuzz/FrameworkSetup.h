#pragma once

// The registrations both peers make at start-up, done once per fuzzing process: the shared message
// model and the default tables of every serializer.

#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast.h"
#include "framework/serialization/NetConvertFast2.h"

namespace Fuzz {

inline void RegisterFramework() {
    static const bool done = [] {
        Net::Share::RegisterShareTypes();
        Net::Serialize::NetConvertBinary::Init();
        Net::Serialize::NetConvertFast::Init();
        Net::Serialize::NetConvertFast2::Init();
        return true;
    }();
    (void)done;
}

}  // namespace Fuzz
