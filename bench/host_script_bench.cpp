// The Lua host's call overhead, each against raw Lua in the same run:
// - LuaClientSLV::CallLuaFunction by dotted name with 2 real and 7 nil arguments, against a
//   raw lua_pcall of the same function with the same arguments;
// - a bound host instance method (Solvane.Utils.Tick:Update) called from Lua, against a raw C
//   function doing the same work on the same object.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "host/core/Tick.h"
#include "host/script/FolderScriptSource.h"
#include "host/script/LuaClientSLV.h"
#include "luabind/ScriptReader.h"
#include "luabind/State.h"

namespace {

namespace fs = std::filesystem;

// Compares two routes from the host into Lua and two routes from Lua back into the host. A shared
// fixture writes a small script folder, starts a player with the Lua host, and exposes one
// CountingTick to Lua twice: as a bound object and as a bare pointer. Both Lua loops end in the
// same virtual Update, so their difference lies in the calling route. The fixture must exist
// before anything asks for the Lua state, which is why each benchmark calls Shared() first.
class CountingTick : public Solvane::Utils::Tick {
public:
    void Update(float delta) override { total += delta; }
    double total = 0;
};

// Stack slot 1 holds the pointer and slot 2 the delta. The cast is valid because the fixture
// pushed exactly a CountingTick pointer; a pointer to the base class would not match. Returning 0
// tells Lua there are no results.
int RawTickUpdate(lua_State* L) {
    auto* tick = static_cast<CountingTick*>(lua_touserdata(L, 1));
    tick->Update(static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // host reads it.
    std::ofstream(path) << text;
}

struct Fixture {
    fs::path root;
    std::unique_ptr<engine::Player> player;
    std::shared_ptr<CountingTick> tick = std::make_shared<CountingTick>();

    Fixture() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        root = fs::temp_directory_path() /
               ("solvane-host-script-bench-" +
                std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id())));
        WriteFile(root / "app/settings.json", "{}");
        WriteFile(root / "scripts/Common/Global.lua", "");
        // DataIn names nine parameters to match the two values and seven nils. Both loops keep
        // their object in a local, so global lookups stay out of the loop, while t:Update still
        // resolves the method on each pass.
        WriteFile(root / "scripts/Main.lua", R"(
            SocketClientLua = {}
            function SocketClientLua.DataIn(cmd, body, a, b, c, d, e, f, g) return cmd end
            function bound(n) local t = benchTick for i = 1, n do t:Update(0.016) end end
            function raw(n)
                local t, update = rawTick, rawTickUpdate
                for i = 1, n do update(t, 0.016) end
            end
        )");
        engine::PlayerOptions options;
        options.applicationFolder = (root / "app").string();
        options.persistentFolder = (root / "persistent").string();
        options.temporaryFolder = (root / "temp").string();
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        luabind::ScriptReader::Install(nullptr);
        Core::IScriptSource::Install(
            std::make_shared<Core::FolderScriptSource>((root / "scripts").string()));
        engine::GameObject::Create("LuaHost")->AddComponent<LuaClientSLV>();
        luabind::State& state = *LuaClientSLV::Instance()->state();
        // Passed as the base type so Lua uses the binding of Tick; the virtual call still reaches
        // CountingTick.
        state.Set("benchTick", std::shared_ptr<Solvane::Utils::Tick>(tick));
        lua_State* L = state.Lua();
        lua_pushcfunction(L, &RawTickUpdate);
        lua_setglobal(L, "rawTickUpdate");
        lua_pushlightuserdata(L, tick.get());
        lua_setglobal(L, "rawTick");
    }
    ~Fixture() {
        // The player goes before its folder is deleted, and the tick member outlives both. The
        // error code keeps a failed removal from throwing out of the destructor.
        player.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static lua_State* L() { return LuaClientSLV::Instance()->state()->Lua(); }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_CallLuaFunctionByDottedName(benchmark::State& s) {
    Shared();
    const luabind::Variant command(266);
    const luabind::Variant body(std::string("payload"));
    for (auto _ : s)
        LuaClientSLV::CallLuaFunction("SocketClientLua.DataIn", command, body);
}
BENCHMARK(BM_CallLuaFunctionByDottedName);

void BM_RawPcallOfTheSameFunction(benchmark::State& s) {
    Shared();
    lua_State* L = Fixture::L();
    const std::string body = "payload";
    for (auto _ : s) {
        // The lookup by name is repeated in each iteration because the dotted-name call starts
        // from a name too. Removing the table leaves the function directly below its arguments, as
        // lua_pcall requires.
        lua_getglobal(L, "SocketClientLua");
        lua_getfield(L, -1, "DataIn");
        lua_remove(L, -2);
        lua_pushnumber(L, 266);
        lua_pushlstring(L, body.data(), body.size());
        for (int i = 0; i < 7; ++i)
            lua_pushnil(L);
        // Nine arguments are 2 values plus 7 nils; asking for zero results discards the returned
        // cmd, so the stack does not grow.
        lua_pcall(L, 9, 0, 0);
    }
}
BENCHMARK(BM_RawPcallOfTheSameFunction);

// One host call runs this many Lua calls, so the cost of entering Lua is spread over 1000 items.
constexpr int kCallsPerRun = 1000;

void BM_BoundTickUpdateFromLua(benchmark::State& s) {
    Shared();
    for (auto _ : s)
        LuaClientSLV::CallLuaFunction("bound", luabind::Variant(kCallsPerRun));
    s.SetItemsProcessed(s.iterations() * kCallsPerRun);
}
BENCHMARK(BM_BoundTickUpdateFromLua);

void BM_RawCFunctionFromLua(benchmark::State& s) {
    Shared();
    for (auto _ : s)
        LuaClientSLV::CallLuaFunction("raw", luabind::Variant(kCallsPerRun));
    s.SetItemsProcessed(s.iterations() * kCallsPerRun);
}
BENCHMARK(BM_RawCFunctionFromLua);

}  // namespace
