#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/scene/Command.h"
#include "framework/scene/NetworkTransformBase.h"
#include "framework/scene/SyncMode.h"
#include "tests/framework/scene/SceneFixture.h"

namespace Net::Component::Testing {

// Two peers joined by the relay, for the transform synchronisers: a (user 10000, identities from
// 15000) owns objects, b (user 10001) holds the copies made from template 0.
class TransformFixture : public SceneFixture {
protected:
    static constexpr int32_t kOwnerIdentity = 15000;

    // Registers `shape` (an inactive template from AddTemplate) as template 0 on both peers.
    void UseTemplate(platform::SceneObject& shape) {
        a.manager.registerObjects = {shape.GetComponent<NetworkObject>()};
        b.manager.registerObjects = {shape.GetComponent<NetworkObject>()};
    }

    // Frames of `dt` until `seconds` of frame time have passed.
    void RunFor(double seconds, float dt) {
        const double until = engine->Time().Time() + seconds;
        while (engine->Time().Time() < until - 1e-9) engine->RunFrame(dt);
    }

    std::vector<Share::Operation> TransformsSent(Peer& peer) {
        return peer.client->SentOf(Command::Transform);
    }

    // A Transform operation as the owner a would send it for its first object.
    static Share::Operation FromOwner(SyncMode mode, const Net::Vector3& position,
                                      const Net::Quaternion& rotation = Net::Quaternion::identity(),
                                      int32_t index2 = 0) {
        Share::Operation opt(Command::Transform, kOwnerIdentity);
        opt.cmd1 = static_cast<uint8_t>(mode);
        opt.position = position;
        opt.rotation = rotation;
        opt.uid = 10000;
        opt.index2 = index2;
        return opt;
    }

    // The copy that b holds of a's first object, or null.
    template <class T>
    T* CopyOf() {
        NetworkObject* copy = b.Mapped(kOwnerIdentity);
        return copy != nullptr ? copy->GetSceneObject().GetComponent<T>() : nullptr;
    }

    static bool IsFinite(const platform::Vector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    Peer a{*engine, "A", 10000};
    Peer b{*engine, "B", 10001};
};

}  // namespace Net::Component::Testing
