#pragma once
// The script registrations of the interface extensions: AspectUtility and the text table,
// whole, and the interface root it hands out when nothing registered the root before
// (docs/scripting.md lists the members). The family "ui" joins the Lua host's bind step when this
// library is linked whole; Register adds it explicitly (adding it again replaces it).

namespace luabind {
class State;
}

class UiBindings {
public:
    static void Register();
    static void Bind(luabind::State& state);
    // The text table (ui/OTManagerBindings.cpp).
    static void BindTextTable(luabind::State& state);
    // Labels with inline symbols and the toolkit pieces they use (ui/SymbolLabelBindings.cpp).
    static void BindSymbolLabel(luabind::State& state);
    // The localising label (ui/HLocalizeBindings.cpp).
    static void BindLocalize(luabind::State& state);
    // The interface utilities' lookups (ui/UIUtilBindings.cpp).
    static void BindInterfaceUtilities(luabind::State& state);
    // The drag-drop listener, the script-table grid item and the grid builder
    // (ui/ListItemBindings.cpp).
    static void BindListItems(luabind::State& state);
    // The curved row and the centring that reports to scripts (ui/ListsBindings.cpp).
    static void BindLists(luabind::State& state);

    UiBindings() = delete;
};
