#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/FrameworkTypes.h"
#include "platform/runtime/List.h"
#include "platform/runtime/TypeBuilder.h"

// Records of the RPC frame and type-code tests, registered once with the runtime.
namespace FrameTest {

struct Reward {
    int32_t id = 0;
    std::string name;
    platform::List<int32_t> counts;
};
struct Bag {
    int32_t size = 0;
};
struct Slot {  // printed as the nested type "FrameTest.Bag+Slot"
    int32_t n = 0;
};
// Registered with the runtime only: the type-index and type-code forms refuse it.
struct Loose {
    int32_t v = 0;
};

// Module whose listing order the assembly registration follows.
struct ModA {
    int32_t v = 0;
};
struct ModAbstract {
    virtual ~ModAbstract() = default;
    int32_t v = 0;
};
struct ModInterface {
    virtual ~ModInterface() = default;
};
struct ModB {
    int32_t v = 0;
};
struct ModC {
    int32_t v = 0;
};
inline constexpr const char* kModuleName = "FrameTestModule";

// Distinct types to fill the 256 codes of the type-code table.
template <int N>
struct Filler {
    int32_t v = N;
};
inline constexpr int kFillerCount = 180;

// Registers Filler<Offset> .. Filler<Offset + sizeof...(N) - 1> in order.
template <int Offset, int... N>
void RegisterFillers(platform::ModuleInfo& module, std::integer_sequence<int, N...>) {
    (platform::TypeBuilder<Filler<Offset + N>>::Struct(
         module, ("FrameTest.Filler" + std::to_string(Offset + N)).c_str())
         .Field(PLATFORM_MEMBER(Filler<Offset + N>, v))
         .Done(),
     ...);
}

// The fillers are registered in four sources of kFillerPart each: one source instantiating every
// filler's type builder takes over 2 GB of compiler memory.
inline constexpr int kFillerPart = 45;
static_assert(kFillerPart * 4 == kFillerCount);
void RegisterFillersPart0(platform::ModuleInfo& module);
void RegisterFillersPart1(platform::ModuleInfo& module);
void RegisterFillersPart2(platform::ModuleInfo& module);
void RegisterFillersPart3(platform::ModuleInfo& module);

inline const platform::TypeInfo* FillerType(int n) {
    return platform::TypeRegistry::Instance().FindByName("FrameTest.Filler" + std::to_string(n));
}

// Registers the records above once with the runtime (FrameTestTypes.cpp).
void RegisterTypes();

// Collects the error lines logged while it lives (one at a time: the handler is shared).
class ErrorLog {
public:
    ErrorLog() {
        Lines().clear();
        Net::Event::NDebug::BindLogAll(nullptr, nullptr, &Keep);
    }
    ~ErrorLog() { Net::Event::NDebug::RemoveLogAll(nullptr, nullptr, &Keep); }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    void Clear() {
        std::lock_guard lock(Mutex());
        Lines().clear();
    }
    std::vector<std::string> Get() const {
        std::lock_guard lock(Mutex());
        return Lines();
    }
    std::string All() const {
        std::string all;
        for (const std::string& line : Get()) all += line + "\n";
        return all;
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Keep(const std::string& line) {
        std::lock_guard lock(Mutex());
        Lines().push_back(line);
    }
};

}  // namespace FrameTest
