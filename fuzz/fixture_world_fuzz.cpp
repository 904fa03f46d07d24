// Feeds one seed file to the fixture server's world loader. Its face says that a bad seed raises
// WorldFormatError naming the bad value's path; anything else that escapes (another error kind, a
// crash, a sanitizer report) is a finding. A world that loads must also copy through the object
// encoding, as the login reply copies it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "tools/fixture_server/FixtureWorld.h"
#include "tools/fixture_server/WorldLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Run({}, [&] {
        try {
            fixture::SeededAccounts accounts =
                fixture::WorldLoader::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
            fixture::FixtureWorld world(std::move(accounts));
            for (const std::string& openid : world.OpenIds())
                if (!world.Snapshot(openid)) Fuzz::Finding("a loaded account has no graph");
        } catch (const fixture::WorldFormatError&) {
        }
    });
    return 0;
}
