/*
 * Registers the grid component's fields with their defaults, and hides the item template on waking
 * so that the model object itself doesn't show among the items. No items are created here.
 */
#include "host/script/LuaAsynPhalanx.h"

#include "engine/ComponentRegistry.h"
#include "luabind/DebugLog.h"

// The defaults given here repeat the member initialisers in the header; change both together.
ENGINE_COMPONENT(LuaAsynPhalanx, "LuaAsynPhalanx")
    .Field("maxRows", &LuaAsynPhalanx::maxRows, 4)
    .Field("maxColumns", &LuaAsynPhalanx::maxColumns, 4)
    .Field("isRowFirst", &LuaAsynPhalanx::isRowFirst, true)
    .Field("template", &LuaAsynPhalanx::template_)
    .Field("spacing", &LuaAsynPhalanx::spacing)
    .Field("firstCount", &LuaAsynPhalanx::firstCount, 0)
    .Field("asynCount", &LuaAsynPhalanx::asynCount, 0)
    .Field("asynTime", &LuaAsynPhalanx::asynTime, 0.2f)
    .Field("items", &LuaAsynPhalanx::items);

void LuaAsynPhalanx::Awake() {
    if (engine::GameObject* t = template_.get())
        t->SetActive(false);
    else
        luabind::DebugLog::Error(gameObject()->name() + "template为空");
}

// Only lets go of the handle; the template object and the items are not destroyed here.
void LuaAsynPhalanx::OnDestroy() {
    template_ = nullptr;
}
