// Script registration of the localising label: its scene fields, reLocaltion, UpdateContent
// with and without a text, and the statics Init (any IOTManager, such as
// Core.Manager.OTManager.instance; nil uninstalls), Refresh and SetDirty. Alignments are
// numbers: 1 left, 2 centre, 3 right.

#include <optional>
#include <string>

#include "luabind/Luabind.h"
#include "toolkit/UISprite.h"
#include "ui/HLocalize.h"
#include "ui/IOTManager.h"
#include "ui/UiBindings.h"

void UiBindings::BindLocalize(luabind::State& state) {
    luabind::Class<HLocalize, luabind::Bases<engine::MonoBehaviour>>(state, "HLocalize")
        .Field("key", &HLocalize::key)
        .Field("imgBackground", &HLocalize::imgBackground)
        .Field("maxWidth", &HLocalize::maxWidth)
        .Field("lrInterval", &HLocalize::lrInterval)
        .Property(
            "alignment", [](const HLocalize& h) { return static_cast<int>(h.alignment); },
            [](HLocalize& h, int alignment) { h.alignment = static_cast<LxAlignment>(alignment); })
        .Field("needSprite", &HLocalize::needSprite)
        .Property(
            "reLocaltion", [](const HLocalize& h) { return h.reLocaltion(); },
            [](HLocalize& h, bool keep) { h.SetReLocaltion(keep); })
        .Method("UpdateContent", [](HLocalize& h) { h.UpdateContent(); })
        .Method("UpdateContent",
                [](HLocalize& h, const std::string& text) { h.UpdateContent(text); })
        .Static("Init", [](const Core::Manager::IOTManager* table) { HLocalize::Init(table); })
        .Static("Refresh", [] { HLocalize::Refresh(); })
        .Static("SetDirty", [](engine::Object* object) { HLocalize::SetDirty(object); });
}
