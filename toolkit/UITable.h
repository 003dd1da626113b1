#pragma once
// A table: lays its direct children out in rows and columns. Each column is as wide as its
// widest child and each row as tall as its tallest, plus padding on every side of each cell.
// A child's size is the bounds of the active widgets in its hierarchy, in its own space; a
// child without any is an empty cell at its origin. With columns <= 0 every child is in one row.
//
// Reposition places the children at once: the first cell's top-left corner at the table's
// origin, columns to the right, rows downwards (or upwards for Direction::Up, the bottom-left
// corner at the origin then). Children keep their z. Inactive children are passed over while
// hideInactive is set; sorting orders the children by name (ordinal) or keeps child order.
// Setting repositionNow repositions in the next per-frame call; a table also repositions when it
// starts. onReposition hears every reposition. Widgets are assumed unrotated and unscaled
// against the child.

#include "engine/MonoBehaviour.h"
#include "engine/Vector.h"
#include "toolkit/DelegateList.h"

namespace engine {
class Transform;
}

namespace toolkit {

class UITable : public engine::MonoBehaviour {
public:
    enum class Direction { Down = 0, Up = 1 };
    enum class Sorting { None = 0, Alphabetic = 1 };

    int columns = 0;
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    engine::Vector2 padding;
    bool hideInactive = true;
    bool repositionNow = false;
    DelegateList<> onReposition;

    void Reposition();
    // The children Reposition places, in the order it places them.
    std::vector<engine::Transform*> GetChildList() const;

protected:
    void Start() override;
    void Update() override;

private:
    static const bool registered_;
};

}  // namespace toolkit
