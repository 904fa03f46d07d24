#include "framework/scene/ClientSceneView.h"

namespace Net::Component {

std::shared_ptr<ISceneClient> ClientSceneView::OfCurrent() {
    static std::shared_ptr<ClientSceneView> cached;
    Client::ClientBase* current = Client::ClientBase::Instance();
    if (current == nullptr) return nullptr;
    if (!cached || &cached->Client() != current) cached = std::make_shared<ClientSceneView>(*current);
    return cached;
}

}  // namespace Net::Component
