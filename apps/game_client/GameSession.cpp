#include "apps/game_client/GameSession.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "framework/base/scheduling/ThreadManager.h"
#include "game/windows/GameScenes.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneLoader.h"
#include "platform/runtime/Exceptions.h"
#include "platform/store/ScriptedAdService.h"
#include "platform/store/ScriptedStore.h"
#include "platform/store/StoreServices.h"
#include "platform/store/StoreSettings.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/WorldLoader.h"

namespace game_client {
namespace {

// The real-name service's "passed" answer.
constexpr int32_t kRealNamePassed = 500;
constexpr int kReachTimeoutMs = 3000;

// Whether a TCP connection to host:port opens within the time-out; the reason when it does not.
bool Reachable(const std::string& host, uint16_t port, std::string& reason) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int code = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); code != 0) {
        reason = gai_strerror(code);
        return false;
    }
    bool open = false;
    reason = "no address";
    for (addrinfo* address = found; address != nullptr && !open; address = address->ai_next) {
        const int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK, address->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
            open = true;
        } else if (errno == EINPROGRESS) {
            pollfd wait{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            if (poll(&wait, 1, kReachTimeoutMs) == 1 &&
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0) {
                open = error == 0;
                if (!open) reason = std::strerror(error);
            } else {
                reason = "no answer within 3 s";
            }
        } else {
            reason = std::strerror(errno);
        }
        close(fd);
    }
    freeaddrinfo(found);
    return open;
}

platform::store::StoreSettings DummySettings() {
    platform::store::StoreSettings settings;
    settings.clientId = "standin-client";
    settings.clientToken = "standin-token";
    settings.serverUrl = "https://store.invalid";
    settings.noticeBoardUrl = "https://notice.invalid";
    settings.adMediaId = 1;
    settings.adMediaKey = "standin-key";
    settings.adRewardPlacementId = 1;
    return settings;
}

void Say(std::FILE* out, const std::string& line) {
    if (out == nullptr) return;
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

}  // namespace

std::string DefaultWorld() {
    return TESSERA_DEMO_WORLD;
}

std::unique_ptr<GameSession> GameSession::Start(const ClientOptions& options, std::FILE* out,
                                                std::string& error) {
    std::unique_ptr<GameSession> session(new GameSession());
    const std::filesystem::path data = options.dataDir.empty() ? platform::DefaultPersistentDataPath()
                                                               : std::filesystem::path(options.dataDir);
    std::error_code made;
    std::filesystem::create_directories(data, made);
    if (!options.verbose) {
        const std::filesystem::path logPath =
            options.logFile.empty() ? data / "game_client.log" : std::filesystem::path(options.logFile);
        // Kept open for the rest of the process: the logging thread may still write late lines.
        std::FILE* log = std::fopen(logPath.c_str(), "w");
        if (log == nullptr) {
            error = fmt::format("cannot write the log file {}: {} (give another with --log, or --verbose)",
                                logPath.string(), std::strerror(errno));
            return nullptr;
        }
        std::setvbuf(log, nullptr, _IOLBF, 0);
        platform::Console::RedirectTo(log);
        Say(out, fmt::format("console: {} (--verbose prints it here)", logPath.string()));
    }
    platform::EngineOptions engineOptions;
    engineOptions.persistentDataPath = data;
    engineOptions.assetsRoot =
        options.assetsDir.empty() ? std::string(TESSERA_ASSETS_DIR) : options.assetsDir;
    try {
        session->engine_ = std::make_unique<platform::Engine>(std::move(engineOptions));
    } catch (const std::exception& failure) {
        error = fmt::format("the player could not start: {}", platform::FullTextOf(failure));
        return nullptr;
    }
    platform::Engine& engine = *session->engine_;
    // Before anything schedules on it (the fixture's timers, the client's): the framework's event thread.
    Net::Event::ThreadManager::Initialize();

    std::string host = options.host;
    uint16_t port = options.port;
    if (host.empty()) {
        const std::string world = options.world.empty() ? DefaultWorld() : options.world;
        try {
            fixture::SeededAccounts accounts = fixture::WorldLoader::Load(world);
            const size_t count = accounts.size();
            session->server_ = std::make_unique<fixture::FixtureServer>(std::move(accounts));
            session->server_->Start(0);
            host = "127.0.0.1";
            port = session->server_->LocalPort();
            Say(out,
                fmt::format("server: fixture game server in this process on {}:{}, world {} ({} accounts)",
                            host, port, world, count));
        } catch (const std::exception& failure) {
            error = fmt::format("the fixture server could not start with the world {}: {}", world,
                                platform::FullTextOf(failure));
            return nullptr;
        }
    } else {
        std::string reason;
        if (!Reachable(host, port, reason)) {
            error = fmt::format(
                "no game server answers at {}:{} ({}). Start one (build/tools/fixture_server/fixture_server "
                "--port {} --world {}), or leave out --host and --port to play against one in this process",
                host, port, reason, port, DefaultWorld());
            return nullptr;
        }
        Say(out, fmt::format("server: {}:{}", host, port));
    }

    auto& services = platform::store::StoreServices::Of(engine);
    const std::filesystem::path settingsPath = platform::store::StoreSettingsPath(data);
    if (std::filesystem::exists(settingsPath)) {
        std::string why;
        auto settings = platform::store::LoadStoreSettings(settingsPath, &why);
        if (!settings) {
            error = fmt::format("the store settings file {} is not usable: {}", settingsPath.string(), why);
            return nullptr;
        }
        services.SetSettings(std::move(*settings));
        Say(out, fmt::format("store and ads: stand-ins, with the settings of {}", settingsPath.string()));
    } else {
        services.SetSettings(DummySettings());
        Say(out, fmt::format("store and ads: stand-ins with dummy values (no settings file at {})",
                             settingsPath.string()));
    }
    auto store = std::make_shared<platform::store::ScriptedStore>(engine);
    auto profile = platform::store::ScriptedStore::DefaultProfile();
    profile.openId = options.account;
    profile.name = options.account;
    store->ScriptProfile(0, profile);
    store->ScriptRealName(0, kRealNamePassed);
    services.SetStore(store);
    Say(out, fmt::format("account: {}", options.account));

    if (options.seed) platform::Random::Of(engine).InitState(*options.seed);
    game::GameScenes::Settings scenes;
    scenes.host = host;
    scenes.port = port;
    game::GameScenes::Register(engine, scenes);
    engine.Scenes().Load(game::GameScenes::kFirstScene);
    return session;
}

GameSession::~GameSession() {
    // The server first: its closing lines still reach the log while the event thread runs.
    if (server_) server_->Close();
    if (engine_) engine_->Shutdown();
    engine_.reset();
}

}  // namespace game_client
