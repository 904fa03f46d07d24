#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "game/shell/SrcMonoSingleton.h"
#include "game/shell/battle/BufferModel.h"

namespace SrcFramework {

// Keeps the buffs of every battle entity on its own clock: applies and refreshes them, ticks them,
// drains their icons and ends them. Entries are keyed by the bearer's engine instance id and walked
// in the map's order, each bearer's buffs in order of application. The clock starts at 0 and is never
// reset; it and all processing run only while `isStart`. A scene singleton; main thread only.
class BuffManager : public SrcMonoSingleton<BuffManager> {
public:
    static constexpr std::string_view kFullTypeName = "BuffManager";

    using BuffList = std::vector<std::shared_ptr<BufferModel>>;

    // Bearer instance id -> its buffs.
    Net::System::MyDictionary<int32_t, std::shared_ptr<BuffList>> bufferEvents;
    float timer = 0;
    bool isStart = false;

    // Applies `model` to `model->entity`, or refreshes the bearer's buff of the same id (its life starts
    // again and its end action runs, undoing the earlier change; `model` is then dropped).
    void AddBuffer(const std::shared_ptr<BufferModel>& model);
    // Removes one buff without its end action, with its icon.
    void RemoveBuffer(int32_t entityId, const std::shared_ptr<BufferModel>& model);
    // Drops a bearer's buffs without end actions or icons: the whole entry with `removeDic`, else its list.
    void RemoveAllBuffer(int32_t entityId, bool removeDic);

    // The bearer's buff of `buffId`, or null.
    std::shared_ptr<BufferModel> FindBuff(int32_t entityId, int32_t buffId) const;
    bool HasBuff(int32_t entityId, int32_t buffId) const { return FindBuff(entityId, buffId) != nullptr; }

    // One walk: the clock advances by `deltaTime`, then every buff is examined once. The per-frame step
    // calls it with the frame's game time.
    void Walk(float deltaTime);

protected:
    void OnFrame() override;

private:
    void WalkEntry(int32_t key, std::vector<int32_t>& marked);
    BuffList* ListOf(int32_t key) const;

    // Scratch of the walk, kept to spare allocations.
    std::vector<int32_t> keys_;
    BuffList examined_;
};

}  // namespace SrcFramework
