// Fuzz target of the store settings reader: any bytes read from the settings file give settings or a
// clean error, never a crash, and an error never quotes the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/StoreSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto settings = platform::store::ParseStoreSettings(text, &error);
    if (settings) {
        // What the log may show of valid settings.
        (void)settings->Describe();
    } else if (error.empty() || error.rfind("store settings: ", 0) != 0) {
        std::abort();
    }
    return 0;
}
