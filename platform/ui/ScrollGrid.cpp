/*
 * Shows a window of whole groups (rows or columns) out of a long item list, keeping scene objects
 * only for the indices in that window. Each change of count, layout or position clamps the first
 * group and then calls UpdateShown, which recycles what left the window and asks the provider for
 * what entered it. The provider normally gets its objects from NewItem, which reuses idle ones of
 * the same template before making new ones.
 */
#include "platform/ui/ScrollGrid.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"

namespace platform::ui {

// A copy takes the templates and layout but no provider and no shown or idle items, so it needs
// its own Init before it shows anything.
ScrollGrid::ScrollGrid(const ScrollGrid& other)
    : Widget(other),
      templates_(other.templates_),
      fixedType_(other.fixedType_),
      fixedCount_(other.fixedCount_),
      shownGroups_(other.shownGroups_) {}

void ScrollGrid::AddItemTemplate(SceneObject& prototype) {
    prototype.SetActive(false);
    templates_[prototype.Name()] = Handle<SceneObject>(prototype);
}

bool ScrollGrid::HasItemTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it != templates_.end() && it->second.Alive();
}

void ScrollGrid::Init(int32_t itemCount, ItemProvider provider) {
    provider_ = std::move(provider);
    itemCount_ = std::max(0, itemCount);
    firstGroup_ = 0;
    UpdateShown(true);
}

void ScrollGrid::SetFixedGroupCount(FixedGroupKind type, int32_t count) {
    fixedType_ = type;
    fixedCount_ = std::max(1, count);
    ClampPosition(firstGroup_);
    // A new layout changes the row and column of indices that stay in view, so all of them are
    // requested again.
    UpdateShown(true);
}

void ScrollGrid::SetItemCount(int32_t itemCount, bool resetPosition) {
    itemCount_ = std::max(0, itemCount);
    ClampPosition(resetPosition ? 0 : firstGroup_);
    // Items still in view are kept without asking the provider; call RefreshShownItems when their
    // data changed.
    UpdateShown(false);
}

void ScrollGrid::RefreshShownItems() {
    UpdateShown(true);
}

void ScrollGrid::SetShownGroupCount(int32_t groups) {
    shownGroups_ = std::max(1, groups);
    ClampPosition(firstGroup_);
    UpdateShown(false);
}

void ScrollGrid::ScrollToGroup(int32_t group) {
    ClampPosition(group);
    UpdateShown(false);
}

void ScrollGrid::ClampPosition(int32_t group) {
    // The last window stays full where possible: with 4 groups and 2 shown, a request for group 5
    // gives 2. With fewer groups than the window holds, it is 0.
    firstGroup_ = std::clamp(group, 0, std::max(0, GroupCount() - shownGroups_));
}

int32_t ScrollGrid::GroupCount() const {
    // Rounds up so that a partly filled last group counts: 10 items by 3 make 4 groups.
    return (itemCount_ + fixedCount_ - 1) / fixedCount_;
}

void ScrollGrid::RowAndColumn(int32_t index, int32_t& row, int32_t& column) const {
    // With a count of 3, index 7 is row 2, column 1 for fixed columns, and column 2, row 1
    // otherwise.
    if (fixedType_ == FixedGroupKind::Columns) {
        row = index / fixedCount_;
        column = index % fixedCount_;
    } else {
        column = index / fixedCount_;
        row = index % fixedCount_;
    }
}

std::vector<int32_t> ScrollGrid::ShownIndices() const {
    std::vector<int32_t> result;
    const int64_t first = static_cast<int64_t>(firstGroup_) * fixedCount_;
    // The last group may be short: 10 items by 3, from group 2 with 2 shown, give 6 to 9.
    const int64_t end =
        std::min<int64_t>(itemCount_, first + static_cast<int64_t>(shownGroups_) * fixedCount_);
    for (int64_t index = first; index < end; ++index) result.push_back(static_cast<int32_t>(index));
    return result;
}

SceneObject* ScrollGrid::ShownItem(int32_t index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second.object.Get();
}

SceneObject& ScrollGrid::Content() {
    // Looked up once and then held by handle; if the object has been destroyed, it is searched for
    // or created again.
    if (SceneObject* content = content_.Get()) return *content;
    SceneObject& self = GetSceneObject();
    SceneObject* content = self.FindChild("Viewport/Content");
    if (content == nullptr) content = self.FindChild("Content");
    if (content == nullptr) content = &GetEngine().CreateObject("Content", &self);
    content_ = content;
    return *content;
}

SceneObject& ScrollGrid::NewItem(std::string_view templateName) {
    auto it = templates_.find(templateName);
    if (it == templates_.end() || !it->second.Alive()) {
        throw ArgumentException(fmt::format("The scroll grid has no item template named '{}'.", templateName),
                                "templateName");
    }
    SceneObject* item = nullptr;
    auto& idle = idle_[it->first];
    // Idle items may have been destroyed meanwhile, so dead handles are dropped until a live one
    // turns up.
    while (item == nullptr && !idle.empty()) {
        item = idle.back().Get();
        idle.pop_back();
    }
    if (item == nullptr) item = &GetEngine().Instantiate(*it->second, &Content());
    item->SetActive(true);
    // Remembers the template until UpdateShown moves the name into the shown entry.
    madeFrom_[item] = it->first;
    return *item;
}

void ScrollGrid::Recycle(ShownEntry& entry) {
    SceneObject* object = entry.object.Get();
    if (object == nullptr) return;
    object->SetActive(false);
    if (!entry.templateName.empty()) idle_[entry.templateName].push_back(entry.object);
}

void ScrollGrid::UpdateShown(bool all) {
    const std::vector<int32_t> wanted = ShownIndices();
    for (auto it = shown_.begin(); it != shown_.end();) {
        // The binary search relies on ShownIndices returning ascending indices.
        const bool stays = !all && std::binary_search(wanted.begin(), wanted.end(), it->first);
        if (stays) {
            ++it;
        } else {
            // Recycling comes before the provider calls so that they can reuse these objects.
            Recycle(it->second);
            it = shown_.erase(it);
        }
    }
    if (!provider_) return;
    for (int32_t index : wanted) {
        if (shown_.contains(index)) continue;
        int32_t row = 0;
        int32_t column = 0;
        RowAndColumn(index, row, column);
        requested_.push_back(index);
        SceneObject* item = provider_(*this, index, row, column);
        // The index stays out of shown_, so the next update asks for it again.
        if (item == nullptr) continue;
        auto made = madeFrom_.find(item);
        // An object that did not come from NewItem gets an empty name; Recycle then hides it but
        // does not pool it.
        std::string templateName = made == madeFrom_.end() ? std::string() : std::move(made->second);
        if (made != madeFrom_.end()) madeFrom_.erase(made);
        shown_[index] = ShownEntry{Handle<SceneObject>(item), std::move(templateName)};
    }
}

std::string ScrollGrid::Describe() const {
    const std::vector<int32_t> shown = ShownIndices();
    if (shown.empty()) return fmt::format("scroll grid of {}", itemCount_);
    return fmt::format("scroll grid of {}, showing {}..{}", itemCount_, shown.front(), shown.back());
}

}  // namespace platform::ui
