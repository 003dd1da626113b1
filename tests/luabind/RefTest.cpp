// Function and table references: ownership, disposal, liveness across states, identity.

#include <unordered_map>

#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

struct Plain {
    int value = 0;
};
struct Host {};

class RefTest : public LuaTest {
protected:
    // Static so that the captureless lambda bound in DisposingAFunctionWhileItRuns can reach it.
    static inline luabind::Function running_;
};

TEST_F(RefTest, CallsAndResults) {
    Run(R"(
        calls = 0
        function add(a, b) calls = calls + 1; return a + b end
        function three() return 1, 2, 3 end
        function echo(...) return select('#', ...) end
    )");
    luabind::Function add = state().GetFunction("add");
    ASSERT_TRUE(add.Alive());
    EXPECT_EQ(add.Invoke<int>(2, 3), 5);
    EXPECT_TRUE(add.Call(1, 1));
    // Invoke and Call have each run the function once by now. The count is read here because the
    // Invoke<std::string> below runs it a third time.
    EXPECT_EQ(Global<int>("calls"), 2);
    auto three = state().GetFunction("three").Invoke<std::tuple<int, int, int>>();
    EXPECT_EQ(three, std::make_tuple(1, 2, 3));
    EXPECT_EQ(add.Invoke<std::string>(1, 2), std::nullopt);  // 3 is not text
    // Empty variants travel as nil and still count, even the trailing one, so echo sees three
    // arguments.
    EXPECT_EQ(state().GetFunction("echo").Invoke<int>(luabind::Variant(), 1, luabind::Variant()),
              3);
    EXPECT_EQ(add.TypeName(), "function");
    // Every call above, including the one whose result didn't convert, must leave the Lua stack
    // balanced.
    EXPECT_EQ(lua_gettop(state().Lua()), 0);
}

// Copies share one underlying reference, so disposing through any of them ends it for all. `hit`
// stays nil because the call through the dead copy never reaches Lua.
TEST_F(RefTest, DisposeKillsEveryCopy) {
    Run("function f() hit = (hit or 0) + 1 end");
    luabind::Function f = state().GetFunction("f");
    luabind::Function copy = f;
    f.Dispose();
    EXPECT_FALSE(f.Alive());
    EXPECT_FALSE(copy.Alive());
    EXPECT_FALSE(copy.Call());
    EXPECT_EQ(Global<int>("hit"), std::nullopt);
    f.Dispose();  // twice is harmless
}

// The script function disposes its own reference halfway through its body. The call already under
// way must still finish, set `finished` and deliver 7; only afterwards is the reference seen as
// dead. The call goes through the local copy `job` because the callback overwrites running_ while
// the function is running.
TEST_F(RefTest, DisposingAFunctionWhileItRuns) {
    luabind::Class<Host>(state(), "Test.Host").Static("DisposeRunning", [] {
        running_.Dispose();
        running_ = luabind::Function();  // the holder drops it too
    });
    Run(R"(
        function job() Test.Host.DisposeRunning(); finished = true; return 7 end
    )");
    running_ = state().GetFunction("job");
    luabind::Function job = running_;
    EXPECT_EQ(job.Invoke<int>(), 7);
    EXPECT_EQ(Global<bool>("finished"), true);
    EXPECT_FALSE(job.Alive());
}

TEST_F(RefTest, ReferencesDieWithTheirStateEvenAtReusedAddresses) {
    Run("function f() return 1 end; t = {1, 2}");
    luabind::Function f = state().GetFunction("f");
    luabind::Table t = *Global<luabind::Table>("t");
    // Kept to show that the next state gets a higher generation. A new state may land at the
    // address of the old one, so an address alone can't tell a stale reference from a live one.
    std::uint64_t first = state().Generation();
    state_.reset();
    EXPECT_FALSE(f.Alive());
    EXPECT_FALSE(t.Alive());
    EXPECT_EQ(luabind::State::CurrentGeneration(), 0u);

    state_ = std::make_unique<luabind::State>();
    EXPECT_GT(state().Generation(), first);
    Run("function f() return 2 end; t = {1, 2}");
    luabind::Function again = state().GetFunction("f");
    // The new state has its own `f` and `t`, yet the old references must not reach them: calls
    // fail, the result is empty and the length is 0. Only `again`, taken from the new state,
    // returns 2.
    EXPECT_FALSE(f.Alive());
    EXPECT_FALSE(f.Call());
    EXPECT_EQ(f.Invoke<int>(), std::nullopt);
    EXPECT_EQ(t.Length(), 0);
    EXPECT_FALSE(f == again);
    EXPECT_EQ(again.Invoke<int>(), 2);
}

// Each pass fetches a fresh Ref, so hashing and equality must follow the Lua value and not the C++
// object. Seven lookups over f, g, t and u must collapse into four keys, with f counted three
// times and t twice.
TEST_F(RefTest, ScriptValuesAsMapKeys) {
    Run("function f() end; function g() end; t = {}; u = {}");
    std::unordered_map<luabind::Ref, int> counts;
    for (const char* name : {"f", "g", "f", "t", "u", "t", "f"}) {
        luabind::Ref r = *Global<luabind::Ref>(name);
        ++counts[r];
    }
    EXPECT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts[*Global<luabind::Ref>("f")], 3);
    EXPECT_EQ(counts[*Global<luabind::Ref>("t")], 2);
    EXPECT_EQ(Global<luabind::Ref>("t")->TypeName(), "table");
}

TEST_F(RefTest, TablesExposeLengthEntriesAndFields) {
    luabind::Class<Plain>(state(), "Test.Plain").Constructor<>();
    Run("list = {Test.Plain(), 5, 'x', Test.Plain(), name = 'box', size = 3}");
    luabind::Table list = *Global<luabind::Table>("list");
    // Only the four positional entries count; `name` and `size` are fields and add nothing to the
    // length.
    EXPECT_EQ(list.Length(), 4);
    EXPECT_TRUE(list.Get<std::shared_ptr<Plain>>(1).has_value());
    EXPECT_FALSE(list.Get<std::shared_ptr<Plain>>(2).has_value());  // not an object
    EXPECT_EQ(list.Get<int>(2), 5);
    EXPECT_EQ(list.Get<std::string>("name"), "box");
    EXPECT_EQ(list.Get<int>("missing"), std::nullopt);
    EXPECT_TRUE(list.Set("size", 9));
    // Index 5 is one past the last entry, so this appends.
    EXPECT_TRUE(list.Set(5, std::string("tail")));
    Run("assert(list.size == 9 and list[5] == 'tail')");
}

TEST_F(RefTest, OtherThreadsAreRefusedAndMayDropReferences) {
    Run("function f() called = true end");
    luabind::Function f = state().GetFunction("f");
    // Starts as true so that the later check for false proves the refused call really wrote a
    // result.
    bool result = true;
    std::thread([&] { result = f.Call(); }).join();
    EXPECT_FALSE(result);
    EXPECT_EQ(Global<bool>("called"), std::nullopt);
    EXPECT_GE(engine::Log::CountCaptured(engine::LogKind::Assert, "off the main thread"), 1u);
    // Moving f into the lambda makes the worker thread drop the last holder. The Lua registry must
    // not be touched from there, so the release has to wait for the main thread.
    std::thread([moved = std::move(f)]() mutable { moved = luabind::Function(); }).join();
    Run("called = 1");  // the next entry releases the dropped reference
}

}  // namespace
}  // namespace luabind_test
