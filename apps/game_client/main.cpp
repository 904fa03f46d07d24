// The headless game client: boots the player, runs a number of frames and exits.
//
//   game_client [--frames N]     (default 600 frames)

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

namespace {

int ParseFrames(int argc, char** argv) {
    int frames = 600;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            fmt::print(stderr, "usage: game_client [--frames N]\n");
            std::exit(2);
        }
    }
    return frames < 0 ? 0 : frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = ParseFrames(argc, argv);
    fmt::print("[player] starting headless player\n");
    for (int frame = 0; frame < frames; ++frame) {
    }
    fmt::print("[player] ran {} frames, exiting\n", frames);
    return 0;
}
