/*
 * Connects the window to the client's message dispatch and turns each relayed line into a copy of
 * a line template. OnStart registers the call table, adds the window as a receiver and hides the
 * templates; OnCloseAndDestory removes the receiver again. Sending and showing are separate:
 * OnSendClick only posts the line, and Chat draws it when it comes back.
 */
#include "game/windows/UI_Chat.h"

#include "framework/client/core/ShareTypes.h"

#include <mutex>

#include "framework/base/helpers/ArrayExtend.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/manager/ClientManager.h"
#include "framework/client/rpc/RPCFun.h"
#include "game/shell/Global.h"
#include "game/shell/Requests.h"
#include "game/windows/TemplateParts.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/TypeBuilder.h"

namespace game {
namespace {

// The client holds the window without owning it; the window removes itself when destroyed.
platform::Boxed SelfTarget(UI_Chat* self) {
    // The aliasing constructor over an empty shared_ptr stores the pointer without a reference
    // count, so no copy keeps the window alive or deletes it. The pointer does not become null by
    // itself either, so the window has to be taken out before it dies.
    return platform::Boxed::FromStorage(platform::RequireTypeOf<UI_Chat>(),
                                        std::shared_ptr<void>(std::shared_ptr<void>(), self));
}

}  // namespace

void UI_Chat::RegisterRpcTable() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The call attribute's own type first: templates may be registered before the game state's.
        Net::Share::RegisterShareTypes();
        RegisterDisplayRecordTypes();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("GameWindows");
        Net::Share::Rpc chat;
        // The same number OnSendClick sends under, which ties relayed lines to Chat.
        chat.hash = kChatNumber;
        platform::TypeBuilder<UI_Chat>::Class(module, "UI_Chat")
            .Method(PLATFORM_MEMBER(UI_Chat, Chat))
            .Attribute(chat)
            .Done();
    });
}

void UI_Chat::OnStart() {
    if (sendBtn) sendBtn->onClick.AddListener([this] { OnSendClick(); });
    if (cleanBtn) cleanBtn->onClick.AddListener([this] { OnCleanClick(); });
    if (closeBtn) closeBtn->onClick.AddListener([this] { OnCloseClick(); });
    // Comes before AddRpc, so that the call table exists when the window is handed over as a
    // receiver.
    RegisterRpcTable();
    if (Net::Component::ClientManager::I() != nullptr) {
        Net::Component::ClientManager::AddRpc(SelfTarget(this));
        // Set only when the window was really added, so that destruction does not try to remove a
        // receiver that never was one.
        registered_ = true;
    }
    // The templates stay in the scene only as originals to copy; Chat switches each copy on.
    if (leftItem) leftItem->GetSceneObject().SetActive(false);
    if (rightItem) rightItem->GetSceneObject().SetActive(false);
}

void UI_Chat::OnEnable() {
    GetSceneObject().SetAsLastSibling();
}

void UI_Chat::OnCloseAndDestory() {
    // The manager is looked up again, since it may be absent by the time the window is destroyed.
    if (registered_ && Net::Component::ClientManager::I() != nullptr) {
        Net::Component::ClientManager::RemoveRpc(SelfTarget(this));
        registered_ = false;
    }
}

void UI_Chat::OnCloseClick() {
    CloseUI();
}

void UI_Chat::OnCleanClick() {
    // The templates are not in `items`, so they survive the cleaning and later lines can still be
    // copied from them.
    ArrayExtend::ClearObjects(items);
}

void UI_Chat::OnSendClick() {
    const std::string text = inputMsg ? inputMsg->Text() : std::string();
    if (text.empty()) {
        platform::Console::Log("请输入信息");
        return;
    }
    const auto& player = Global::player();
    if (player == nullptr) return;
    auto info = std::make_shared<ChatInfo>();
    info->uid = player->Uid();
    info->nick = player->Nick().value_or(std::string());
    info->text = text;
    // A text that is not empty can only have come from the field, so the handle needs no second
    // test here.
    inputMsg->SetText(std::string());
    // Not shown here: the line appears when the server relays it back.
    if (Net::Client::ClientBase* client = RequestClient())
        client->SendRT(Net::Share::NetCmd::SceneRT, kChatNumber, {platform::Boxed::From(std::move(info))});
}

void UI_Chat::Chat(std::shared_ptr<ChatInfo> chatInfo) {
    if (chatInfo == nullptr) return;
    const auto& player = Global::player();
    // While there is no player record, a line counts as someone else's and goes to the right
    // template.
    const bool own = player != nullptr && chatInfo->uid == player->Uid();
    const platform::Handle<ChatItem>& prototype = own ? leftItem : rightItem;
    if (!prototype) return;
    platform::SceneObject& original = prototype->GetSceneObject();
    // The copy gets the template's own parent, so it lands in the same list.
    platform::SceneObject& copy = platform::Engine::Current().Instantiate(original, original.Parent());
    ChatItem* line = copy.GetComponent<ChatItem>();
    if (line != nullptr) {
        // The copy's handles still name the template's labels.
        line->icon = parts::Find<platform::ui::Image>(copy, kIconLabel);
        line->nick = parts::Find<platform::ui::Text>(copy, kNickLabel);
        line->text = parts::Find<platform::ui::Text>(copy, kTextLabel);
        if (line->nick) line->nick->text = chatInfo->nick;
        if (line->text) line->text->text = chatInfo->text;
    }
    // Switched on only after the labels are filled, because the copy of a hidden template starts
    // hidden.
    copy.SetActive(true);
    if (line != nullptr) items.emplace_back(*line);
    if (sc) sc->SetVerticalPosition(0);
}

}  // namespace game
