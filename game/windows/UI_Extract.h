#pragma once

#include <string_view>

#include "game/shell/GameStateHooks.h"
#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

// The draw window: one draw or ten, paid in diamonds; each draw is one request 310 whose reply (an item
// or a new role) becomes a cell in the result area, in the order the replies arrive. The draw count
// follows the server's pushes. Main thread only.
class UI_Extract final : public SrcFramework::UI::UIBase, public IRefreshUI {
public:
    static constexpr std::string_view kFullTypeName = "UI_Extract";

    platform::Handle<platform::ui::Button> extractBtn, extractBtn10;
    // Not written by the window.
    platform::Handle<platform::ui::Text> msgTmp;
    // The result area: parent of the result cells.
    platform::Handle<platform::SceneObject> ori;
    // The result cell: "Icon" (image) with "Icon/Name_Text" and "Icon/Num_Text".
    platform::Handle<platform::SceneObject> resultItem;
    platform::Handle<platform::ui::Text> accumulated_Text;

    static constexpr int64_t kOneDrawDiamonds = 1000;
    static constexpr int64_t kTenDrawDiamonds = 10000;
    static constexpr int kTenDraws = 10;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    // "已累计:{0}次" with the draw count.
    void RefreshUI() override;
    void Extract();
    // One draw request; not awaited by its callers.
    platform::Task<> ReqExtract();

private:
    void OneDraw();
    void TenDraws();
    void ClearResults();
    platform::SceneObject& AddCell();
};

}  // namespace game
