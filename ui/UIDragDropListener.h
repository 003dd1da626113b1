#pragma once
// A drag-and-drop item that tells scripts when a drag starts and where the item was dropped.
// When the item drags a clone, the clone carries the same handler functions, each through a
// reference of its own: the source and the clone dispose their own when they are destroyed,
// so a clone still reports its drop after the source is gone. Setting a handler disposes the
// one it replaces. Main thread only.

#include "engine/GameObject.h"
#include "luabind/Ref.h"
#include "toolkit/UIDragDropItem.h"

class UIDragDropListener : public toolkit::UIDragDropItem {
public:
    // Called with the dragged item's own object when a drag starts on it.
    const luabind::Function& onDragStart() const { return onDragStart_; }
    void SetOnDragStart(luabind::Function handler);
    // Called with the surface under the item when it is released (none when there is none).
    const luabind::Function& onDragDrop() const { return onDragDrop_; }
    void SetOnDragDrop(luabind::Function handler);

    // The clone, when the item drags one, gets references of its own to both handlers before
    // it is started.
    UIDragDropItem* StartDragging() override;

protected:
    // onDragStart with the item's object, then the base's drag start.
    void OnDragStart() override;
    // onDragDrop with the surface, then the base's release.
    void OnDragDropRelease(engine::GameObject* surface) override;
    void OnDestroy() override;

private:
    static const bool registered_;
    luabind::Function onDragStart_;
    luabind::Function onDragDrop_;
};
