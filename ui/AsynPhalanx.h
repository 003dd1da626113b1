#pragma once
// The grid builder: fills its own object with a grid of copies of a hidden template, one per
// data entry, all at once or in timed batches, and shifts its object so that the grid is
// aligned around its first position.
//
// Build<TItem, TData>(rows, columns, data) (host code only) sets maxRows and maxColumns,
// starts a new build (_curBuildingIndex grows by one, which stops a running batch routine
// before its next cell) and refreshes: with n = min(rows × columns, data size), surplus items
// from the end down to index n are destroyed, and items 0 to n - 1 get entries 0 to n - 1
// through their TItem component (added when missing); with fewer items than n the build goes
// on from the next cell. Rows or columns below 1 build nothing (an error line; nothing
// changes). Items whose objects were destroyed by others leave the list at the next refresh.
//
// Cells: row-first, item k sits in row k / columns, column k % columns; column-first in row
// k % rows, column k / rows. A cell's copy (the toolkit's add-child copy of the template) is
// named after the template, "_", its row and "_" its column, sits at (template x + column ×
// spacing x, template y - row × spacing y, 0), gets the TItem component when missing, is
// activated, gets its entry and joins `items`. Without a template nothing is built (a warning).
// With asynCount ≤ 0 every cell is built inside the call; otherwise a routine builds them:
// after each cell it counts the cells since its last pause and, once the count has reached
// asynCount and the cell's entry number is at least firstCount, waits asynTime seconds.
//
// Alignments take the object's local position as home the first time any of them runs
// (_isAligned), so aligning again moves from the same home: AlignHomePosition goes back home;
// AlignMiddle and AlignRight set local x to home x - spacing x × (c - 1) / 2 or × (c - 1), and
// AlignCenter and AlignBottom set local y to home y - spacing y × (r - 1) / 2 or × (r - 1), with
// c and r the columns and rows the items fill: row-first, c = min(maxColumns, count) and r =
// min(maxRows, ceil(count / maxColumns)); column-first, r = min(maxRows, count) and c =
// min(maxColumns, ceil(count / maxRows)). With maxRows or maxColumns below 1 an alignment
// moves nothing (an error line). Main thread only.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"
#include "ui/IAsynPhalanxItem.h"

class AsynPhalanx : public engine::MonoBehaviour {
public:
    // One cell to build: its column, its row and its entry number.
    struct Cell {
        int x = 0;
        int y = 0;
        int index = 0;
    };

    // Scene data (defaults as here).
    int maxRows = 4;
    int maxColumns = 4;
    bool isRowFirst = true;
    engine::Handle<engine::GameObject> template_;  // data field "template"; hidden at wake
    engine::Vector2 spacing{100, 100};
    int firstCount = 0;
    int asynCount = 0;
    float asynTime = 0.2f;

    int _curBuildingIndex = 0;
    engine::Vector3 _homePosition;
    bool _isAligned = false;

    const std::vector<engine::Handle<engine::GameObject>>& items() const { return _items; }

    template <class TItem, class TData>
    requires std::derived_from<TItem, engine::Component> &&
        std::derived_from<TItem, IAsynPhalanxItem<TData>>
    void Build(int rows, int columns, const std::vector<TData>& data);

    void AlignHomePosition();
    void AlignMiddle();
    void AlignRight();
    void AlignCenter();
    void AlignBottom();

    // The cells still to build after k items, for count entries, in build order.
    static std::vector<Cell> CellOrder(bool rowFirst, int rows, int columns, int k, int count);

protected:
    void Awake() override;

private:
    static const bool registered_;

    // Destroys the items (editor clean-up) or those from index n on.
    void DestroyItemsFrom(std::size_t n);
    void DropDeadItems();
    // The copy for one cell, named and placed, still inactive as the template is; none
    // without a template.
    engine::GameObject* MakeCell(const Cell& cell);
    // Home taken once; answers the local position to change.
    engine::Vector3 TakeHome();
    // False (logged) when maxRows or maxColumns is below 1.
    bool CanAlign(const char* what) const;
    int ColumnsFilled() const;
    int RowsFilled() const;

    template <class TItem, class TData>
    void Refresh(const std::vector<TData>& data);
    template <class TItem, class TData>
    void BuildCell(const Cell& cell, const TData& entry);
    template <class TItem, class TData>
    engine::Routine BuildBatches(int buildNumber, std::vector<Cell> cells, std::vector<TData> data);
    template <class TItem, class TData>
    static void Give(engine::GameObject* item, const TData& entry);

    std::vector<engine::Handle<engine::GameObject>> _items;
};

template <class TItem, class TData>
requires std::derived_from<TItem, engine::Component> &&
    std::derived_from<TItem, IAsynPhalanxItem<TData>>
void AsynPhalanx::Build(int rows, int columns, const std::vector<TData>& data) {
    if (rows < 1 || columns < 1) {
        engine::Log::Error("AsynPhalanx '" + name() + "': a grid of " + std::to_string(rows) +
                           " rows and " + std::to_string(columns) + " columns builds nothing");
        return;
    }
    if (engine::Application::isEditor() && _curBuildingIndex == 0 && !_items.empty())
        DestroyItemsFrom(0);
    maxRows = rows;
    maxColumns = columns;
    ++_curBuildingIndex;
    Refresh<TItem, TData>(data);
}

template <class TItem, class TData>
void AsynPhalanx::Refresh(const std::vector<TData>& data) {
    DropDeadItems();
    const std::int64_t cells = static_cast<std::int64_t>(maxRows) * maxColumns;
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::int64_t>(cells, static_cast<std::int64_t>(data.size())));
    if (_items.size() >= n) {
        DestroyItemsFrom(n);
        for (std::size_t i = 0; i < n; ++i)
            Give<TItem, TData>(_items[i].get(), data[i]);
        return;
    }
    if (!template_) {
        engine::Log::Warning("AsynPhalanx '" + name() + "': no template to build items from");
        return;
    }
    const std::size_t k = _items.size();
    for (std::size_t i = 0; i < k; ++i)
        Give<TItem, TData>(_items[i].get(), data[i]);
    std::vector<Cell> order =
        CellOrder(isRowFirst, maxRows, maxColumns, static_cast<int>(k), static_cast<int>(n));
    if (asynCount <= 0) {
        for (const Cell& cell : order)
            BuildCell<TItem, TData>(cell, data[static_cast<std::size_t>(cell.index)]);
        return;
    }
    StartRoutine(BuildBatches<TItem, TData>(_curBuildingIndex, std::move(order), data));
}

template <class TItem, class TData>
void AsynPhalanx::BuildCell(const Cell& cell, const TData& entry) {
    engine::GameObject* copy = MakeCell(cell);
    if (!copy)
        return;
    engine::Handle<engine::GameObject> held(copy);
    if (!copy->GetComponent<TItem>())
        copy->AddComponent<TItem>();
    copy->SetActive(true);
    if (!held)
        return;  // destroyed by its own wake
    Give<TItem, TData>(copy, entry);
    if (held)
        _items.push_back(held);
}

template <class TItem, class TData>
engine::Routine AsynPhalanx::BuildBatches(int buildNumber, std::vector<Cell> cells,
                                          std::vector<TData> data) {
    int sincePause = 0;
    for (const Cell& cell : cells) {
        if (_curBuildingIndex != buildNumber)
            co_return;  // a newer build took over
        BuildCell<TItem, TData>(cell, data[static_cast<std::size_t>(cell.index)]);
        ++sincePause;
        if (sincePause >= asynCount && cell.index + 1 >= firstCount) {
            sincePause = 0;
            co_await engine::WaitForSeconds{asynTime};
        }
    }
}

template <class TItem, class TData>
void AsynPhalanx::Give(engine::GameObject* item, const TData& entry) {
    if (!item)
        return;
    TItem* component = item->GetComponent<TItem>();
    if (!component)
        component = item->AddComponent<TItem>();
    if (component)
        static_cast<IAsynPhalanxItem<TData>*>(component)->SetData(entry);
}
