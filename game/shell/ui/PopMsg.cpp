/*
 * Takes a toast from the message pool, places it under this object and fills in its icon, title
 * and text.
 */
#include "game/shell/ui/PopMsg.h"

#include "game/shell/PoolManager.h"
#include "game/shell/ui/PopMsgItem.h"
#include "platform/runtime/Exceptions.h"

namespace game {

void PopMsg::ShowMsg(std::shared_ptr<const platform::Sprite> Icon, const std::string& msg,
                     const std::string& title) {
    PoolManager* pools = PoolManager::I();
    platform::SceneObject& object = pools->msgPools->Spawn(&GetSceneObject());
    PopMsgItem* item = object.GetComponent<PopMsgItem>();
    if (item == nullptr)
        throw platform::NullReferenceException("The message pool's template has no PopMsgItem.");
    // Written after Spawn, so a reused toast shows this call's values and not those of its
    // previous use.
    item->Icon->sprite = std::move(Icon);
    item->TitleText->text = title;
    item->MsgText->text = msg;
}

}  // namespace game
