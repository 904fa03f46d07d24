#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Widget.h"

namespace platform::ui {

// Whether a grid fixes its number of columns (it grows in rows, scrolling vertically) or of rows.
enum class FixedGroupKind { Columns, Rows };

// A virtualised scroll grid: it holds an item count but builds only the items inside its shown window,
// asking an item provider for each index as it comes into view. Items are made from named templates
// (prototype objects added with AddItemTemplate) and recycled when they leave the view. A group is a row
// of a column-fixed grid (a column of a row-fixed one); the shown window is `ShownGroupCount` groups
// from `FirstShownGroup`. Every index the grid asks its provider for is recorded, in order.
// Main thread only.
class ScrollGrid : public Widget {
public:
    // Returns the item object shown at `index` (usually from NewItem), or null to show nothing.
    using ItemProvider =
        std::function<SceneObject*(ScrollGrid& grid, int32_t index, int32_t row, int32_t column)>;

    static constexpr int32_t kDefaultShownGroupCount = 5;

    ScrollGrid() = default;
    // A copy starts empty: no provider, no shown items; templates are shared.
    ScrollGrid(const ScrollGrid& other);

    // Registers `prototype` (deactivated) as the template named after it.
    void AddItemTemplate(SceneObject& prototype);
    bool HasItemTemplate(std::string_view name) const;

    // Sets the count and the provider and shows the first window of items.
    void Init(int32_t itemCount, ItemProvider provider);
    // Changes the layout; the shown items are rebuilt.
    void SetFixedGroupCount(FixedGroupKind type, int32_t count);
    // Changes the count: with `resetPosition` the view goes back to the first group, otherwise it stays
    // (moved back when it would lie past the end). Only indices that newly come into view are asked for;
    // items past the new count go.
    void SetItemCount(int32_t itemCount, bool resetPosition = true);
    // Asks the provider again for every index in view.
    void RefreshShownItems();
    // An item object of the named template, under the grid's content; raises the argument error for an
    // unknown template.
    SceneObject& NewItem(std::string_view templateName);

    void SetShownGroupCount(int32_t groups);
    int32_t ShownGroupCount() const { return shownGroups_; }
    // Scrolls so that `group` is the first group in view (clamped to the groups there are).
    void ScrollToGroup(int32_t group);
    int32_t FirstShownGroup() const { return firstGroup_; }

    int32_t ItemCount() const { return itemCount_; }
    FixedGroupKind FixedKind() const { return fixedType_; }
    int32_t FixedCount() const { return fixedCount_; }
    // The indices in the shown window, ascending.
    std::vector<int32_t> ShownIndices() const;
    // The item shown at `index`, or null.
    SceneObject* ShownItem(int32_t index) const;

    const std::vector<int32_t>& RequestedIndices() const { return requested_; }
    void ClearRequestedIndices() { requested_.clear(); }

    std::string Describe() const override;

private:
    struct ShownEntry {
        Handle<SceneObject> object;
        std::string templateName;
    };

    SceneObject& Content();
    int32_t GroupCount() const;
    // Puts the view at `group`, moved back so that the window does not lie past the last group.
    void ClampPosition(int32_t group);
    void RowAndColumn(int32_t index, int32_t& row, int32_t& column) const;
    // Rebuilds the shown items: all of them with `all`, otherwise only those newly in view.
    void UpdateShown(bool all);
    void Recycle(ShownEntry& entry);

    std::map<std::string, Handle<SceneObject>, std::less<>> templates_;
    std::map<std::string, std::vector<Handle<SceneObject>>, std::less<>> idle_;
    std::map<int32_t, ShownEntry> shown_;
    // Which template each item made by NewItem came from, until it is placed.
    std::map<const SceneObject*, std::string> madeFrom_;
    ItemProvider provider_;
    std::vector<int32_t> requested_;
    Handle<SceneObject> content_;
    FixedGroupKind fixedType_ = FixedGroupKind::Columns;
    int32_t fixedCount_ = 1;
    int32_t itemCount_ = 0;
    int32_t firstGroup_ = 0;
    int32_t shownGroups_ = kDefaultShownGroupCount;
};

}  // namespace platform::ui
