/*
 * Makes the interface extensions usable from Lua scripts. While the program's static objects are
 * initialised, a constant hands Bind to the script host under the name "ui"; Bind then fills the
 * Lua state it is given. It registers the interface root and AspectUtility with the code here and
 * calls the other binders of the class for the rest. Nothing is kept between calls, as all
 * registrations go into the state passed in.
 */
#include "ui/UiBindings.h"

#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "toolkit/UIRoot.h"
#include "ui/AspectUtility.h"

namespace {

// AspectUtility.uiRoot hands the root out; the toolkit's own registrations may come later and
// reopen it.
void BindRoot(luabind::State& state) {
    // A root that is already registered is left alone, so the short member list below cannot take
    // the place of an earlier one.
    if (luabind::IsRegistered<toolkit::UIRoot>(state))
        return;
    luabind::Class<toolkit::UIRoot, luabind::Bases<engine::MonoBehaviour>>(state, "UIRoot")
        .Property(
            "manualWidth", [](const toolkit::UIRoot& r) { return r.manualWidth(); },
            [](toolkit::UIRoot& r, int width) { r.SetManualWidth(width); })
        .Property(
            "manualHeight", [](const toolkit::UIRoot& r) { return r.manualHeight(); },
            [](toolkit::UIRoot& r, int height) { r.SetManualHeight(height); })
        .Property("activeHeight", [](const toolkit::UIRoot& r) { return r.activeHeight(); });
}

// The ratios and the landscape flag are fields of an instance; apart from UpdateLayout, the rest
// is static and needs none. The lambdas run on each access, so scripts read current values, not
// those at binding time. The two setCameraRect entries share one name and differ by the camera
// argument.
void BindAspectUtility(luabind::State& state) {
    luabind::Class<AspectUtility, luabind::Bases<engine::MonoBehaviour>>(state, "AspectUtility")
        .Field("maxAspectRatio", &AspectUtility::maxAspectRatio)
        .Field("minAspectRatio", &AspectUtility::minAspectRatio)
        .Field("landscapeModeOnly", &AspectUtility::landscapeModeOnly)
        .Field("wantedAspectRatio", &AspectUtility::wantedAspectRatio)
        .StaticProperty("instance", [] { return AspectUtility::instance(); })
        .StaticProperty("uiRoot", [] { return AspectUtility::uiRoot(); })
        .StaticProperty(
            "cam", [] { return AspectUtility::cam.get(); },
            [](engine::Camera* camera) { AspectUtility::cam = camera; })
        .StaticProperty(
            "backgroundCam", [] { return AspectUtility::backgroundCam.get(); },
            [](engine::Camera* camera) { AspectUtility::backgroundCam = camera; })
        .Static("setCameraRect", [] { AspectUtility::setCameraRect(); })
        .Static("setCameraRect",
                [](engine::Camera* camera) { AspectUtility::setCameraRect(camera); })
        .Method("UpdateLayout", &AspectUtility::UpdateLayout)
        .Static("SetCamera", [] { AspectUtility::SetCamera(); })
        .Static("setBackgroundCam", [] { AspectUtility::setBackgroundCam(); })
        .StaticProperty("screenWidth", [] { return AspectUtility::screenWidth(); })
        .StaticProperty("screenHeight", [] { return AspectUtility::screenHeight(); })
        .StaticProperty("xOffset", [] { return AspectUtility::xOffset(); })
        .StaticProperty("yOffset", [] { return AspectUtility::yOffset(); })
        .StaticProperty("screenRect", [] { return AspectUtility::screenRect(); })
        .StaticProperty("mousePosition", [] { return AspectUtility::mousePosition(); })
        .StaticProperty("guiMousePosition", [] { return AspectUtility::guiMousePosition(); });
}

// Register returns nothing, so the comma expression supplies the true that initialises the
// constant. The call is the purpose and the value is not read, hence the attribute.
[[maybe_unused]] const bool registered = (UiBindings::Register(), true);

}  // namespace

void UiBindings::Register() {
    Core::ScriptBindings::Add("ui", &UiBindings::Bind);
}

// The root comes before AspectUtility, so the type that uiRoot returns is known to the state by
// the time that property is added.
void UiBindings::Bind(luabind::State& state) {
    BindRoot(state);
    BindAspectUtility(state);
    BindTextTable(state);
    BindSymbolLabel(state);
    BindLocalize(state);
    BindInterfaceUtilities(state);
    BindListItems(state);
    BindLists(state);
}
