// Host objects as userdata: shared ownership, weak handles, one userdata per live object,
// and destroyed objects reading as nil.

#include "tests/luabind/FakeHandle.h"
#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

// Two kinds of host object are given to scripts: FakeObject and FakeComponent, which live in
// FakeWorld and are reached by handles, and Plain, which is held by shared_ptr or borrowed.
// Scripts fetch them through static functions backed by named_, kept_ and singleton_, and the
// tests then destroy or release the objects on the host side. What is checked is identity, what a
// script sees of a dead object, and when a shared one is really deleted.
struct Plain : std::enable_shared_from_this<Plain> {
    int value = 1;
    // Counts every Plain that dies, in whatever test, so a test sets it to 0 before relying on it.
    static inline int destroyed = 0;
    ~Plain() { ++destroyed; }
};

class ObjectTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        FakeWorld::Clear();
        luabind::Class<FakeObject>(state(), "Test.Object")
            .Method("Hit", &FakeObject::Hit)
            .Property("name", &FakeObject::Name, &FakeObject::SetName)
            .Static("Find",
                    [](const std::string& name) -> FakeObject* {
                        // Looks before indexing, since operator[] would add a null entry for an
                        // unknown name.
                        return named_.count(name) ? named_[name] : nullptr;
                    })
            .Static("IdOf", [](FakeObject* o) { return o ? static_cast<int>(o->id) : -1; })
            .Static("HandleId", [](FakeHandle h) { return static_cast<int>(h.id); })
            .Static("Same", [](luabind::Variant v) { return v; });
        // Naming the base lets a component use Hit and name, which are registered for FakeObject
        // alone.
        luabind::Class<FakeComponent, luabind::Bases<FakeObject>>(state(), "Test.Component")
            .Property("power", &FakeComponent::Power);
        // The class covers three ways of handing out a Plain: Kept returns a shared_ptr, Self a
        // raw pointer to an object that already has an owner, and Singleton a borrowed static that
        // no userdata may delete.
        luabind::Class<Plain>(state(), "Test.Plain")
            .Constructor<>()
            .Field("value", &Plain::value)
            .Static("Keep", [](std::shared_ptr<Plain> p) { kept_ = std::move(p); })
            .Static("Kept", [] { return kept_; })
            .Static("Self", [](Plain& p) { return &p; })
            .Static("Singleton", [] { return luabind::Borrow(&singleton_); });
    }
    void TearDown() override {
        // The order matters: host references go first, then the base class closes the state, and
        // the world's objects are deleted last, when no userdata can refer to them.
        named_.clear();
        kept_.reset();
        LuaTest::TearDown();
        FakeWorld::Clear();
    }

    // Holds plain pointers and owns nothing, so an entry has to be erased when its object is
    // destroyed.
    static inline std::map<std::string, FakeObject*> named_;
    static inline std::shared_ptr<Plain> kept_;
    static inline Plain singleton_;
};

TEST_F(ObjectTest, OneLiveObjectIsOneUserdata) {
    named_["a"] = FakeWorld::Make("alpha");
    named_["c"] = FakeWorld::Make<FakeComponent>("gamma");
    // rawequal and the table key ignore any equality metamethod, so they prove that both lookups
    // gave one userdata. Find returns a FakeObject pointer, yet c.power works because the object's
    // real class is used.
    Run(R"(
        local a1, a2 = Test.Object.Find('a'), Test.Object.Find('a')
        assert(a1 == a2 and rawequal(a1, a2))
        local seen = {[a1] = true}
        assert(seen[Test.Object.Find('a')])
        assert(a1:Hit() == 1 and a2:Hit() == 2 and a1.name == 'alpha')
        local c = Test.Object.Find('c')
        assert(c.power == 3 and c:Hit() == 1)   -- pushed as its dynamic class
        assert(Test.Object.IdOf(c) > 0 and Test.Object.HandleId(c) == Test.Object.IdOf(c))
        assert(Test.Object.Find('nobody') == nil)
    )");
}

TEST_F(ObjectTest, DestroyedObjectsReadNil) {
    FakeObject* a = FakeWorld::Make("alpha");
    named_["a"] = a;
    Run("held = Test.Object.Find('a'); assert(not IsNil(held) and held.name == 'alpha')");
    // Made while the object is alive, because HandleOf reads the id from it.
    FakeHandle dead = HandleOf(a);
    FakeWorld::Destroy(a);
    // Otherwise Find would return a dangling pointer.
    named_.erase("a");
    Run(R"(
        assert(IsNil(held) and IsNil(nil) and not IsNil(0) and not IsNil({}))
        assert(held.name == nil)                        -- member reads give nil
        assert(Test.Object.IdOf(held) == -1)            -- reaches the host as none
        assert(Test.Object.HandleId(held) == 0)
        assert(Test.Object.Same(held) == nil)
        assert(tostring(held):find('destroyed'))
    )");
    // Reading a member of a dead object gives nil, but calling a method or assigning a property
    // raises.
    EXPECT_NE(RunFailing("held:Hit()").find("object destroyed"), std::string::npos);
    EXPECT_NE(RunFailing("held.name = 'x'").find("object destroyed"), std::string::npos);
    // A dead handle pushed from the host is nil.
    ASSERT_TRUE(state().Set("pushed", dead));
    Run("assert(pushed == nil)");
}

TEST_F(ObjectTest, SharedObjectsLiveWithTheirUserdata) {
    Plain::destroyed = 0;
    Run(R"(
        local p = Test.Plain()
        p.value = 9
        Test.Plain.Keep(p)
        assert(Test.Plain.Kept() == p)        -- the same object comes back as the same userdata
        assert(Test.Plain.Self(p) == p)       -- a raw pointer of an owned object, too
        temp = Test.Plain()
        local one = Test.Plain.Singleton()     -- borrowed: the host keeps it alive
        one.value = 5
        assert(Test.Plain.Singleton() == one and Test.Plain.Singleton().value == 5)
    )");
    EXPECT_EQ(singleton_.value, 5);
    ASSERT_TRUE(kept_);
    EXPECT_EQ(kept_->value, 9);
    Run("temp = nil");
    // Only the userdata in temp owned the second object, so collecting it brings the count to 1.
    // The first survives through kept_, even if its own userdata is collected too.
    state().CollectGarbage();
    EXPECT_EQ(Plain::destroyed, 1);
    kept_.reset();
    // With kept_ released, nothing but a script's userdata could still own the first object, so
    // one more collection must bring the count to 2.
    state().CollectGarbage();
    EXPECT_EQ(Plain::destroyed, 2);
}

TEST_F(ObjectTest, VariantsCarryObjectsAcrossThreads) {
    FakeObject* a = FakeWorld::Make("alpha");
    luabind::Variant byHandle;
    luabind::Variant byShare;
    auto plain = std::make_shared<Plain>();
    plain->value = 4;
    // Both variants are made without touching the Lua state, and join() finishes the thread before
    // they are read.
    std::thread([&] {
        byHandle = luabind::Variant::Handle(HandleOf(a));
        byShare = luabind::Variant::Object(plain);
    }).join();
    ASSERT_TRUE(state().Set("h", byHandle));
    ASSERT_TRUE(state().Set("s", byShare));
    Run("assert(h.name == 'alpha' and s.value == 4)");
    auto back = state().Get<luabind::Variant>("h");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->AsObject<FakeObject>(), a);
    EXPECT_EQ(state().Get<luabind::Variant>("s")->AsObject<Plain>(), plain.get());
    FakeWorld::Destroy(a);
    // A variant made from a handle does not keep its object alive; it looks the id up again and
    // finds nothing.
    EXPECT_EQ(back->AsObject<FakeObject>(), nullptr);
}

TEST_F(ObjectTest, ScriptsCannotReachTheMetatable) {
    named_["a"] = FakeWorld::Make("alpha");
    // getmetatable answers a string instead of the table, so scripts get nothing they could alter,
    // and setmetatable raises.
    Run(R"(
        local a = Test.Object.Find('a')
        assert(type(getmetatable(a)) == 'string')
        assert(not pcall(setmetatable, a, {}))
        assert(getmetatable(Test.Object) == 'class')
    )");
}

}  // namespace
}  // namespace luabind_test
