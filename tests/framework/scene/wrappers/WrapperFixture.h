#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/scheduling/ThreadManager.h"
#include "framework/scene/Command.h"
#include "framework/scene/wrappers/NetworkAnimation.h"
#include "framework/scene/wrappers/NetworkAnimator.h"
#include "framework/scene/wrappers/WrapperTypes.h"
#include "tests/framework/scene/SceneFixture.h"

namespace BuildComponent::Testing {

using Net::Component::Command;
using Net::Component::NetworkObject;
using Net::Component::Testing::Peer;
using Net::Component::Testing::Relay;
using Net::Share::Operation;

// Two peers joined by the server's relay, and a local "Knight" on peer a (identity 15000) made from
// template 0, which carries (by default) an animator and a legacy animation component, each with its
// wrapper (component ids 0 and 1). Peer b makes its copy when the first operation arrives.
class WrapperFixture : public Net::Component::Testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterWrapperTypes();
        platform::SceneObject& shape = AddTemplate("Knight", 0);
        BuildTemplate(shape);
        a.manager.registerObjects = {shape.GetComponent<NetworkObject>()};
        b.manager.registerObjects = {shape.GetComponent<NetworkObject>()};
        Frames(1);
        owner = &engine->Objects().InstantiateTemplate(shape, &a.root);
        Frames(1);
    }

    // The template's components after its NetworkObject.
    virtual void BuildTemplate(platform::SceneObject& shape) {
        shape.AddComponent<platform::Animator>();
        shape.AddComponent<NetworkAnimator>();
        auto& legacy = shape.AddComponent<platform::LegacyAnimation>();
        legacy.playAutomatically = false;
        legacy.clip = legacy.AddClip("Idle");
        legacy.AddClip("Run");
        shape.AddComponent<NetworkAnimation>();
    }

    template <class W>
    W& Owner() {
        return *owner->GetComponent<W>();
    }
    // b's copy of the knight, once an operation has made it.
    template <class W>
    W* Copy() {
        NetworkObject* copy = b.Mapped(15000);
        return copy != nullptr ? copy->GetSceneObject().GetComponent<W>() : nullptr;
    }
    NetworkAnimator& OwnerAnimator() { return Owner<NetworkAnimator>(); }
    NetworkAnimator& CopyAnimator() {
        NetworkAnimator* copy = Copy<NetworkAnimator>();
        if (copy == nullptr) throw std::runtime_error("b has no copy of the knight");
        return *copy;
    }
    // b's copy made and its log of engine calls cleared, without anything sent from a left over.
    void MakeCopy() {
        OwnerAnimator().Set(NetworkAnimator::playbackTime, 0.25f);
        Relay(a, {&a, &b});
        ASSERT_NE(Copy<NetworkAnimator>(), nullptr);
        CopyAnimator().Self()->calls.Clear();
        OwnerAnimator().Self()->calls.Clear();
    }
    std::vector<Operation> Sent(Peer& peer) const { return peer.client->SentOf(Command::BuildComponent); }
    // The shared timer, stepped as the event thread does: one pass per millisecond.
    static void StepTimer(int milliseconds) {
        for (int i = 0; i < milliseconds; ++i) Net::Event::ThreadManager::Event().UpdateEvent(1);
    }

    Peer a{*engine, "A", 10000};
    Peer b{*engine, "B", 10001};
    platform::SceneObject* owner = nullptr;
};

}  // namespace BuildComponent::Testing
