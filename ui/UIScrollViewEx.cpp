// The recycling list's set-up, slots, springs and teardown (the window itself is in
// UIScrollViewExWindow.cpp).

#include "ui/UIScrollViewEx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/Resourcer.h"
#include "assets/ResourcerState.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/ObjectTemplate.h"
#include "engine/Transform.h"
#include "toolkit/UIPanel.h"
#include "toolkit/scroll/SpringPanel.h"
#include "toolkit/scroll/UIScrollView.h"
#include "ui/UIUtil.h"

using Core::Utilities::Resourcer;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using toolkit::UIScrollView;

const bool UIScrollViewEx::registered_ =
    (engine::DefineComponent<UIScrollViewEx>("UIScrollViewEx")
         .Field("_gridSize", &UIScrollViewEx::_gridSize)
         .Field("_itemSize", &UIScrollViewEx::_itemSize)
         .Field("_spaceSize", &UIScrollViewEx::_spaceSize)
         .Field("_fAutoVelocity", &UIScrollViewEx::_fAutoVelocity)
         .Field("_scrollViewItem", &UIScrollViewEx::_scrollViewItem)
         .Field("isAuto", &UIScrollViewEx::isAuto)
         .Field("maxNum", &UIScrollViewEx::maxNum)
         .Field("curNum", &UIScrollViewEx::curNum),
     true);

namespace {

void LogError(const char* operation, const std::string& text) {
    engine::Log::Error(std::string("[UIScrollViewEx - ") + operation + "] " + text);
}

}  // namespace

UIScrollViewEx::~UIScrollViewEx() = default;

// Read from the scroll view at each call rather than stored, so a changed movement counts from the
// next call. A missing view gives Other, like any movement that is neither horizontal nor
// vertical.
UIScrollViewEx::Axis UIScrollViewEx::axis() const {
    const UIScrollView* view = scrollView_.get();
    if (!view)
        return Axis::Other;
    switch (view->movement()) {
        case UIScrollView::Movement::Horizontal:
            return Axis::Horizontal;
        case UIScrollView::Movement::Vertical:
            return Axis::Vertical;
        default:
            return Axis::Other;
    }
}

// The fraction is cut off, so a grid size of 2.9 gives 2 items per line. The upper bound keeps the
// conversion to int in range.
int UIScrollViewEx::perLine() const {
    const float g = axis() == Axis::Horizontal ? _gridSize.x : _gridSize.y;
    // Out-of-range values (and NaN) read as 0, which SetData refuses.
    return std::isfinite(g) && g >= 1 && g <= 1e6f ? static_cast<int>(g) : 0;
}

// The distance between the starts of two neighbouring lines: an item size of 100 with a gap of 10
// gives 110. FollowScroll divides the panel's offset by it to find the first visible line.
float UIScrollViewEx::stepAlongScroll() const {
    return axis() == Axis::Horizontal ? _itemSize.x + _spaceSize.x : _itemSize.y + _spaceSize.y;
}

// A missing scroll view or panel is logged but does not stop the set-up, so later methods test
// these handles before use. An existing "ROOT" child is reused; otherwise one is created on the
// list's own layer.
void UIScrollViewEx::Awake() {
    scrollView_ = GetComponent<UIScrollView>();
    panel_ = GetComponent<toolkit::UIPanel>();
    if (!scrollView_ || !panel_)
        LogError("Awake", "'" + name() + "' has no scroll view or no panel");
    Transform* root = Core::Utilities::UIUtil::GetChildByName(gameObject(), "ROOT");
    if (!root) {
        GameObject* go = GameObject::Create("ROOT", transform());
        go->SetLayer(gameObject()->layer());
        root = go->transform();
        root->SetLocalScale(Vector3::one());
    }
    root_ = root;
    PlaceRoot();
}

// Moves the root to the edge where the list begins, since entry positions count from there: a view
// 400 wide puts it at x -200, and a vertical view 600 high at y 300. Other movements leave it
// where it is.
void UIScrollViewEx::PlaceRoot() {
    Transform* root = root_.get();
    toolkit::UIPanel* panel = panel_.get();
    if (!root || !panel)
        return;
    const engine::Vector2 view = panel->GetViewSize();
    if (axis() == Axis::Horizontal)
        root->SetLocalPosition({-view.x / 2, 0, 0});
    else if (axis() == Axis::Vertical)
        root->SetLocalPosition({0, view.y / 2, 0});
}

void UIScrollViewEx::Start() {
    if (isAuto)
        SetData(template_.get(), maxNum, curNum, nullptr);
}

// The checks come before any field is changed, so a refused call leaves the current list as it
// was. True means that the set-up was started; the slots are made over several frames by Init, and
// itemsCreated reports when that has ended.
bool UIScrollViewEx::SetData(engine::Object* itemTemplate, int dataCount, int slotCount,
                             ScrollViewDataChangeUpdate dataChanged,
                             ScrollViewItemCreateDelForLua itemsCreated) {
    if (slotCount > kMaxSlots) {
        LogError("SetData", std::to_string(slotCount) + " slots asked for, more than " +
                                std::to_string(kMaxSlots));
        return false;
    }
    if (perLine() < 1) {
        LogError("SetData", "the grid size must give at least one item per line");
        return false;
    }
    const float step = stepAlongScroll();
    // Written as a negated comparison so that NaN is refused too.
    if (axis() != Axis::Other && !(step > 0 && std::isfinite(step))) {
        LogError("SetData", "the item size plus the gap must be more than 0 along the scroll");
        return false;
    }
    if (GameObject* sceneItem = _scrollViewItem.get()) {
        itemTemplate = sceneItem;
        sceneItem->SetActive(false);
    }
    template_ = itemTemplate;
    _iMaxNums = std::max(dataCount, 0);
    _iCurrentNums = slotCount;
    dataChangedUpdateDel_ = std::move(dataChanged);
    itemCreatedDelForLua_ = std::move(itemsCreated);
    _iCurrentItemIdx = 0;
    StopRoutine("Init");  // a second SetData starts the set-up over
    StartRoutine("Init", Init());
    return true;
}

// The order matters: positions must exist before ResetPostion places slots by them, and slots must
// have their entries before UpdateItem passes those to the data callback. The panel's rest
// position is recorded last, after the view was reset, because the snap-back compares against it.
engine::Routine UIScrollViewEx::Init() {
    InitPositionData();
    co_await CreateItems();
    if (itemCreatedDelForLua_) {
        auto created = itemCreatedDelForLua_;  // the callback may replace it
        created(itemList());
    }
    ResetPostion(0, true);
    UpdateItem();
    co_await engine::NextFrame{};
    if (UIScrollView* view = scrollView_.get()) {
        view->SetContentPivot(axis() == Axis::Horizontal ? toolkit::Pivot::Left
                                                         : toolkit::Pivot::Top);
        view->ResetPosition();
    }
    if (toolkit::UIPanel* panel = panel_.get())
        _panelOrgLocalPos = panel->localPosition();
}

// Slots from an earlier SetData are kept and only the shortfall is cloned: with 8 present and 12
// needed, slots 8 to 11 are added. With 20 present and 5 needed none are added, and _iCurrentNums
// stays 20.
engine::Routine UIScrollViewEx::CreateItems() {
    if (_iMaxNums <= 0)
        co_return;
    // With 10 slots this holds for up to 8 entries; 9 entries do not install the handler.
    if (_iMaxNums < _iCurrentNums - 1)
        InstallSnapBack();
    const int needed = std::min(_iCurrentNums, _iMaxNums);
    _iCurrentNums = std::max(needed, static_cast<int>(itemList_.size()));
    for (int i = static_cast<int>(itemList_.size()); i < needed; ++i) {
        GameObject* slot = CloneSlot();
        if (!slot) {
            LogError("CreateItems", "the item template could not be copied");
            // Ends only the cloning; Init continues with the slots made so far.
            co_return;
        }
        itemList_.emplace_back(slot->transform());
        // One slot in the first frame, then ten a frame.
        if (i % 10 == 0)
            co_await engine::NextFrame{};
    }
}

// Makes one slot under the root from either kind of template, or returns null when the root, the
// template or the copy is missing. The template's own scale is noted and set again at the end, so
// the slot keeps it under its new parent.
GameObject* UIScrollViewEx::CloneSlot() {
    Transform* root = root_.get();
    engine::Object* original = template_.get();
    if (!root || !original)
        return nullptr;
    GameObject* copy = nullptr;
    Vector3 scale = Vector3::one();
    if (auto* objectTemplate = dynamic_cast<engine::ObjectTemplate*>(original)) {
        copy = Resourcer::Clone(objectTemplate);
        if (copy) {
            scale = copy->transform()->localScale();
            copy->transform()->SetParent(root, false);
        }
    } else if (auto* sceneObject = dynamic_cast<GameObject*>(original)) {
        scale = sceneObject->transform()->localScale();
        copy = engine::Instantiate(sceneObject, root);
        if (copy)
            Core::Utilities::detail::RemoveClone(copy);
    }
    if (!copy)
        return nullptr;
    // SetData switches a scene template off, so the copy is switched on explicitly.
    copy->SetActive(true);
    copy->transform()->SetLocalScale(scale);
    copy->transform()->SetLocalPosition({kParked, kParked, kParked});
    return copy;
}

void UIScrollViewEx::InstallSnapBack() {
    UIScrollView* view = scrollView_.get();
    if (!view)
        return;
    // The scroll view holds on to this function, so it captures a handle instead of this and does
    // nothing once the list is gone.
    engine::Handle<UIScrollViewEx> self(this);
    view->onDragFinished = [self] {
        UIScrollViewEx* list = self.get();
        toolkit::UIPanel* panel = list ? list->panel_.get() : nullptr;
        if (!panel)
            return;
        const Vector3 at = panel->localPosition();
        // Only a drag beyond the start springs back. In a horizontal list resting at x 0, ending
        // at x 30 does, while ending at -30 does not; a vertical list tests for a y below its rest
        // position.
        const bool pastStart =
            list->axis() == Axis::Horizontal
                ? at.x > list->_panelOrgLocalPos.x
                : list->axis() == Axis::Vertical && at.y < list->_panelOrgLocalPos.y;
        if (pastStart)
            toolkit::SpringPanel::Begin(panel->gameObject(), list->_panelOrgLocalPos,
                                        list->_fAutoVelocity);
    };
}

void UIScrollViewEx::GotoIndex(int index) {
    if (index < 0 || _iMaxNums <= 0 || posList_.empty())
        return;
    toolkit::UIPanel* panel = panel_.get();
    if (!panel)
        return;
    const int g = std::max(perLine(), 1);
    // The index counts lines, so it is limited to the last line and then turned into that line's
    // first entry. With 10 entries, 3 per line, the last line is 9 / 3 = 3, so index 7 leads to
    // entry 9.
    const int entry = std::min(index, (_iMaxNums - 1) / g) * g;
    const Vector3& place = posList_[static_cast<std::size_t>(entry)];
    Vector3 target;
    // Half an item is taken out again because positions are item centres. For column 2 with items
    // of 100 and gaps of 10, place.x is 50 + 2 * 110 = 270 and the target is 50 - 270 = -220,
    // exactly two steps. The other coordinates keep the panel position that FollowScroll last saw.
    if (axis() == Axis::Horizontal)
        target = {_itemSize.x / 2 - place.x, _panelPos.y, _panelPos.z};
    else if (axis() == Axis::Vertical)
        target = {_panelPos.x, -_itemSize.y / 2 - place.y, _panelPos.z};
    toolkit::SpringPanel::Begin(panel->gameObject(), target, _fAutoVelocity);
}

void UIScrollViewEx::ChangeSize(float clipX, float clipY, float clipWidth, float clipHeight,
                                float offsetX, float offsetY) {
    toolkit::UIPanel* panel = panel_.get();
    if (!panel)
        return;
    panel->SetBaseClipRegion({clipX, clipY, clipWidth, clipHeight});
    panel->SetClipOffset({offsetX, offsetY});
    // Must follow the clip change, because the root's place is derived from the view size.
    PlaceRoot();
}

// Destroys the slot objects, unlike OnDestroy, which hands them to Resourcer::Recycle. With the
// list empty, the next SetData clones a full set again.
void UIScrollViewEx::ClearItems() {
    if (!root_)
        return;
    for (const auto& slot : itemList_)
        if (Transform* t = slot.get())
            engine::Object::Destroy(t->gameObject());
    itemList_.clear();
}

void UIScrollViewEx::SetDisablePosition(Transform*) {}

void UIScrollViewEx::OnDestroy() {
    dataChangedUpdateDel_ = nullptr;
    itemCreatedDelForLua_ = nullptr;
    // The set-up is stopped before the slots are given back, so that it does not go on adding to
    // the list.
    StopRoutine("Init");
    for (const auto& slot : itemList_)
        if (Transform* t = slot.get())
            Resourcer::Recycle(t->gameObject(), false);
    itemList_.clear();
}

// Because destroyed slots are skipped, a position in the result can differ from the slot number,
// and the size can be below slotCount().
std::vector<Transform*> UIScrollViewEx::itemList() const {
    std::vector<Transform*> out;
    out.reserve(itemList_.size());
    for (const auto& slot : itemList_)
        if (Transform* t = slot.get())
            out.push_back(t);
    return out;
}

// Checked against the size of the map, not the number of slots in use: a slot that was never given
// an entry reads as 0, not -1.
int UIScrollViewEx::dataIndexOf(int slot) const {
    return slot >= 0 && slot < kMaxSlots ? dataIndexMap_[static_cast<std::size_t>(slot)] : -1;
}
