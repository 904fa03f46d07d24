#pragma once

#include <vector>

#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net {

// Object copies offered to the framework's users (the game itself uses none of them):
//   - Instance: a round trip through NetConvertBinary's object encoding (ignore on, no type records);
//     what survives is exactly what the encoding carries;
//   - DeepCopy: a new object of the class filled field by field (every instance field, public or
//     not), descending into arrays, lists and the member objects the new object's constructor made;
//     engine-owned objects and dictionaries are not descended into;
//   - Copy: every field of T copied as it is (references shared).
// Stateless; any thread, one object graph at a time per call. Nothing is caught: a failure leaves no
// partial result to the caller.
class CloneHelper {
public:
    CloneHelper() = default;

    static platform::Boxed Instance(const platform::Boxed& target);
    template <class T>
    static T Instance(const platform::Boxed& target) {
        return As<T>(Instance(target));
    }

    // A null target raises NullReferenceException.
    static platform::Boxed DeepCopy(const platform::Boxed& target);
    static platform::Boxed DeepCopy(const platform::TypeInfo* type, const platform::Boxed& target);
    // A new T (not the target's run-time class) filled from target.
    template <class T>
    static T DeepCopy(const platform::Boxed& target) {
        return As<T>(DeepCopy(platform::RequireTypeOf<T>(), target));
    }

    template <class T>
    static T Copy(const platform::Boxed& target) {
        return As<T>(Copy(platform::RequireTypeOf<T>(), target));
    }
    // The flat copy of Copy<T> for a type known at run time.
    static platform::Boxed Copy(const platform::TypeInfo* type, const platform::Boxed& target);

private:
    template <class T>
    static T As(const platform::Boxed& value) {
        if constexpr (std::is_same_v<T, platform::Boxed>) {
            return value;
        } else {
            if (value.IsNull()) return T{};
            return value.Get<T>();
        }
    }

    // Fills `value` from `source`; `loops` holds the objects already filled, `types` the shared kinds.
    static void DeepCopy(const platform::Boxed& source, const platform::Boxed& value,
                         std::vector<platform::Boxed>& loops,
                         const std::vector<const platform::TypeInfo*>& types);
};

}  // namespace Net
