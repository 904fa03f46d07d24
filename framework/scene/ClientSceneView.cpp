/*
 * Gives scene objects guarded access to a client that may be destroyed before them, through one
 * view that callers of OfCurrent share while the client stays the same.
 */
#include "framework/scene/ClientSceneView.h"

namespace Net::Component {

ClientSceneView::ClientSceneView(Client::ClientBase& client) : client_(client) {
    // Once the constructor returns, only the listener's capture owns the token, so alive_ expires
    // when the event drops that listener.
    auto token = std::make_shared<char>();
    alive_ = token;
    watch_ = client_.OnOperationSync.Add([token](const Share::OperationList&) {});
}

ClientSceneView::~ClientSceneView() {
    if (Alive()) client_.OnOperationSync.Remove(watch_);
}

std::shared_ptr<ISceneClient> ClientSceneView::OfCurrent() {
    // Held weakly: the view goes with the last scene object that uses it.
    static std::weak_ptr<ClientSceneView> cached;
    Client::ClientBase* current = Client::ClientBase::Instance();
    if (current == nullptr) return nullptr;
    std::shared_ptr<ClientSceneView> view = cached.lock();
    // Client() is null once the old client has gone, so a new client at the same address does not
    // match a stale view.
    if (!view || view->Client() != current) {
        view = std::make_shared<ClientSceneView>(*current);
        cached = view;
    }
    return view;
}

Share::FuncData ClientSceneView::DeserializeRpc(const System::ByteArray& buffer, int32_t index,
                                                int32_t count) {
    if (Alive()) return client_.DeserializeRpc(buffer, index, count);
    Share::FuncData none;
    none.error = true;
    return none;
}

}  // namespace Net::Component
