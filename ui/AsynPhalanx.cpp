/*
 * Supplies the parts of the grid builder that do not depend on the item type. The Build templates
 * in the header trim the list with DropDeadItems and DestroyItemsFrom, get the remaining cells
 * from CellOrder and have MakeCell copy the template for each. The alignments then move the whole
 * object relative to a home position stored once. They count the items present at the time of the
 * call, so during a timed build they fit just the cells made so far.
 */
#include "ui/AsynPhalanx.h"

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"
#include "toolkit/UITools.h"

// The comma expression runs the registration during static initialization and then yields true.
// The data name "template" is a C++ keyword, hence the member's trailing underscore.
const bool AsynPhalanx::registered_ =
    (engine::DefineComponent<AsynPhalanx>("AsynPhalanx")
         .Field("maxRows", &AsynPhalanx::maxRows, 4)
         .Field("maxColumns", &AsynPhalanx::maxColumns, 4)
         .Field("isRowFirst", &AsynPhalanx::isRowFirst, true)
         .Field("template", &AsynPhalanx::template_)
         .Field("spacing", &AsynPhalanx::spacing, engine::Vector2(100, 100))
         .Field("firstCount", &AsynPhalanx::firstCount, 0)
         .Field("asynCount", &AsynPhalanx::asynCount, 0)
         .Field("asynTime", &AsynPhalanx::asynTime, 0.2f),
     true);

namespace {

// Rounds up without floating point: 5 items in rows of 4 need 2 rows, and so do 8. b must be at
// least 1.
int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

}  // namespace

// Copies of the hidden template start inactive too, which lets BuildCell add the item component
// before it activates them.
void AsynPhalanx::Awake() {
    if (engine::GameObject* hidden = template_.get())
        hidden->SetActive(false);
}

std::vector<AsynPhalanx::Cell> AsynPhalanx::CellOrder(bool rowFirst, int rows, int columns, int k,
                                                      int count) {
    std::vector<Cell> cells;
    // Keeps the divisors below at 1 or more and count - k positive for the reserve. Staying inside
    // the grid is up to the caller; Refresh caps count at rows × columns.
    if (rows < 1 || columns < 1 || k < 0 || count <= k)
        return cells;
    cells.reserve(static_cast<std::size_t>(count - k));
    for (int index = k; index < count; ++index) {
        // With 4 columns, row-first index 5 is column 1, row 1. With 4 rows, column-first index 6
        // is column 1, row 2.
        if (rowFirst)
            cells.push_back({index % columns, index / columns, index});
        else
            cells.push_back({index / rows, index % rows, index});
    }
    return cells;
}

void AsynPhalanx::DestroyItemsFrom(std::size_t n) {
    // Removing from the back leaves the indices of the remaining items unchanged, so they still
    // pair with their data entries.
    while (_items.size() > n) {
        engine::Object::Destroy(_items.back().get());
        _items.pop_back();
    }
}

void AsynPhalanx::DropDeadItems() {
    std::erase_if(_items, [](const engine::Handle<engine::GameObject>& item) { return !item; });
}

engine::GameObject* AsynPhalanx::MakeCell(const Cell& cell) {
    engine::GameObject* source = template_.get();
    if (!source)
        return nullptr;
    engine::GameObject* copy = toolkit::UITools::AddChild(gameObject(), source);
    if (!copy)
        return nullptr;
    // Row before column: a copy named "Item" for row 1, column 2 becomes "Item_1_2".
    copy->SetName(copy->name() + "_" + std::to_string(cell.y) + "_" + std::to_string(cell.x));
    const engine::Vector3 origin = source->transform()->localPosition();
    // Rows grow downwards, hence the minus. With the template at (10, 20) and spacing 100 × 100,
    // column 2 of row 1 lands at (210, -80, 0).
    copy->transform()->SetLocalPosition({origin.x + static_cast<float>(cell.x) * spacing.x,
                                         origin.y - static_cast<float>(cell.y) * spacing.y, 0});
    return copy;
}

engine::Vector3 AsynPhalanx::TakeHome() {
    if (!_isAligned) {
        _homePosition = transform()->localPosition();
        _isAligned = true;
    }
    // The current position, not home: each alignment replaces one coordinate, so a horizontal and
    // a vertical one can be combined.
    return transform()->localPosition();
}

// Also guards the divisions in ColumnsFilled and RowsFilled, so it has to run before them.
bool AsynPhalanx::CanAlign(const char* what) const {
    if (maxRows >= 1 && maxColumns >= 1)
        return true;
    engine::Log::Error("AsynPhalanx '" + name() + "': " + what +
                       " needs maxRows and maxColumns of 1 or more");
    return false;
}

int AsynPhalanx::ColumnsFilled() const {
    const int count = static_cast<int>(_items.size());
    // Six items in a 4 × 4 grid fill 4 columns and 2 rows when row-first, but 2 columns and 4 rows
    // when column-first.
    return isRowFirst ? std::min(maxColumns, count) : std::min(maxColumns, CeilDiv(count, maxRows));
}

int AsynPhalanx::RowsFilled() const {
    const int count = static_cast<int>(_items.size());
    return isRowFirst ? std::min(maxRows, CeilDiv(count, maxColumns)) : std::min(maxRows, count);
}

void AsynPhalanx::AlignHomePosition() {
    // On the first call this stores the current position as home, so nothing moves.
    TakeHome();
    transform()->SetLocalPosition(_homePosition);
}

void AsynPhalanx::AlignMiddle() {
    if (!CanAlign("AlignMiddle"))
        return;
    engine::Vector3 p = TakeHome();
    // Measured between the first and last column: 4 columns with spacing 100 move x by -150, which
    // puts the two outer columns equally far from where the first one stood.
    p.x = _homePosition.x - spacing.x * static_cast<float>(ColumnsFilled() - 1) / 2;
    transform()->SetLocalPosition(p);
}

void AsynPhalanx::AlignRight() {
    if (!CanAlign("AlignRight"))
        return;
    engine::Vector3 p = TakeHome();
    // The full span this time: 4 columns with spacing 100 move x by -300, so the last column
    // stands where the first one was.
    p.x = _homePosition.x - spacing.x * static_cast<float>(ColumnsFilled() - 1);
    transform()->SetLocalPosition(p);
}

void AsynPhalanx::AlignCenter() {
    if (!CanAlign("AlignCenter"))
        return;
    // Starting from the current position keeps an x set earlier by AlignMiddle or AlignRight.
    engine::Vector3 p = TakeHome();
    p.y = _homePosition.y - spacing.y * static_cast<float>(RowsFilled() - 1) / 2;
    transform()->SetLocalPosition(p);
}

void AsynPhalanx::AlignBottom() {
    if (!CanAlign("AlignBottom"))
        return;
    engine::Vector3 p = TakeHome();
    p.y = _homePosition.y - spacing.y * static_cast<float>(RowsFilled() - 1);
    transform()->SetLocalPosition(p);
}
