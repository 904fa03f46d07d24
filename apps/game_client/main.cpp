// The headless game client: boots the player, runs a number of frames of the real-time frame loop at
// the target frame rate, and exits.
//
//   game_client [--frames N] [--data DIR] [--assets DIR]
//     --frames N    frames to run (default 600)
//     --data DIR    persistent-data folder (default: $TESSERA_DATA_DIR, else ~/.local/share/tessera)
//     --assets DIR  resource folder (default: assets)

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "framework/base/scheduling/ThreadManager.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"

namespace {

struct Arguments {
    long frames = 600;
    platform::EngineOptions options;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: game_client [--frames N] [--data DIR] [--assets DIR]\n");
    std::exit(2);
}

Arguments Parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) Usage();
        const char* value = argv[++i];
        if (arg == "--frames") {
            char* end = nullptr;
            arguments.frames = std::strtol(value, &end, 10);
            if (end == value || *end != '\0') Usage();
            if (arguments.frames < 0) arguments.frames = 0;
        } else if (arg == "--data") {
            arguments.options.persistentDataPath = value;
        } else if (arg == "--assets") {
            arguments.options.assetsRoot = value;
        } else {
            Usage();
        }
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments = Parse(argc, argv);
    try {
        platform::Engine engine(std::move(arguments.options));
        platform::Console::Log("[player] starting headless player");
        platform::Console::Log(
            fmt::format("[player] persistent data: {}", engine.App().PersistentDataPath().string()));
        platform::Console::Log(fmt::format("[player] assets: {}", engine.Assets().Root().string()));
        platform::Console::Log(fmt::format("[player] frame rate: {} fps", engine.App().EffectiveFrameRate()));
        // Before the first scene: reads the framework settings and starts the event thread.
        Net::Event::ThreadManager::Initialize();
        platform::Console::Log(fmt::format("[player] framework scheduler running: {}",
                                           Net::Event::ThreadManager::IsRuning() ? "event thread" : "main thread"));
        const int64_t ran = engine.Run(arguments.frames);
        engine.Shutdown();
        platform::Console::Log(fmt::format("[player] ran {} frames, exiting", ran));
    } catch (const std::exception& error) {
        platform::Console::LogError(fmt::format("[player] stopped: {}", platform::FullTextOf(error)));
        return 1;
    }
    return 0;
}
