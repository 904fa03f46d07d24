/*
 * Runs the fade timeline of a pooled toast and hands the object back to the message pool when it
 * ends.
 */
#include "game/shell/ui/PopMsgItem.h"

#include "game/shell/PoolManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace game {

// Leaves out se, because a shared timeline would let one toast kill the fade of another.
PopMsgItem::PopMsgItem(const PopMsgItem& other)
    : platform::Component(other),
      _group(other._group),
      Icon(other.Icon),
      TitleText(other.TitleText),
      MsgText(other.MsgText),
      trans(other.trans) {}

void PopMsgItem::OnSpawned() {
    if (se) se->Kill();
    se = platform::tween::NewSequence(GetEngine());
    se->Append(platform::tween::Fade(*_group, 1, 1));
    se->Insert(3, platform::tween::Fade(*_group, 0, 1));
    platform::Handle<platform::SceneObject> self(GetSceneObject());
    // Object and pool are looked up when the callback fires, as either may be gone by 4.1 s.
    se->InsertCallback(4.1f, [self] {
        platform::SceneObject* object = self.Get();
        PoolManager* pools = PoolManager::I();
        if (object == nullptr || pools == nullptr) return;
        if (platform::SpawnedObjectPool* pool = pools->msgPools.Get()) pool->Despawn(*object);
    });
    se->LinkTo(GetSceneObject());
}

void PopMsgItem::OnDespawned() {
    if (se) se->Kill();
    se = nullptr;
}

}  // namespace game
