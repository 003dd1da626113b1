// Hit testing of the event cameras and the static input callbacks.

#include <gtest/gtest.h>

#include "engine/LayerMask.h"
#include "tests/toolkit/UIFixture.h"

namespace toolkit_testing {
namespace {

using engine::GameObject;
using toolkit::UICamera;

class EventCameraTest : public UIFixture {
protected:
    static std::string HitName(engine::Vector2 point) {
        // A miss gives null, which becomes "none" so that a failed check prints a readable name.
        GameObject* go = UICamera::HitObject(point);
        return go ? go->name() : "none";
    }
};

TEST_F(EventCameraTest, InterfaceCamerasPickTheHighestWidgetDepthThenTheNearest) {
    AddButton("Low", 0, 0, 100, 100, 1);
    // Spans x from -30 to 70 and Low spans -50 to 50. At 0 both are under the point and depth
    // decides; at -45 only Low is.
    AddButton("High", 20, 0, 100, 100, 5);
    AddButton("Other", 300, 0, 50, 50, 0);
    EXPECT_EQ(HitName(Screen(0, 0)), "High");
    EXPECT_EQ(HitName(Screen(-45, 0)), "Low");
    EXPECT_EQ(HitName(Screen(300, 0)), "Other");
    EXPECT_EQ(HitName(Screen(500, 0)), "none");
    // Equal depths: the one nearer the camera (lower z in front of it) wins.
    AddButton("Back", 0, 200, 100, 100, 2, 5);
    AddButton("Front", 0, 200, 100, 100, 2, -5);
    EXPECT_EQ(HitName(Screen(0, 200)), "Front");
    UICamera::Hit hit;
    ASSERT_TRUE(UICamera::Raycast(Screen(0, 200), hit));
    EXPECT_EQ(hit.camera, eventCamera);
    // A raycast also leaves its result in lastHit().
    EXPECT_EQ(UICamera::lastHit().object->name(), "Front");
}

TEST_F(EventCameraTest, HitsNeedAnActiveObjectAnEnabledColliderAndAReceivedLayer) {
    // B lies under A at a lower depth, so each time A drops out the hit falls through to B rather
    // than to nothing.
    auto* a = AddButton("A", 0, 0, 100, 100, 3);
    AddButton("B", 0, 0, 100, 100, 1);
    EXPECT_EQ(HitName(Screen(0, 0)), "A");
    a->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(HitName(Screen(0, 0)), "B");
    a->GetComponent<engine::BoxCollider>()->SetEnabled(true);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(HitName(Screen(0, 0)), "B");
    a->gameObject()->SetActive(true);
    // Layer 9 is not in the event camera's receiver mask, while B is still on a layer that is.
    a->gameObject()->SetLayer(9);
    EXPECT_EQ(HitName(Screen(0, 0)), "B");
    // The mask of "Nothing" is 0: nothing receives events.
    eventCamera->SetEventReceiverMask(engine::LayerMask::GetMask({"Nothing"}));
    EXPECT_EQ(HitName(Screen(0, 0)), "none");
    // The receiver mask is put back first, so that the miss below comes from the camera's own
    // event mask. An object has to pass both.
    eventCamera->SetEventReceiverMask(1 << kUILayer);
    camera->SetEventMask(0);
    EXPECT_EQ(HitName(Screen(0, 0)), "none");
}

TEST_F(EventCameraTest, OnlyObjectsWithinNearAndFarAreHit) {
    // The camera sees view depths -10 to 10; interface units are 1/360 world units.
    AddButton("Inside", 0, 0, 50, 50, 0, 3000);
    AddButton("Beyond", 100, 0, 50, 50, 0, 4000);
    AddButton("Behind", 200, 0, 50, 50, 0, -4000);
    EXPECT_EQ(HitName(Screen(0, 0)), "Inside");
    EXPECT_EQ(HitName(Screen(100, 0)), "none");
    EXPECT_EQ(HitName(Screen(200, 0)), "none");
    camera->SetFarClipPlane(20);
    // The new range of -20 to 20 takes in both depths of about 11.1, so the same objects are now
    // hit.
    camera->SetNearClipPlane(-20);
    EXPECT_EQ(HitName(Screen(100, 0)), "Beyond");
    EXPECT_EQ(HitName(Screen(200, 0)), "Behind");
}

TEST_F(EventCameraTest, CamerasAreTriedInDescendingDepth) {
    // A world camera with a perspective view of a box, below the interface camera.
    auto* worldObject = GameObject::Create("WorldCamera");
    worldObject->transform()->SetPosition({0, 0, -10});
    auto* worldCamera = worldObject->AddComponent<engine::Camera>();
    // Below the interface camera's depth, so this camera is asked second until the depths are
    // swapped further down.
    worldCamera->SetDepth(-1);
    auto* worldEvents = worldObject->AddComponent<UICamera>();
    worldEvents->SetEventType(UICamera::EventType::World3D);
    // Layer 0 only, the layer the boxes below are left on.
    worldEvents->SetEventReceiverMask(1 << 0);
    GameObject::Create("Near")->AddComponent<engine::BoxCollider>();
    auto* far = GameObject::Create("Far");
    // Five units behind the box at the origin and larger than it, so a hit on "Near" shows that
    // distance decides and not size.
    far->transform()->SetPosition({0, 0, 5});
    far->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});

    EXPECT_EQ(UICamera::list(), (std::vector<UICamera*>{eventCamera, worldEvents}));
    AddButton("Button", 0, 0, 100, 100);
    EXPECT_EQ(HitName(Screen(0, 0)), "Button");  // the interface camera first
    // Where no widget is, the world camera answers with the nearest physics hit.
    EXPECT_EQ(HitName(Screen(0, 300)), "none");
    // Changing the depth alone reorders the list: -1 now comes before -5, and the box wins over a
    // button at the same point.
    camera->SetDepth(-5);
    EXPECT_EQ(UICamera::list().front(), worldEvents);
    EXPECT_EQ(HitName(Screen(0, 0)), "Near");
    // Turning off the engine camera is enough to drop its event camera from hit testing, though
    // the UICamera component itself is not touched.
    worldCamera->SetEnabled(false);
    EXPECT_EQ(HitName(Screen(0, 0)), "Button");
}

TEST_F(EventCameraTest, APointOutsideACamerasViewportIsNotTestedByIt) {
    AddButton("Left", -500, 0, 100, 100);
    EXPECT_EQ(HitName(Screen(-500, 0)), "Left");
    // The viewport is now the right half of the screen, and the point at -500 lies in the left
    // half.
    camera->SetRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(HitName(Screen(-500, 0)), "none");
}

TEST_F(EventCameraTest, AllSeventeenCallbacksCanBeClearedAtOnce) {
    int calls = 0;
    // These lambdas hold the local counter by reference, so a callback left set after the test
    // would write to a dead variable.
    auto v = [&](GameObject*) { ++calls; };
    auto b = [&](GameObject*, bool) { ++calls; };
    UICamera::onClick = v;
    UICamera::onDoubleClick = v;
    UICamera::onDragStart = v;
    UICamera::onDragEnd = v;
    UICamera::onHover = b;
    UICamera::onPress = b;
    UICamera::onSelect = b;
    UICamera::onTooltip = b;
    UICamera::onScroll = [&](GameObject*, float) { ++calls; };
    UICamera::onDrag = UICamera::onPan =
        UICamera::onMouseMove = [&](GameObject*, engine::Vector2) { ++calls; };
    UICamera::onDragOver = UICamera::onDragOut =
        UICamera::onDrop = [&](GameObject*, GameObject*) { ++calls; };
    UICamera::onKey = UICamera::onNavigate = [&](GameObject*, int) { ++calls; };
    UICamera::ClearInputCallbacks();
    // A single callback still set makes the whole expression true, so a callback added to UICamera
    // needs its own term here and an assignment above.
    EXPECT_FALSE(UICamera::onClick || UICamera::onDoubleClick || UICamera::onHover ||
                 UICamera::onPress || UICamera::onSelect || UICamera::onScroll ||
                 UICamera::onDrag || UICamera::onDragStart || UICamera::onDragOver ||
                 UICamera::onDragOut || UICamera::onDragEnd || UICamera::onDrop ||
                 UICamera::onKey || UICamera::onNavigate || UICamera::onPan ||
                 UICamera::onTooltip || UICamera::onMouseMove);
    AddButton("Button", 0, 0, 100, 100);
    // The events must also run with no callback set, over a button that would give them a target.
    UICamera::Tap(1, Screen(0, 0));
    UICamera::MouseMove(Screen(0, 0));
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace toolkit_testing
