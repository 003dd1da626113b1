// The camera-view activation registry driven from Lua: objects in and out of the main
// camera's view, moving and still, handlers (also ones that change the registry while it is
// walked), the capacity figure and the name summary.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "tests/host/script/LuaHostFixture.h"
#include "world/CameraActiveMgr.h"
#include "world/CameraActiveUtil.h"
#include "world/PresentationBindings.h"

namespace {

using Core::CameraActiveMgr;

// Apart from the box and plane tests, which call C++ directly, the tests drive
// Core.CameraActiveMgr from Lua and compare the lines that come back through Printed(). The
// registry is static and outlives a single test, so it is reset on both sides of each one. Every
// script calls Mgr.InitScene() first, then registers objects, and only then runs an update, which
// is what applies visibility.
class CameraActiveTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        CameraActiveMgr::Reset();
        Core::PresentationBindings::Register();
        // The entry script must be set before StartHost. Mgr, Make and Shown are globals so that
        // the later Run chunks can reach them.
        QuietEntry(R"(
Mgr = Core.CameraActiveMgr
function Make(name, x, y, z)
    local go = GameObject(name)
    go.transform.position = Vector3(x, y, z)
    return go
end
function Shown(go) return tostring(go.activeSelf) end
)");
        StartHost();
        // The main camera at the origin looking along +Z.
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        // With the far plane at 100, an object at z = 500 is out of view while those at z = 10 and
        // z = 20 are inside.
        camera->SetFarClipPlane(100);
    }
    void TearDown() override {
        // Reset comes before the base teardown, while the Lua host is still up, because handlers
        // set by a test are Lua functions that the registry holds.
        CameraActiveMgr::Reset();
        LuaHostTest::TearDown();
    }
    engine::Camera* camera = nullptr;
};

TEST_F(CameraActiveTest, ObjectsInViewShowAndOthersHide) {
    Run(R"(
Mgr.InitScene()
front = Make("front", 0, 0, 10)
behind = Make("behind", 0, 0, -10)
far = Make("far", 0, 0, 500)
Mgr.AddActive(front, 1, false)
Mgr.AddActive(behind, 1, false)
Mgr.AddActive(far, 1, false)
Mgr.AddActive(front, 1, false) -- already registered: ignored silently
Mgr.UpdateAll()
print("@" .. Shown(front) .. " " .. Shown(behind) .. " " .. Shown(far) .. " " .. Mgr.Count())
print("@" .. tostring(Mgr.TestPlanesAABB(front)) .. " " .. tostring(Mgr.TestPlanesAABB(behind))))");
    // Four AddActive calls leave a count of 3, since the repeated front adds no second entry. The
    // direct TestPlanesAABB answers agree with the flags UpdateAll set.
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@true false false 3", "@true false"}));
    EXPECT_EQ(CameraActiveMgr::camera(), camera);
}

// The third AddActive argument decides whether the box is taken again on an update. After both
// objects go to z = -10, mover is tested there and hides, while still is tested with its box from
// registration at z = 10 and stays shown. Moving mover to z = 20 brings it back through Update(2),
// which walks just that type.
TEST_F(CameraActiveTest, MovingObjectsFollowTheirPositionStillOnesKeepTheirBox) {
    Run(R"(
Mgr.InitScene()
mover = Make("mover", 0, 0, 10)
still = Make("still", 0, 0, 10)
Mgr.AddActive(mover, 2, true)
Mgr.AddActive(still, 2, false)
mover.transform.position = Vector3(0, 0, -10)
still.transform.position = Vector3(0, 0, -10)
Mgr.UpdateAll()
print("@" .. Shown(mover) .. " " .. Shown(still))
mover.transform.position = Vector3(0, 0, 20)
Mgr.Update(2)
print("@" .. Shown(mover) .. " " .. Shown(still)))");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@false true", "@true true"}));
}

TEST_F(CameraActiveTest, BoxesComeFromRendererColliderOrAUnitBox) {
    auto* withRenderer = engine::GameObject::Create("r");
    withRenderer->transform()->SetPosition({1, 2, 3});
    withRenderer->AddComponent<engine::MeshRenderer>()->SetLocalBounds(
        engine::Bounds({0, 0, 0}, {2, 2, 2}));
    auto* atOrigin = engine::GameObject::Create("o");  // renderer centred on the origin
    atOrigin->AddComponent<engine::MeshRenderer>()->SetLocalBounds(
        engine::Bounds({0, 0, 0}, {2, 2, 2}));
    // This object has both a renderer and a collider. The renderer's box is centred on the origin,
    // so the collider's is used instead: the renderer would have given centre (0, 0, 0), not (0,
    // 1, 0).
    auto* box = atOrigin->AddComponent<engine::BoxCollider>();
    box->SetCenter({0, 1, 0});
    box->SetSize({2, 4, 6});
    // The scale reaches the collider's box: x size 2 * 2 = 4, with y and z left at 4 and 6.
    atOrigin->transform()->SetLocalScale({2, 1, 1});
    auto* bare = engine::GameObject::Create("b");
    bare->transform()->SetPosition({5, 0, 0});

    auto r = CameraActiveMgr::GetBounds(withRenderer);
    EXPECT_EQ(r.center, engine::Vector3(1, 2, 3));
    EXPECT_EQ(r.size(), engine::Vector3(2, 2, 2));
    auto o = CameraActiveMgr::GetBounds(atOrigin);
    EXPECT_EQ(o.center, engine::Vector3(0, 1, 0));
    EXPECT_EQ(o.size(), engine::Vector3(4, 4, 6));
    auto b = CameraActiveMgr::GetBounds(bare);
    EXPECT_EQ(b.center, engine::Vector3(5, 0, 0));
    // With neither renderer nor collider, the box is one unit wide and sits at the object's
    // position.
    EXPECT_EQ(b.size(), engine::Vector3(1, 1, 1));
}

// While type 5 has a handler, UpdateAll and EnableType both report through it, and b comes before
// a because the walk runs from the last registered entry to the first. Once the handler is nil,
// the same calls set the active flag: EnableType hides both, then UpdateAll shows a again.
TEST_F(CameraActiveTest, HandlersGetTheVisibilityInsteadOfTheActiveFlag) {
    Run(R"(
Mgr.InitScene()
a = Make("a", 0, 0, 10)
b = Make("b", 0, 0, -10)
Mgr.SetHandler(5, function(go, visible) print("@h " .. go.name .. " " .. tostring(visible)) end)
Mgr.AddActive(a, 5, false)
Mgr.AddActive(b, 5, false)
Mgr.UpdateAll()
Mgr.EnableType(5, false)
Mgr.SetHandler(5, nil)
Mgr.EnableType(5, false)
print("@" .. Shown(a) .. " " .. Shown(b))
Mgr.UpdateAll()
print("@" .. Shown(a) .. " " .. Shown(b)))");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@h b false", "@h a true", "@h b false",
                                                   "@h a false", "@false false", "@true false"}));
}

// In the first walk the handler empties the registry on its first call, so the walk must end
// there: 1 call, count 0. In the second, the first call removes its own object and replaces the
// handler. The other three entries are still visited, and the handler is looked up anew for each,
// giving 1 + 3 * 100 = 301 calls and 3 entries left.
TEST_F(CameraActiveTest, HandlersThatClearOrRemoveDuringTheWalkStopSafely) {
    Run(R"(
Mgr.InitScene()
for i = 1, 4 do Mgr.AddActive(Make("x" .. i, 0, 0, 10), 7, false) end
calls = 0
Mgr.SetHandler(7, function(go, visible)
    calls = calls + 1
    if calls == 1 then Mgr.Clear() Mgr.InitScene() end
end)
Mgr.UpdateAll()
print("@" .. calls .. " " .. Mgr.Count())
for i = 1, 4 do Mgr.AddActive(Make("y" .. i, 0, 0, 10), 7, false) end
calls = 0
Mgr.SetHandler(7, function(go, visible)
    calls = calls + 1
    Mgr.RemoveActive(go)
    Mgr.SetHandler(7, function() calls = calls + 100 end)
end)
Mgr.Update(7)
print("@" .. calls .. " " .. Mgr.Count()))");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@1 0", "@301 3"}));
}

TEST_F(CameraActiveTest, DestroyedObjectsDropOutOnUpdate) {
    Run(R"(
Mgr.InitScene()
gone = Make("gone", 0, 0, 10)
kept = Make("kept", 0, 0, 10)
Mgr.AddActive(gone, 1, false)
Mgr.AddActive(kept, 1, false)
Object.DestroyImmediate(gone)
Mgr.UpdateAll()
print("@" .. Mgr.Count() .. " " .. Mgr.NameSummary()))");
    // The destroyed entry is gone from both the count and the summary after one update, without a
    // RemoveActive call.
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@1 kept-1,"}));
}

TEST_F(CameraActiveTest, CapacityAndTheNameSummary) {
    Run(R"(
Mgr.InitScene()
Mgr.maxActive = 2
Mgr.AddActive(Make("tree", 0, 0, 10), 1, false)
Mgr.AddActive(Make("rock", 0, 0, 10), 1, false)
Mgr.AddActive(Make("lamp", 0, 0, 10), 1, false) -- refused: exactly maxActive registered
print("@" .. Mgr.Count())
Mgr.AddActives({Make("tree", 0, 0, 10), Make("tree", 0, 0, 10)}, 1, false)
print("@" .. Mgr.Count() .. " " .. Mgr.NameSummary()))");
    // The limit refuses a single AddActive, but AddActives on a full registry still adds both
    // trees and reaches 4. Its error text already says tree-3, so it is composed after they are
    // in. The summary groups by name and puts rock before tree, although a tree was registered
    // first.
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@2", "@4 rock-1,tree-3,"}));
    EXPECT_EQ(Logged(engine::LogKind::Error, "AddActives max,outprintGos=rock-1,tree-3,"), 1u);
}

TEST_F(CameraActiveTest, AddActivesStopsAtTheFirstRegisteredEntryFromTheEnd) {
    Run(R"(
Mgr.InitScene()
known = Make("known", 0, 0, 10)
Mgr.AddActive(known, 1, false)
Mgr.AddActives({Make("new", 0, 0, 10), known}, 1, false)
print("@" .. Mgr.Count())
Mgr.AddActives({Make("a", 0, 0, 10), 42, "text", Make("b", 0, 0, 10)}, 1, false)
print("@" .. Mgr.Count() .. " " .. Mgr.NameSummary()))");
    // The list is taken from its end. In the first call known is met first, which logs the error
    // and ends the call before new is reached, so the count stays 1. In the second, b goes in,
    // "text" and 42 each cost a warning but do not stop the walk, and a follows.
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@1", "@3 known-1,b-1,a-1,"}));
    EXPECT_EQ(Logged(engine::LogKind::Error, "AddActives Exists, go=known"), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Warning, "not a scene object"), 2u);
}

TEST_F(CameraActiveTest, WithoutACameraAnUpdateChangesNothingAndWarns) {
    // The camera goes before InitScene runs, so there is none to test against. b lies behind the
    // origin and would be hidden if a camera were there; it stays shown, with one warning from
    // UpdateAll and one from Update.
    engine::Object::DestroyImmediate(camera->gameObject());
    Run(R"(
Mgr.InitScene()
b = Make("b", 0, 0, -10)
Mgr.AddActive(b, 1, false)
Mgr.UpdateAll()
Mgr.Update(1)
print("@" .. Shown(b)))");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@true"}));
    EXPECT_EQ(Logged(engine::LogKind::Warning, "without a camera changes nothing"), 2u);
}

TEST_F(CameraActiveTest, PlaneExtractionRefusesNullAndShortArrays) {
    engine::Plane few[5];
    engine::Matrix4x4 m = camera->projectionMatrix() * camera->worldToCameraMatrix();
    try {
        // The length of 6 is valid here, so only the null pointer can cause the refusal.
        Core::CameraActiveUtil::CalculateFrustumPlanes(nullptr, 6, m);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("planes"), std::string::npos);
    }
    try {
        // Six planes would overrun this array, so the length has to be rejected before anything is
        // written past its end.
        Core::CameraActiveUtil::CalculateFrustumPlanes(few, 5, m);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Output array must be at least 6 in length."),
                  std::string::npos);
    }
}

}  // namespace
