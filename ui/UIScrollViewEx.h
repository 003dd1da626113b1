#pragma once
// A recycling grid list on a toolkit scroll view: a long list of data entries is shown with a
// small fixed set of cloned item objects (slots). Every entry has a place on the grid under
// the child "ROOT"; as the panel scrolls, the slot whose entry leaves the view at one end
// moves to the entry that comes into view at the other, is renamed "Item<slot>-<entry>" and
// is handed to the data callback. Sits on the scroll view's object, next to the scroll view
// and its panel. Not visible to scripts; main thread only.
//
// The window: the entries from _iCurrentItemIdx on, one per slot, where entry e is always
// shown by slot e mod (number of slots); set-up, scroll steps and jumps all keep that rule,
// so every entry in the window is shown exactly once.
//
// Refused at SetData, with an error line: more than kMaxSlots slots; a per-line count (the
// grid size's x for horizontal lists, y otherwise) below 1 as a whole number; an item size
// plus gap of 0 or less along the scroll. Indices from callers are clamped into the data.

#include <array>
#include <functional>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Object;
class Transform;
}  // namespace engine

namespace toolkit {
class UIPanel;
class UIScrollView;
}  // namespace toolkit

class UIScrollViewEx : public engine::MonoBehaviour {
public:
    // (item object, data index, slot index): a slot shows an entry.
    using ScrollViewDataChangeUpdate =
        std::function<void(engine::GameObject* item, int dataIndex, int slotIndex)>;
    // (every slot's transform, in creation order): once the slots exist.
    using ScrollViewItemCreateDelForLua =
        std::function<void(const std::vector<engine::Transform*>& items)>;

    static constexpr int kMaxSlots = 1000;
    // Where fresh slots wait until the window places them.
    static constexpr float kParked = 10000;

    ~UIScrollViewEx() override;

    // Scene settings.
    engine::Vector2 _gridSize{1, 1};
    engine::Vector2 _itemSize{100, 100};
    engine::Vector2 _spaceSize;
    float _fAutoVelocity = 8;
    engine::Handle<engine::GameObject> _scrollViewItem;
    bool isAuto = false;
    int maxNum = 0;
    int curNum = 0;

    // The template is a scene object or an object template; a scene template
    // (_scrollViewItem) wins and is deactivated. False (logged) when refused.
    bool SetData(engine::Object* itemTemplate, int dataCount, int slotCount,
                 ScrollViewDataChangeUpdate dataChanged,
                 ScrollViewItemCreateDelForLua itemsCreated = nullptr);
    void ResetPostion(int index, bool isInit = true);
    void ResetNumAndPosition(int dataCount, int index);
    void UpdateItem();
    void UpdateItem(int dataCount);
    // Springs the panel to a column (horizontal) or row (vertical) index; negative ignored.
    void GotoIndex(int index);
    void ChangeSize(float clipX, float clipY, float clipWidth, float clipHeight, float offsetX,
                    float offsetY);
    void ClearItems();
    void SetDisablePosition(engine::Transform* transform);
    // Following the scroll: what the late per-frame call runs (after all per-frame updates).
    void FollowScroll();

    // State, for callers and tests.
    int _iMaxNums = 0;
    int _iCurrentNums = 0;
    int _iCurrentItemIdx = 0;
    engine::Vector3 _panelPos;
    engine::Vector3 _panelOrgLocalPos;
    const std::vector<engine::Vector3>& _posList() const { return posList_; }
    // The live slots, in creation order (destroyed ones left out).
    std::vector<engine::Transform*> itemList() const;
    std::size_t slotCount() const { return itemList_.size(); }
    int dataIndexOf(int slot) const;
    engine::Transform* _tItemRoot() const { return root_.get(); }
    engine::Object* _gItemTemplate() const { return template_.get(); }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static const bool registered_;
    enum class Axis { Horizontal, Vertical, Other };
    Axis axis() const;
    // Items per column (horizontal) or per row (vertical and other), as a whole number.
    int perLine() const;
    float stepAlongScroll() const;
    void PlaceRoot();
    void InitPositionData();
    engine::Routine Init();
    engine::Routine CreateItems();
    engine::GameObject* CloneSlot();
    void InstallSnapBack();
    int ClampStart(int start) const;
    void ShowEntry(std::size_t slot, int entry, bool rename);

    engine::Handle<toolkit::UIScrollView> scrollView_;
    engine::Handle<toolkit::UIPanel> panel_;
    engine::Handle<engine::Transform> root_;
    engine::Handle<engine::Object> template_;
    ScrollViewDataChangeUpdate dataChangedUpdateDel_;
    ScrollViewItemCreateDelForLua itemCreatedDelForLua_;
    std::vector<engine::Handle<engine::Transform>> itemList_;
    std::vector<engine::Vector3> posList_;
    std::array<int, kMaxSlots> dataIndexMap_{};
};
