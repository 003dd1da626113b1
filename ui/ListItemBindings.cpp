// Script registration of the list items: the toolkit's drag-and-drop item (when nothing
// registered it before), the drag-drop listener and its handlers, the grid item holding a
// script table, and the grid builder's settings, items and alignments (its building operation
// is host code only).

#include <vector>

#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "toolkit/UIDragDropItem.h"
#include "ui/AsynPhalanx.h"
#include "ui/LuaPhalanxItem.h"
#include "ui/UIDragDropListener.h"
#include "ui/UiBindings.h"

void UiBindings::BindListItems(luabind::State& state) {
    using toolkit::UIDragDropItem;
    // Another binding may already have registered this type on the same state, so it is registered
    // only when missing. It comes before the listener below, which names it as its base class.
    if (!luabind::IsRegistered<UIDragDropItem>(state))
        luabind::Class<UIDragDropItem, luabind::Bases<engine::MonoBehaviour>>(state,
                                                                              "UIDragDropItem")
            .Field("interactable", &UIDragDropItem::interactable)
            .Field("cloneOnDrag", &UIDragDropItem::cloneOnDrag)
            .Property("isPressed", [](const UIDragDropItem& i) { return i.isPressed(); })
            .Property("isDragging", [](const UIDragDropItem& i) { return i.isDragging(); });

    // Each setter takes its script function by value and moves it on to the listener, so the
    // binding keeps none itself. Reading either property asks the listener for the handler it
    // holds at that moment.
    luabind::Class<UIDragDropListener, luabind::Bases<UIDragDropItem>>(state, "UIDragDropListener")
        .Property(
            "onDragStart", [](const UIDragDropListener& l) { return l.onDragStart(); },
            [](UIDragDropListener& l, luabind::Function f) { l.SetOnDragStart(std::move(f)); })
        .Property(
            "onDragDrop", [](const UIDragDropListener& l) { return l.onDragDrop(); },
            [](UIDragDropListener& l, luabind::Function f) { l.SetOnDragDrop(std::move(f)); });

    // The setter goes through SetData, so an assignment from script runs the item's own handling:
    // a different table makes it dispose of the former reference and own the new one.
    luabind::Class<LuaPhalanxItem, luabind::Bases<engine::MonoBehaviour>>(state, "LuaPhalanxItem")
        .Property(
            "data", [](const LuaPhalanxItem& i) { return i.data(); },
            [](LuaPhalanxItem& i, luabind::Table t) { i.SetData(std::move(t)); });

    // The settings bind as fields, which scripts write with no range check here. The template is a
    // property because its member is a wrapper: reading gives the object it points to now. Its
    // script name is a C++ keyword, hence the underscore on the member.
    luabind::Class<AsynPhalanx, luabind::Bases<engine::MonoBehaviour>>(state, "AsynPhalanx")
        .Field("maxRows", &AsynPhalanx::maxRows)
        .Field("maxColumns", &AsynPhalanx::maxColumns)
        .Field("isRowFirst", &AsynPhalanx::isRowFirst)
        .Field("spacing", &AsynPhalanx::spacing)
        .Field("firstCount", &AsynPhalanx::firstCount)
        .Field("asynCount", &AsynPhalanx::asynCount)
        .Field("asynTime", &AsynPhalanx::asynTime)
        .Property(
            "template", [](const AsynPhalanx& g) { return g.template_.get(); },
            [](AsynPhalanx& g, engine::GameObject* go) { g.template_ = go; })
        .Property("items",
                  [](const AsynPhalanx& g) {
                      // Each read builds a new list and leaves out handles that test empty, so
                      // positions can differ from the grid's own. With items A, an empty handle
                      // and C, the script gets A and C, and C moves from third place to second.
                      // Changing the returned list does not change the grid.
                      std::vector<engine::Handle<engine::GameObject>> out;
                      for (const auto& item : g.items())
                          if (item)
                              out.push_back(item);
                      return out;
                  })
        .Method("AlignHomePosition", &AsynPhalanx::AlignHomePosition)
        .Method("AlignMiddle", &AsynPhalanx::AlignMiddle)
        .Method("AlignRight", &AsynPhalanx::AlignRight)
        .Method("AlignCenter", &AsynPhalanx::AlignCenter)
        .Method("AlignBottom", &AsynPhalanx::AlignBottom);
}
