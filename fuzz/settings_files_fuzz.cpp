// The framework's settings files as they are found on disk: "network.config" (key=value#comment lines)
// and the persist folder's JSON file of source positions. Control byte: bit 0: the JSON file instead.
// A JSON text that does not map raises the JSON mapper's error, as documented; nothing else may escape.

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "framework/base/config/Config.h"
#include "framework/base/config/PersistHelper.h"
#include "framework/base/config/ScriptHelper.h"
#include "framework/base/scheduling/MainThreadContext.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemporaryFolder.h"

namespace {

// An engine on a temporary persistent-data folder, for the life of the process; this thread is its
// main thread.
struct Player {
    Player() {
        Net::MainThreadContext::InitializeSynchronizationContext();
        platform::EngineOptions options;
        options.persistentDataPath = folder.Path() / "persistent";
        options.assetsRoot = folder.Path() / "assets";
        engine = std::make_unique<platform::Engine>(std::move(options));
    }
    std::filesystem::path Persistent() const { return folder.Path() / "persistent"; }

    platform::TemporaryFolder folder{"tessera-fuzz"};
    std::unique_ptr<platform::Engine> engine;
};

void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Player player;
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const std::string_view text = input.RestText();
    Fuzz::Run({}, [&] {
        if ((mode & 1) == 0) {
            WriteFile(player.Persistent() / Net::Config::Config::FileName, text);
            Net::Config::Config::Reset();
            Net::Config::Config::BaseCapacity();
            Net::Config::Config::UseMemoryStream();
            Net::Config::Config::MainThreadTick();
        } else {
            WriteFile(Net::Helper::PersistHelper::GetFilePath(Net::Helper::ScriptHelper::FileName), text);
            try {
                Net::Helper::ScriptHelper::Load();
            } catch (const nlohmann::json::exception&) {
                // The mapper's error for a text that is not the file's JSON shape.
            }
        }
    });
    return 0;
}
