/*
 * Drives the event hub from Lua scripts and from host code and checks which listeners run, in what
 * order and with what arguments. A listener is filed under a context, an event name and an
 * optional tag; Trigger runs the matching listeners at once, while Dispatch queues the event until
 * Update delivers it. Most tests register listeners that print a line and then compare the
 * captured output, or read script globals that hold the hub's return values. The hub is shared
 * through EventManager::instance(), and some tests restart the Lua host to see how listeners of a
 * closed state are treated.
 */
#include "host/script/EventManager.h"

#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "luabind/EngineTypes.h"
#include "luabind/Stack.h"
#include "tests/host/script/LuaHostFixture.h"

namespace {

using Core::Manager::EventContext;
using Core::Manager::EventManager;
using Strings = std::vector<std::string>;
using luabind::Variant;

// The globals Hub, ctx and Say come from the entry script, which has to be set before StartHost
// runs it. A test that starts a second host gets them afresh in the new state. Say builds a new
// listener on each call that prints its word and the array it received, so {1, 'two', true} given
// to Say('once') prints @once(1,two,true).
class EventManagerTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        QuietEntry(R"(
            Hub = Core.Manager.EventManager
            ctx = {}
            function Say(word)
                return function(data)
                    local parts = {}
                    for i, v in ipairs(data) do parts[i] = tostring(v) end
                    print('@' .. word .. '(' .. table.concat(parts, ',') .. ')')
                end
            end
        )");
        StartHost();
        engine::Log::ClearCapture();
    }

    // Builds the host-side key from the script's own ctx table, so that calls from C++ meet the
    // listeners that scripts filed under it.
    static EventContext Ctx() {
        auto table = Lua().Get<luabind::Ref>("ctx");
        return EventContext::FromScript(*table);
    }
    static void Update() { EventManager::instance()->Update(); }
};

// The last argument of AddListener marks a one-shot, so 'once' is missing from the second trigger.
// Trigger returns whether the context had a listener for the event: an unused event name gives
// false, and so does a new empty table, since contexts match by identity and not by content.
// CountArgs sees one argument although the array holds three values.
TEST_F(EventManagerTest, OneShotListenersRunOnceAndAllGetTheArrayAsOneArgument) {
    Run(R"(
        Hub.AddListener(ctx, 'hit', 'once', Say('once'), true)
        Hub.AddListener(ctx, 'hit', 'always', Say('always'))
        first = Hub.Trigger(ctx, 'hit', {1, 'two', true})
        second = Hub.Trigger(ctx, 'hit', {3})
        none = Hub.Trigger(ctx, 'other', {})
        nobody = Hub.Trigger({}, 'hit', {})
        function CountArgs(...) argc = select('#', ...) end
        Hub.AddListener(ctx, 'count', nil, CountArgs)
        Hub.Trigger(ctx, 'count', {1, 2, 3})
    )");
    EXPECT_EQ(Printed(), (Strings{"@once(1,two,true)", "@always(1,two,true)", "@always(3)"}));
    EXPECT_EQ(Global<bool>("first"), true);
    EXPECT_EQ(Global<bool>("second"), true);
    EXPECT_EQ(Global<bool>("none"), false);
    EXPECT_EQ(Global<bool>("nobody"), false);
    EXPECT_EQ(Global<int>("argc"), 1);
}

// In the first trigger 'a' appends 'late' and removes 'b' and itself; then 'c' runs and removes
// itself and 'late'. The walk must neither skip 'c' because entries before it vanished nor run one
// that was removed ahead of its turn. The second trigger finds nobody, so it adds no lines.
TEST_F(EventManagerTest, TheWalkSurvivesListenersThatChangeTheList) {
    Run(R"(
        Hub.AddListener(ctx, 'e', 'a', function(d)
            print('@a')
            Hub.AddListener(ctx, 'e', 'late', Say('late'))
            Hub.RemoveListener(ctx, 'e', 'b')
            Hub.RemoveListener(ctx, 'e', 'a')
        end)
        Hub.AddListener(ctx, 'e', 'b', Say('b'))
        Hub.AddListener(ctx, 'e', 'c', function(d)
            print('@c')
            Hub.RemoveListener(ctx, 'e', 'c')
            Hub.RemoveListener(ctx, 'e', 'late')
        end)
        Hub.Trigger(ctx, 'e', {})
        left = Hub.HasListener(ctx, 'e', 'a') or Hub.HasListener(ctx, 'e', 'c')
        Hub.Trigger(ctx, 'e', {})
    )");
    EXPECT_EQ(Printed(), (Strings{"@a", "@c"}))
        << "b was removed before its turn, late after c removed it";
    EXPECT_EQ(Global<bool>("left"), false);
    // Removing the last listener drops the context's entry too, so short-lived contexts don't pile
    // up.
    EXPECT_EQ(EventManager::instance()->ContextCount(), 0u);
}

// The walk reads the list as it grows, so a listener appended by an earlier one still gets its
// turn. Its empty array prints as @added().
TEST_F(EventManagerTest, AListenerAddedDuringATriggerRunsInThatTrigger) {
    Run(R"(
        Hub.AddListener(ctx, 'e', 'first', function(d)
            print('@first')
            Hub.AddListener(ctx, 'e', 'added', Say('added'), true)
        end)
        Hub.Trigger(ctx, 'e', {})
    )");
    EXPECT_EQ(Printed(), (Strings{"@first", "@added()"}));
}

// The first five calls are refused for an empty name, a nil name, a nil context, a nil function
// and a string as context. The sixth takes the tag 't', so the seventh is refused even though its
// function is a different one. The eighth has no tag and so clashes with nothing, which leaves two
// listeners.
TEST_F(EventManagerTest, AddListenerRefusesBadArgumentsAndTakenTags) {
    Run(R"(
        results = {
            Hub.AddListener(ctx, '', 't', Say('x')),
            Hub.AddListener(ctx, nil, 't', Say('x')),
            Hub.AddListener(nil, 'e', 't', Say('x')),
            Hub.AddListener(ctx, 'e', 't', nil),
            Hub.AddListener('text', 'e', 't', Say('x')),
            Hub.AddListener(ctx, 'e', 't', Say('x')),
            Hub.AddListener(ctx, 'e', 't', Say('y')),
            Hub.AddListener(ctx, 'e', nil, Say('z')),
        }
        local r = {}
        for i = 1, 8 do r[i] = tostring(results[i]) end
        joined = table.concat(r, ',')
    )");
    EXPECT_EQ(Global<std::string>("joined"), "false,false,false,false,false,true,false,true");
    EXPECT_EQ(Logged(engine::LogKind::Error,
                     "Event Manager: AddListener failed due to no listener or event name "
                     "specified."),
              5u);
    EXPECT_EQ(Logged(engine::LogKind::Error,
                     "Event Manager: Listener: function is already in list for event: e"),
              1u);
    EXPECT_EQ(EventManager::instance()->ListenerCount(Ctx(), "e"), 2u);
}

// Dispatch looks at the context alone, not at the event name: a listener for 'other' is enough for
// 'e' to be queued. Removing that listener makes later dispatches return false but leaves the
// queued event in place, so one entry remains for Update to drop.
TEST_F(EventManagerTest, DispatchQueuesOnlyForContextsWithListeners) {
    Run(R"(
        empty = Hub.Dispatch(ctx, 'e', {1})
        Hub.AddListener(ctx, 'other', 't', Say('other'))
        queued = Hub.Dispatch(ctx, 'e', {1})
        Hub.RemoveListener(ctx, 'other', 't')
        afterRemove = Hub.Dispatch(ctx, 'e', {1})
    )");
    EXPECT_EQ(Global<bool>("empty"), false);
    EXPECT_EQ(Global<bool>("queued"), true);
    EXPECT_EQ(Global<bool>("afterRemove"), false);
    EXPECT_EQ(EventManager::instance()->QueuedCount(), 1u);
    Update();  // delivered to nobody
    EXPECT_EQ(EventManager::instance()->QueuedCount(), 0u);
    EXPECT_TRUE(Printed().empty());
}

TEST_F(EventManagerTest, TheBudgetedUpdateDeliversWhatFitsAndLeavesTheRest) {
    Run(R"(
        local hub = Hub.instance
        hub.LimitQueueProcesing = true
        hub.QueueProcessTime = 0.05
        Hub.AddListener(ctx, 'e', nil, Say('e'))
        for i = 1, 7 do Hub.Dispatch(ctx, 'e', {i}) end
    )");
    Frame(0.02);  // sets the frame's delta time
    Update();
    // With a delta of 0.02 and a budget of 0.05, two deliveries come to 0.04 and leave room for a
    // third, which takes the sum to 0.06 and ends the update. Seven events therefore need three
    // updates: 3, 3 and 1.
    EXPECT_EQ(Printed(), (Strings{"@e(1)", "@e(2)", "@e(3)"}));
    Update();
    Update();
    EXPECT_EQ(Printed().size(), 7u);
    EXPECT_EQ(EventManager::instance()->QueuedCount(), 0u);
}

// The context is the GameConfig class rather than a script table, so it names the same thing in
// both states.
TEST_F(EventManagerTest, ListenersOfAnOldStateAreSkippedAndPurgedAfterARestart) {
    Run(R"(
        Hub.AddListener(GameConfig, 'e', 'tag', Say('old'))
        Hub.instance.weakReferenceGCDelay = 1
    )");
    // Destroying the host's object ends the old state, and its listener stays in the table until
    // the purge is due.
    engine::Object::DestroyImmediate(LuaClientSLV::Instance()->gameObject());
    StartHost();
    EXPECT_EQ(EventManager::instance()->ContextCount(), 1u);
    // The purge delay is 1 second: after one frame of 0.6 it isn't reached, after the second the
    // sum is 1.2.
    Frame(0.6);
    Update();
    EXPECT_EQ(EventManager::instance()->ContextCount(), 1u) << "not yet due";
    Frame(0.6);
    Update();
    EXPECT_EQ(EventManager::instance()->ContextCount(), 0u);
    EXPECT_TRUE(Printed().empty());
}

TEST_F(EventManagerTest, HostObjectContextsMatchWhetherScriptsOrHostCodeNameThem) {
    // This second hub serves only as a context object; its own listener table isn't used.
    auto hub = std::make_shared<EventManager>();
    Lua().Set("someHub", hub);
    Run(R"(
        Hub.AddListener(someHub, 'SOCKET_DATA', 'net', Say('data'))
        Hub.AddListener(Engine, 'x', nil, Say('class'))
    )");
    EXPECT_TRUE(EventManager::Dispatch(EventContext::Of(hub.get()), "SOCKET_DATA",
                                       {Variant(7), Variant("payload")}));
    Update();
    EXPECT_EQ(Printed(), (Strings{"@data(7,payload)"}));

    // A component context by weak handle: the same on both sides, and after a restart the new
    // scripts take the tag that the old state's dead listener held.
    auto* go = engine::GameObject::Create("Socket");
    engine::Object::DontDestroyOnLoad(go);
    Lua().Set("socketObject", engine::Handle<engine::GameObject>(go));
    Run("Hub.AddListener(socketObject, 'SOCKET_CLOSE', 'net', Say('old close'))");
    engine::Object::DestroyImmediate(LuaClientSLV::Instance()->gameObject());
    StartHost();
    Run(R"(
        added = Hub.AddListener(GameObject.Find('Socket'), 'SOCKET_CLOSE', 'net',
                                function() print('@new close') end)
    )");
    // A taken tag is normally refused, so true here means that the dead listener no longer holds
    // 'net'.
    EXPECT_EQ(Global<bool>("added"), true);
    EXPECT_TRUE(EventManager::Dispatch(EventContext::Of(go), "SOCKET_CLOSE", {}));
    Update();
    EXPECT_EQ(Printed(), (Strings{"@data(7,payload)", "@new close"}));
}

// This test makes its own Engine component, since Init needs a tick list to join. The removal by
// script works only if Hub.instance reaches the host as the very object that is listed.
TEST_F(EventManagerTest, InitPutsTheHubOnTheHostsTickList) {
    auto* go = engine::GameObject::Create("Main");
    Engine* host = go->AddComponent<Engine>();
    Run("Hub.instance:Init()");
    ASSERT_EQ(host->tickObjects().size(), 1u);
    EXPECT_EQ(host->tickObjects()[0], EventManager::instance().get());
    Run("Engine.instance:RemoveTickObject(Hub.instance)");
    EXPECT_TRUE(host->tickObjects().empty());
}

// The calls on the Hub class go to whatever hub is the shared one at that moment. After the swap
// the listener stays with the old hub, so Trigger finds nobody, and the new hub starts empty.
TEST_F(EventManagerTest, ScriptsMayReplaceTheSharedHub) {
    Run(R"(
        Hub.AddListener(ctx, 'e', nil, Say('old hub'))
        mine = Hub()
        Hub.instance = mine
        replaced = Hub.instance == mine
        missing = Hub.Trigger(ctx, 'e', {})
        ownHas = mine:HasEventListener(ctx, 'e', nil)
    )");
    EXPECT_EQ(Global<bool>("replaced"), true);
    EXPECT_EQ(Global<bool>("missing"), false);
    EXPECT_EQ(Global<bool>("ownHas"), false);
}

// One listener fails with a Lua error, the other with a C++ exception that passes through script
// code. Both must end up in the log without stopping 'last' or turning the result of Trigger into
// false.
TEST_F(EventManagerTest, AFailingListenerIsLoggedAndTheWalkGoesOn) {
    Run(R"(
        Hub.AddListener(ctx, 'e', 'lua', function() error('listener broke') end)
        local behaviour = GameObject('Owner'):AddComponent('Core.Common.LuaBehaviour')
        Hub.AddListener(ctx, 'e', 'host', function()
            behaviour:StartRoutine(nil)  -- the host refuses with a C++ exception
        end)
        Hub.AddListener(ctx, 'e', 'last', Say('last'))
    )");
    EXPECT_TRUE(EventManager::Trigger(Ctx(), "e", {Variant(1)}));
    EXPECT_EQ(Printed(), (Strings{"@last(1)"}));
    // The log is counted before the second trigger, because that one makes both listeners fail
    // again.
    EXPECT_EQ(Logged(engine::LogKind::Error, "listener broke"), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Error, "the routine was started already"), 1u);
    // Triggering again from a script shows that the failures left the hub and the Lua state
    // usable.
    Run("fromScript = Hub.Trigger(ctx, 'e', {2})");
    EXPECT_EQ(Global<bool>("fromScript"), true);
    EXPECT_EQ(Printed().back(), "@last(2)");
}

}  // namespace
