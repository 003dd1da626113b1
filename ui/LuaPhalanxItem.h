#pragma once
// A grid item whose data is a script table. Writing `data` with a table other than the one
// held (by reference) replaces it, disposing the old one; the item keeps a reference of its own,
// so the writer's reference stays the writer's. After every write, while a table is held, the
// engine log gets the object's name, "luaTable" and the table's field "name" (as text; nothing
// for a missing or non-text field) joined without separators. Writing nothing empties it and
// logs nothing. The table is disposed with the component. Main thread only.

#include "engine/MonoBehaviour.h"
#include "luabind/Ref.h"
#include "ui/IAsynPhalanxItem.h"

class LuaPhalanxItem : public engine::MonoBehaviour, public IAsynPhalanxItem<luabind::Table> {
public:
    void SetData(luabind::Table table) override;
    luabind::Table data() const override { return _data; }

protected:
    void OnDestroy() override;

private:
    static const bool registered_;
    luabind::Table _data;
};
