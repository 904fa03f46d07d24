#pragma once

#include <cstdint>

namespace Net::Serialize {

// How deep records may nest inside one value, the same in every encoding (object encoding, generated
// and run-time binders) on writing and reading: a type that can contain itself, or a cycle of objects,
// would otherwise recurse as deep as the bytes or the cycle go and overflow the stack.
//
// A Scope counts one open record on the calling thread for its lifetime: the top-level record is depth
// 0, and a record at a depth above MaxDepth raises InvalidDataException "Nested values deeper than 64
// levels are not serialized." before anything of it is read or written. Binders keep no state, so the
// count lives with the thread; an error unwinds every Scope and leaves the count where it was.
class RecordDepth {
public:
    static constexpr int32_t MaxDepth = 64;

    // Raises the depth error when `depth` is above MaxDepth.
    static void Check(int32_t depth);

    class Scope {
    public:
        Scope();
        ~Scope() { --Current(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    static int32_t& Current();
};

}  // namespace Net::Serialize
