/*
 * Holds one script table for a grid item, swapping the owned reference when a different table
 * arrives and disposing of it on destruction.
 */
#include "ui/LuaPhalanxItem.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "luabind/Luabind.h"
#include "ui/ScriptReference.h"

const bool LuaPhalanxItem::registered_ =
    (engine::DefineComponent<LuaPhalanxItem>("LuaPhalanxItem"), true);

void LuaPhalanxItem::SetData(luabind::Table table) {
    // Setting the table already held keeps the reference but still logs its name.
    if (!(table == _data)) {
        _data.Dispose();
        _data = Core::Utilities::OwnReference(table);
    }
    if (!_data.Alive())
        return;
    engine::Log::Info(name() + "luaTable" + _data.Get<std::string>("name").value_or(""));
}

void LuaPhalanxItem::OnDestroy() {
    _data.Dispose();
}
