/*
 * Measures the table's children and moves each into a grid cell. Reposition takes its list from
 * GetChildList, measures every child, turns the largest size in each column and row into running
 * offsets, and only then writes positions. Start runs it once, Update runs it when repositionNow
 * is set, and other code may call it directly.
 */
#include "toolkit/UITable.h"

#include <algorithm>
#include <cstddef>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

ENGINE_ENUM(UITable::Direction, "UITable.Direction")
    .Value("Down", UITable::Direction::Down)
    .Value("Up", UITable::Direction::Up);
ENGINE_ENUM(UITable::Sorting, "UITable.Sorting")
    .Value("None", UITable::Sorting::None)
    .Value("Alphabetic", UITable::Sorting::Alphabetic);

const bool UITable::registered_ = (engine::DefineComponent<UITable>("toolkit.UITable")
                                       .Field("columns", &UITable::columns)
                                       .Field("direction", &UITable::direction)
                                       .Field("sorting", &UITable::sorting)
                                       .Field("padding", &UITable::padding)
                                       .Field("hideInactive", &UITable::hideInactive, true)
                                       .Field("repositionNow", &UITable::repositionNow),
                                   true);

namespace {

struct Bounds {
    engine::Vector2 min, max;
};

// The active widgets of the child's hierarchy, in the child's space.
Bounds ChildBounds(engine::Transform* child) {
    Bounds b;
    bool any = false;
    for (UIWidget* w : child->gameObject()->GetComponentsInChildren<UIWidget>(false)) {
        for (const engine::Vector3& world : w->worldCorners()) {
            engine::Vector3 p = child->InverseTransformPoint(world);
            if (!any) {
                // The first corner seeds both ends; growing from a zero box would pull the origin
                // into the bounds.
                b.min = b.max = {p.x, p.y};
                any = true;
            }
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        }
    }
    return b;
}

}  // namespace

void UITable::Start() {
    Reposition();
}

void UITable::Update() {
    if (!repositionNow)
        return;
    // Cleared first, so a listener of onReposition that sets it again gets another pass in the
    // next Update.
    repositionNow = false;
    Reposition();
}

std::vector<engine::Transform*> UITable::GetChildList() const {
    std::vector<engine::Transform*> list;
    engine::Transform* t = transform();
    if (!t)
        return list;
    for (std::size_t i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (!hideInactive || child->gameObject()->activeSelf())
            list.push_back(child);
    }
    // A stable sort keeps children with equal names in child order.
    if (sorting == Sorting::Alphabetic)
        std::stable_sort(list.begin(), list.end(), [](engine::Transform* a, engine::Transform* b) {
            return a->gameObject()->name() < b->gameObject()->name();
        });
    return list;
}

void UITable::Reposition() {
    const std::vector<engine::Transform*> children = GetChildList();
    // At least 1, so an empty table does not divide by zero below.
    const std::size_t perRow =
        columns > 0 ? static_cast<std::size_t>(columns) : std::max<std::size_t>(children.size(), 1);
    // Rounds up: 7 children in rows of 3 give (7 + 2) / 3 = 3 rows.
    const std::size_t rowCount = (children.size() + perRow - 1) / perRow;
    std::vector<Bounds> bounds;
    bounds.reserve(children.size());
    std::vector<float> widths(perRow, 0.0f), heights(rowCount, 0.0f);
    for (std::size_t i = 0; i < children.size(); ++i) {
        bounds.push_back(ChildBounds(children[i]));
        const Bounds& b = bounds.back();
        widths[i % perRow] = std::max(widths[i % perRow], b.max.x - b.min.x);
        heights[i / perRow] = std::max(heights[i / perRow], b.max.y - b.min.y);
    }
    // Offsets of each column's and row's cell from the origin.
    std::vector<float> xs(perRow, 0.0f), ys(rowCount, 0.0f);
    // Each cell is padded on both sides, hence the factor 2: widths of 100 and 50 with padding 5
    // start at 0 and 110.
    for (std::size_t c = 1; c < perRow; ++c)
        xs[c] = xs[c - 1] + widths[c - 1] + 2 * padding.x;
    for (std::size_t r = 1; r < rowCount; ++r)
        ys[r] = ys[r - 1] + heights[r - 1] + 2 * padding.y;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Bounds& b = bounds[i];
        engine::Vector3 p = children[i]->localPosition();
        // Taking away the lower bound cancels the pivot: a centred child 100 wide has a minimum of
        // -50, so in column 0 with padding 5 it goes to 55 and its left edge sits at 5.
        p.x = xs[i % perRow] + padding.x - b.min.x;
        const float y = ys[i / perRow] + padding.y;
        // Down aligns the top edge, Up the bottom one: a centred child 50 tall in row 0 with
        // padding 5 goes to -30 or to 30.
        p.y = direction == Direction::Down ? -y - b.max.y : y - b.min.y;
        children[i]->SetLocalPosition(p);
    }
    onReposition.Invoke();
}

}  // namespace toolkit
