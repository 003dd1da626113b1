// Script registration of the list helpers: the curved row (UIScrollViewQVMSort) and the
// centring that reports to scripts (MyUICenterOnChild, with its handler type
// MyUICenterOnChild_OnFinishedCallback), and the toolkit's centre-on-child they stand on when
// nothing registered it before.

#include <string>

#include "engine/GameObject.h"
#include "engine/animation/AnimationCurve.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "toolkit/scroll/UICenterOnChild.h"
#include "ui/MyUICenterOnChild.h"
#include "ui/UIScrollViewQVMSort.h"
#include "ui/UiBindings.h"

namespace {

using toolkit::UICenterOnChild;

void BindCenterOnChild(luabind::State& state) {
    // The curve type is registered ahead of both classes because the curved row's positionCurve
    // passes it to and from scripts. The check avoids registering it twice on one state.
    if (!luabind::IsRegistered<engine::AnimationCurve>(state))
        luabind::RegisterAnimationCurve(state);
    // Registered before MyUICenterOnChild, which names it as its base. centeredObject gets a
    // single accessor, while springStrength is an ordinary field.
    if (!luabind::IsRegistered<UICenterOnChild>(state))
        luabind::Class<UICenterOnChild, luabind::Bases<engine::MonoBehaviour>>(state,
                                                                               "UICenterOnChild")
            .Field("springStrength", &UICenterOnChild::springStrength)
            .Property("centeredObject", &UICenterOnChild::centeredObject)
            .Method("Recenter", [](UICenterOnChild& c) { c.Recenter(); });
    // The tag goes with the signature, so this handler type stays distinct from other delegates
    // that take one string.
    luabind::RegisterDelegate<void(std::string), MyUICenterOnChild::OnFinishedTag>(
        state, "MyUICenterOnChild_OnFinishedCallback");
    // Both properties share the one handler type, although the second is for presses. A getter
    // returns a copy and a setter replaces what was stored, so a script that wants to keep the
    // former handler must read it first and call it from its own.
    luabind::Class<MyUICenterOnChild, luabind::Bases<UICenterOnChild>>(state, "MyUICenterOnChild")
        .Property(
            "onFinishedHandler", [](const MyUICenterOnChild& c) { return c.onFinishedHandler; },
            [](MyUICenterOnChild& c, MyUICenterOnChild::OnFinishedCallback handler) {
                c.onFinishedHandler = std::move(handler);
            })
        .Property(
            "onPressedHandler", [](const MyUICenterOnChild& c) { return c.onPressedHandler; },
            [](MyUICenterOnChild& c, MyUICenterOnChild::OnFinishedCallback handler) {
                c.onPressedHandler = std::move(handler);
            });
}

void BindCurvedRow(luabind::State& state) {
    // The positionCurve getter returns by value, so a script works on a copy of the curve; to have
    // the row take a change, it assigns the curve back.
    luabind::Class<UIScrollViewQVMSort, luabind::Bases<engine::MonoBehaviour>>(
        state, "UIScrollViewQVMSort")
        .Property(
            "positionCurve", [](const UIScrollViewQVMSort& q) { return q.positionCurve; },
            [](UIScrollViewQVMSort& q, const engine::AnimationCurve& curve) {
                q.positionCurve = curve;
            })
        .Method("SetMidObject",
                [](UIScrollViewQVMSort& q, engine::GameObject* middle) { q.SetMidObject(middle); })
        .Method("SetAnimationCurveData",
                [](UIScrollViewQVMSort& q, engine::GameObject* middle) {
                    q.SetAnimationCurveData(middle);
                })
        .Method("OpendebugMode", &UIScrollViewQVMSort::OpendebugMode);
}

}  // namespace

void UiBindings::BindLists(luabind::State& state) {
    // This call goes first: it makes sure the animation curve is registered, which BindCurvedRow
    // relies on without checking.
    BindCenterOnChild(state);
    BindCurvedRow(state);
}
