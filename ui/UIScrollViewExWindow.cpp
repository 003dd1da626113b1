// The recycling list's window: entry positions, re-positioning, refreshing and following the
// panel as it scrolls.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "toolkit/UIPanel.h"
#include "toolkit/scroll/UIScrollView.h"
#include "ui/UIScrollViewEx.h"

using engine::Transform;
using engine::Vector3;

void UIScrollViewEx::InitPositionData() {
    posList_.assign(static_cast<std::size_t>(std::max(_iMaxNums, 0)), Vector3{});
    const int gi = perLine();
    if (gi < 1)
        return;
    const Axis along = axis();
    const float g = along == Axis::Horizontal ? _gridSize.x : _gridSize.y;
    const float w = _itemSize.x, h = _itemSize.y;
    for (int i = 0; i < _iMaxNums; ++i) {
        const auto r = static_cast<float>(i % gi);
        const float d = std::floor(static_cast<float>(i) / g);
        const float across = r - (g - 1) / 2;
        Vector3& p = posList_[static_cast<std::size_t>(i)];
        if (along == Axis::Horizontal)
            p = {w / 2 + d * (w + _spaceSize.x), across * (h + _spaceSize.y), 0};
        else if (along == Axis::Vertical)
            p = {across * (w + _spaceSize.x), -d * (h + _spaceSize.y) - h / 2, 0};
        else
            p = {w * across, _spaceSize.y + h + d * h, 0};
    }
}

int UIScrollViewEx::ClampStart(int start) const {
    const int n = static_cast<int>(itemList_.size());
    return std::clamp(start, 0, std::max(_iMaxNums - n, 0));
}

void UIScrollViewEx::ShowEntry(std::size_t slot, int entry, bool step) {
    dataIndexMap_[slot] = entry;
    Transform* t = itemList_[slot].get();
    if (!t || entry < 0 || entry >= static_cast<int>(posList_.size()))
        return;
    t->SetLocalPosition(posList_[static_cast<std::size_t>(entry)]);
    if (!step)
        return;
    t->gameObject()->SetName("Item" + std::to_string(slot) + "-" + std::to_string(entry));
    if (dataChangedUpdateDel_) {
        auto changed = dataChangedUpdateDel_;  // the callback may replace it
        changed(t->gameObject(), entry, static_cast<int>(slot));
    }
}

void UIScrollViewEx::ResetPostion(int index, bool isInit) {
    const std::size_t n = itemList_.size();
    if (n == 0)
        return;  // no slots (none made yet, or cleared): nothing to place
    const int count = static_cast<int>(n);
    const int start = ClampStart(index);
    const int old = _iCurrentItemIdx;
    for (std::size_t k = 0; k < n; ++k)
        if (Transform* t = itemList_[k].get())
            t->gameObject()->SetActive(static_cast<int>(k) < _iMaxNums);
    // Set-up places entry e in slot e mod n, the rule the scroll steps keep.
    if (isInit)
        for (int e = start; e < std::min(start + count, _iMaxNums); ++e)
            ShowEntry(static_cast<std::size_t>(e % count), e, false);
    // A callback may clear or destroy the slots: stop once the list changed.
    auto unchanged = [&] { return itemList_.size() == n; };
    if (start > old && old + count <= _iMaxNums) {
        // A jump of a whole window or more moves every slot once.
        for (int j = std::max(old, start - count);
             j < start && j + count < _iMaxNums && unchanged(); ++j)
            ShowEntry(static_cast<std::size_t>(j % count), j + count, true);
    } else if (start < old && start + count <= _iMaxNums) {
        for (int j = std::min(old - 1, start + count - 1); j >= start && j >= 0 && unchanged(); --j)
            ShowEntry(static_cast<std::size_t>(j % count), j, true);
    } else {
        return;  // nothing to move: the first index stays
    }
    _iCurrentItemIdx = start;
}

void UIScrollViewEx::ResetNumAndPosition(int dataCount, int index) {
    _iMaxNums = std::max(dataCount, 0);
    _iCurrentItemIdx = ClampStart(index);
    InitPositionData();
    ResetPostion(_iCurrentItemIdx, true);
    UpdateItem();
    if (toolkit::UIScrollView* view = scrollView_.get())
        view->ResetPosition();
}

void UIScrollViewEx::UpdateItem() {
    const std::size_t n = itemList_.size();
    for (std::size_t k = 0; k < n && itemList_.size() == n; ++k) {
        Transform* t = itemList_[k].get();
        if (!t)
            continue;
        const bool shown = static_cast<int>(k) < _iMaxNums;
        t->gameObject()->SetActive(shown);
        if (shown && dataChangedUpdateDel_) {
            auto changed = dataChangedUpdateDel_;
            changed(t->gameObject(), dataIndexMap_[k], static_cast<int>(k));
        }
    }
}

void UIScrollViewEx::UpdateItem(int dataCount) {
    dataCount = std::max(dataCount, 0);
    if (dataCount < _iMaxNums) {
        ResetNumAndPosition(dataCount, 0);
        return;
    }
    _iMaxNums = dataCount;
    InitPositionData();
    // Slots that were switched off for a smaller count come back placed in the window.
    ResetPostion(_iCurrentItemIdx, true);
    UpdateItem();
}

void UIScrollViewEx::LateUpdate() {
    FollowScroll();
}

void UIScrollViewEx::FollowScroll() {
    toolkit::UIPanel* panel = panel_.get();
    if (itemList_.empty() || !panel)
        return;
    const Vector3 at = panel->localPosition();
    if (at == _panelPos)
        return;
    _panelPos = at;
    const Axis along = axis();
    const float step = stepAlongScroll();
    const int g = perLine();
    if (along == Axis::Other || g < 1 || !(step > 0))
        return;
    const double c = std::trunc(along == Axis::Horizontal ? -at.x / step : at.y / step);
    if (std::isnan(c))
        return;
    const int n = static_cast<int>(itemList_.size());
    const double limit = std::ceil(static_cast<double>(_iMaxNums - n) / g);
    // Past the limit (a long throw in one frame) the window goes to the end of the data.
    const double line = std::clamp(c, 0.0, std::max(limit, 0.0));
    const int start = std::max(static_cast<int>(line) * g, 0);
    if (start != _iCurrentItemIdx)
        ResetPostion(start, false);
}
