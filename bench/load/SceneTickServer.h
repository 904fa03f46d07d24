// The framework's TcpServer as the scene benchmarks run it: named scenes made up front, a join call
// (kJoinSceneHash, the scene's number) that moves the caller into that scene and is answered under
// the same number, and scenes that record every tick they run (start, duration, operations sent) so
// that the tick's rate and cost can be read after the run.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/load/SceneWire.h"
#include "framework/server/DefaultScene.h"
#include "framework/server/transports/TcpServer.h"

namespace bench {

struct TickRecord {
    int64_t startNs = 0;  // steady clock, shared by the processes of one machine
    int64_t durationNs = 0;
    int32_t operations = 0;
};

inline int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline std::string BenchSceneName(int32_t n) {
    return "scene-" + std::to_string(n);
}

// The default scene (operations on the reliable queue) with a record of its ticks, kept under the
// scene's lock like the rest of its state.
class RecordingTickScene : public Net::Server::DefaultScene {
public:
    void Update(Net::Server::IServerSendHandle<Net::Server::NetPlayer>& handle, uint8_t cmd) override {
        const int32_t pending = operations.Count();
        const int64_t start = SteadyNs();
        DefaultScene::Update(handle, cmd);
        if (pending > 0) ticks.push_back({start, SteadyNs() - start, pending});
    }
    std::vector<TickRecord> ticks;
};

class SceneTickServer : public Net::Server::TcpServer<Net::Server::NetPlayer, RecordingTickScene> {
public:
    SceneTickServer(int32_t receiveThreads, int32_t scenes) : scenes_(scenes) {
        MaxThread = receiveThreads;
        OnlineLimit = 5000;
    }
    ~SceneTickServer() override { Close(); }

    // Starts on `port` (0: a free one) and registers the scenes.
    void StartWithScenes(uint16_t port) {
        Run(port);
        for (int32_t n = 0; n < scenes_; ++n) sceneList_.push_back(SceneOf(CreateScene(BenchSceneName(n))));
    }

    void OnRpcExecute(const PlayerPtr& client, const Net::Share::RPCModel& model) override {
        int32_t scene = -1;
        if (model.methodHash != kJoinSceneHash || model.pars.size() != 1 || !model.pars[0].TryGet(scene) ||
            scene < 0 || scene >= scenes_)
            return;
        if (JoinScene(client, BenchSceneName(scene)))
            SendRT(client, kJoinSceneHash, {platform::Boxed::From(scene)});
    }

    // One line per recorded tick: scene, start, duration (ns), operations. Call after Close.
    bool WriteTicks(const std::string& path) {
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (out == nullptr) return false;
        for (int32_t n = 0; n < static_cast<int32_t>(sceneList_.size()); ++n) {
            const auto& scene = sceneList_[static_cast<size_t>(n)];
            if (!scene) continue;
            std::lock_guard lock(scene->SyncRoot());
            for (const TickRecord& t : scene->ticks)
                std::fprintf(out, "%d %lld %lld %d\n", n, static_cast<long long>(t.startNs),
                             static_cast<long long>(t.durationNs), t.operations);
        }
        return std::fclose(out) == 0;
    }

private:
    const int32_t scenes_;
    std::vector<TypedScene> sceneList_;
};

}  // namespace bench
