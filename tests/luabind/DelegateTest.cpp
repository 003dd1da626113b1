// Delegate types: built from script functions, multicast, equal when they wrap the same
// function of the same state.

#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

using Action = luabind::Delegate<void()>;
using LogCallBack = luabind::Delegate<void(const std::string&)>;
using Updater = luabind::Delegate<void(), struct UpdaterTag>;  // same signature, own type

// Delegates are built, added, removed and called from both sides of the binding. Hub keeps two of
// them in static members, so a script that goes through Test.Hub and a test that calls
// Hub::actions or Hub::log act on the same target lists. Static members outlast a test, so the
// fixture empties them in SetUp and again in TearDown.
struct Hub {
    static inline Action actions;
    static inline LogCallBack log;
};

class DelegateTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        Hub::actions = Action();
        Hub::log = LogCallBack();
        luabind::RegisterDelegate<void()>(state(), "Engine_OnActionDelegate");
        luabind::RegisterDelegate<void(const std::string&)>(state(), "Engine_LogCallBack");
        // The tag makes this a type of its own although Action has the same void() signature, so
        // each gets its own script name.
        luabind::RegisterDelegate<void(), UpdaterTag>(state(), "ResourceUpdater.UpdaterDelegate");
        luabind::Class<Hub>(state(), "Test.Hub")
            .Static("Add", [](const Action& d) { Hub::actions += d; })
            .Static("Remove", [](const Action& d) { Hub::actions -= d; })
            .Static("Count", [] { return static_cast<int>(Hub::actions.Count()); })
            .StaticField("log", &Hub::log);
    }
    void TearDown() override {
        // Emptied before the base class destroys the state, since the delegates may still hold
        // functions that belong to it.
        Hub::actions = Action();
        Hub::log = LogCallBack();
        LuaTest::TearDown();
    }
};

TEST_F(DelegateTest, BuiltFromFunctionsAndComparedByFunction) {
    Run(R"(
        order = {}
        function f() order[#order + 1] = 'f' end
        function g() order[#order + 1] = 'g' end
        local d1, d2 = Engine_OnActionDelegate(f), Engine_OnActionDelegate.New(f)
        assert(d1 == d2 and d1 ~= Engine_OnActionDelegate(g))
        assert(ResourceUpdater.UpdaterDelegate(f).Count == 1)
        Test.Hub.Add(d1)
        Test.Hub.Add(g)              -- a plain function where a delegate is expected
        Test.Hub.Add(d2)
        local both = d1 + g
        assert(both.Count == 2)
        both()
        assert(table.concat(order) == 'fg')
    )");
    // The script's call of both left 'fg' in order. Hub::actions holds f, g, f in the order they
    // were added, so this call appends 'fgf'.
    Hub::actions();
    Run("assert(table.concat(order) == 'fgfgf')");
    // Taking away the last f leaves f, g and the next call writes 'fg'; removing the first one
    // would give 'gf'.
    Run("Test.Hub.Remove(Engine_OnActionDelegate(f))");  // the last equal registration
    Run("order = {}");
    Hub::actions();
    Run("assert(table.concat(order) == 'fg')");
}

TEST_F(DelegateTest, EventsAddAndRemoveThroughProperties) {
    Run(R"(
        lines = {}
        local function keep(text) lines[#lines + 1] = text end
        Test.Hub.log = Test.Hub.log + keep
        Test.Hub.log = Test.Hub.log + Engine_LogCallBack(function(t) lines[#lines + 1] = '2:' .. t end)
        remover = keep
    )");
    Hub::log("hello");
    Run("assert(#lines == 2 and lines[1] == 'hello' and lines[2] == '2:hello')");
    // The local keep went out of scope with its chunk, so the global remover carries the same
    // function here. Removal needs that very function, not one that merely behaves alike.
    Run("Test.Hub.log = Test.Hub.log - remover");
    EXPECT_EQ(Hub::log.Count(), 1u);
    Run("Test.Hub.log = nil");
    EXPECT_TRUE(Hub::log.Empty());
}

TEST_F(DelegateTest, HostTargetsAndResults) {
    int hits = 0;
    Action a([&] { ++hits; });
    Action copy = a;
    Action other([&] { ++hits; });
    EXPECT_TRUE(a == copy);
    EXPECT_FALSE(a == other);
    Action both = a + other;
    // copy equals a, so a's target is removed. other runs the same code but is a separate target
    // and stays, which makes hits 1.
    both -= copy;
    both();
    EXPECT_EQ(hits, 1);

    Run("function double(x) return 2 * x end");
    luabind::Delegate<int(int)> twice(state().GetFunction("double"));
    twice += luabind::Delegate<int(int)>([](int x) { return x + 1; });
    // Both targets receive 5: the script function gives 10, then the lambda gives 6.
    EXPECT_EQ(twice(5), 6);  // the last target's result
}

TEST_F(DelegateTest, ScriptTargetsOfAGoneStateDoNothing) {
    Run("function f() end");
    Action a(state().GetFunction("f"));
    Action same(state().GetFunction("f"));
    EXPECT_TRUE(a == same);
    state_.reset();
    a();  // nothing to call, nothing breaks
    // The calls above leave the dead target in the list; this drops it, so a becomes empty.
    a.RemoveDead();
    EXPECT_TRUE(a.Empty());
    state_ = std::make_unique<luabind::State>();
    Run("function f() end");
    // A function of the same name in a new state is a different target.
    EXPECT_FALSE(same == Action(state().GetFunction("f")));
}

}  // namespace
}  // namespace luabind_test
