#include "game/shell/battle/BuffManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/shell/battle/GameEntity.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"

namespace SrcFramework {

namespace {

bool Contains(const BuffManager::BuffList& list, const BufferModel* model) {
    return std::any_of(list.begin(), list.end(), [model](const auto& entry) { return entry.get() == model; });
}

// A failing tick or end action is logged; the walk goes on with the next buff.
void RunGuarded(const std::function<void()>& action, const BufferModel& model) {
    if (!action) return;
    try {
        action();
    } catch (const std::exception& error) {
        platform::Console::LogError(fmt::format("Buff {0}: {1}", model.Buff_Id, platform::FullTextOf(error)));
    }
}

}  // namespace

void BuffManager::AddBuffer(const std::shared_ptr<BufferModel>& model) {
    if (!model) return;
    GameEntity* bearer = model->entity.Get();
    if (bearer == nullptr) {
        platform::Console::LogWarning(
            fmt::format("Buff {0} dropped: its bearer no longer exists.", model->Buff_Id));
        return;
    }
    const int32_t key = bearer->InstanceId();
    if (BuffList* list = ListOf(key)) {
        for (const auto& existing : *list) {
            if (existing->Buff_Id != model->Buff_Id) continue;
            existing->ComeTime = timer;
            RunGuarded(existing->completeAction, *existing);
            return;
        }
        list->push_back(model);
    } else {
        bufferEvents.Add(key, std::make_shared<BuffList>(BuffList{model}));
        platform::Console::Log(fmt::format("INSID:{0}加入BUFF字典", key));
    }
    bearer->AddBuff(model);
    model->LastTime = model->ComeTime = timer;
}

void BuffManager::RemoveBuffer(int32_t entityId, const std::shared_ptr<BufferModel>& model) {
    BuffList* list = ListOf(entityId);
    if (list == nullptr || !model) return;
    if (GameEntity* bearer = model->entity.Get()) bearer->RemoveBuff(model->Buff_Id);
    std::erase(*list, model);
}

void BuffManager::RemoveAllBuffer(int32_t entityId, bool removeDic) {
    if (!bufferEvents.ContainsKey(entityId)) return;
    if (removeDic) {
        bufferEvents.Remove(entityId);
    } else {
        ListOf(entityId)->clear();
    }
}

std::shared_ptr<BufferModel> BuffManager::FindBuff(int32_t entityId, int32_t buffId) const {
    const BuffList* list = ListOf(entityId);
    if (list == nullptr) return nullptr;
    for (const auto& model : *list) {
        if (model->Buff_Id == buffId) return model;
    }
    return nullptr;
}

void BuffManager::OnFrame() {
    if (!isStart) return;
    Walk(GetEngine().Time().DeltaTime());
}

void BuffManager::Walk(float deltaTime) {
    if (!isStart) return;
    timer += deltaTime;
    // Keys as they stand now: a bearer first buffed by a tick of this walk waits for the next one.
    keys_.clear();
    for (const auto& entry : bufferEvents) keys_.push_back(entry.Key);
    std::vector<int32_t> marked;
    for (int32_t key : keys_) WalkEntry(key, marked);
    for (int32_t key : marked) RemoveAllBuffer(key, true);
}

void BuffManager::WalkEntry(int32_t key, std::vector<int32_t>& marked) {
    const BuffList* live = ListOf(key);
    if (live == nullptr) return;
    // Each buff of the list as it stood is examined once, so a removal during the walk passes nobody
    // over; a buff that something else removed meanwhile is gone and is not examined.
    BuffList examined = std::move(examined_);
    examined.assign(live->begin(), live->end());
    for (const auto& buff : examined) {
        live = ListOf(key);
        if (live == nullptr || !Contains(*live, buff.get())) continue;
        GameEntity* bearer = buff->entity.Get();
        if (bearer == nullptr) {
            marked.push_back(key);
            break;
        }
        const float end = buff->ComeTime + static_cast<float>(buff->TotalTime);
        const float fill = buff->TotalTime > 0 ? (end - timer) / static_cast<float>(buff->TotalTime) : 0.0f;
        bearer->SetBuffFill(buff->Buff_Id, fill);
        if (timer >= end) {
            RunGuarded(buff->completeAction, *buff);
            RemoveBuffer(key, buff);
        }
        // Also for a buff that has just ended: its last tick falls in its last frame.
        if (buff->Interval != -1 && timer >= buff->LastTime + static_cast<float>(buff->Interval)) {
            buff->LastTime = timer;
            RunGuarded(buff->action, *buff);
        }
    }
    examined.clear();
    examined_ = std::move(examined);
}

BuffManager::BuffList* BuffManager::ListOf(int32_t key) const {
    const std::shared_ptr<BuffList>* list = bufferEvents.Find(key);
    return list != nullptr ? list->get() : nullptr;
}

}  // namespace SrcFramework
