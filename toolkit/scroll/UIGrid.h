#pragma once
// Lays its direct children out in cells: child i (in child order; inactive children are
// skipped while hideInactive is set) goes to column c and row r, at local position
// (c · cellWidth, -r · cellHeight) keeping its z. Horizontal arrangement fills rows of
// maxPerLine cells (one endless row for 0 or less); Vertical fills columns the same way.
//
// Reposition lays the children out now and clears repositionNow; a per-frame call with
// repositionNow set repositions. The grid also repositions when it starts.

#include <functional>
#include <vector>

#include "engine/MonoBehaviour.h"

namespace engine {
class Transform;
}

namespace toolkit {

class UIGrid : public engine::MonoBehaviour {
public:
    // Out of line, so that making one links this file and its registration.
    ~UIGrid() override;

    enum class Arrangement { Horizontal = 0, Vertical = 1 };

    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 200;
    float cellHeight = 200;
    int maxPerLine = 0;
    bool hideInactive = true;
    bool repositionNow = false;
    // Runs after every reposition.
    std::function<void()> onReposition;

    void Reposition();
    // The children Reposition places, in order.
    std::vector<engine::Transform*> GetChildList() const;

protected:
    void Start() override;
    void Update() override;

private:
    static const bool registered_;
};

}  // namespace toolkit
