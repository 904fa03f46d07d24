#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/data/records/DisplayRecords.h"
#include "game/shell/UIBase.h"
#include "game/shell/ui/ChatItem.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"

namespace game {

// The chat window: sends the typed line as the one-way scene message 287 and shows every line the
// server relays under 287, the player's own on the left template, everyone else's on the right. A line
// is shown only when the server relays it back. From its first start until it is destroyed the window
// is a receiver of 287, also while closed, so received lines keep collecting until cleaned. The labels
// of the line templates show nicknames and texts as typed, never as markup. Main thread only.
class UI_Chat final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Chat";
    static constexpr uint16_t kChatNumber = 287;
    // The children of a chat-line template that carry its widgets.
    static constexpr std::string_view kIconLabel = "icon", kNickLabel = "nick", kTextLabel = "text";

    platform::Handle<ChatItem> leftItem, rightItem;
    // The lines shown, oldest first.
    std::vector<platform::Handle<ChatItem>> items;
    platform::Handle<platform::ui::InputField> inputMsg;
    platform::Handle<platform::ui::Button> sendBtn, cleanBtn, closeBtn;
    platform::Handle<platform::ui::ScrollView> sc;

    void OnCloseClick();
    void OnCleanClick();
    void OnSendClick();
    // The handler of 287.
    void Chat(std::shared_ptr<ChatInfo> chatInfo);

    // Registers the window's call table (Chat under 287) with the runtime; once per process.
    static void RegisterRpcTable();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnCloseAndDestory() override;

private:
    bool registered_ = false;
};

}  // namespace game
