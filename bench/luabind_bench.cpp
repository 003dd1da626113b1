// The binding layer's call overhead: a global called by dotted name against a raw
// lua_pcall of the same function, and a bound method called from Lua against a raw C
// function doing the same work, plus argument conversion (text, vector, number) beside a raw
// C function reading the same values.

#include <benchmark/benchmark.h>

#include <string>

#include "luabind/Luabind.h"

namespace {

struct Counter {
    int value = 0;
    int Add(int n) { return value += n; }
};

int RawAdd(lua_State* L) {
    auto* c = static_cast<Counter*>(lua_touserdata(L, 1));
    c->value += static_cast<int>(lua_tonumber(L, 2));
    lua_pushnumber(L, c->value);
    return 1;
}

// The same reads as Bench.Convert.Take's conversion, done raw: the text, the vector's
// three fields, the number.
int RawTake(lua_State* L) {
    std::size_t n = 0;
    lua_tolstring(L, 1, &n);
    double v[3];
    const char* fields[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        lua_getfield(L, 2, fields[i]);
        v[i] = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    lua_pushnumber(L, static_cast<double>(n) + static_cast<int>(v[0]) + lua_tonumber(L, 3));
    return 1;
}

struct Fixture {
    luabind::State state;
    Fixture() {
        luabind::Class<Counter>(state, "Bench.Counter")
            .Constructor<>()
            .Method("Add", &Counter::Add);
        luabind::Class<Fixture>(state, "Bench.Convert")
            .Static("Take", [](const std::string& s, luabind::Vector3 v, int n) {
                return static_cast<int>(s.size()) + static_cast<int>(v.x) + n;
            });
        lua_State* L = state.Lua();
        lua_pushcfunction(L, &RawAdd);
        lua_setglobal(L, "rawAdd");
        lua_pushcfunction(L, &RawTake);
        lua_setglobal(L, "rawTake");
        new (lua_newuserdata(L, sizeof(Counter))) Counter();
        lua_setglobal(L, "rawCounter");
        // The floor of any bound method: the same raw function reached by method syntax
        // through a full userdata's metatable, with no binding code at all.
        new (lua_newuserdata(L, sizeof(Counter))) Counter();
        lua_newtable(L);
        lua_newtable(L);
        lua_pushcfunction(L, &RawAdd);
        lua_setfield(L, -2, "Add");
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "rawMethodCounter");
        state.DoString(R"(
            SocketClientLua = {}
            function SocketClientLua.DataIn(cmd, body, a, b, c, d, e, f, g) return cmd end
            counter = Bench.Counter()
            function bound(n) local c = counter for i = 1, n do c:Add(1) end end
            function raw(n) local c, add = rawCounter, rawAdd for i = 1, n do add(c, 1) end end
            function rawMethod(n) local c = rawMethodCounter for i = 1, n do c:Add(1) end end
            local v = Vector3(1, 2, 3)
            function convert(n) local take = Bench.Convert.Take for i = 1, n do take('abc', v, i) end end
            function rawConvert(n) local take = rawTake for i = 1, n do take('abc', v, i) end end
        )");
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_CallByDottedName(benchmark::State& s) {
    auto& f = Shared();
    luabind::Variant none;
    const std::string body = "payload";
    for (auto _ : s)
        f.state.Call("SocketClientLua.DataIn", 266, body, none, none, none, none, none, none, none);
}
BENCHMARK(BM_CallByDottedName);

void BM_RawPcallSameFunction(benchmark::State& s) {
    lua_State* L = Shared().state.Lua();
    const std::string body = "payload";
    for (auto _ : s) {
        lua_getglobal(L, "SocketClientLua");
        lua_getfield(L, -1, "DataIn");
        lua_remove(L, -2);
        lua_pushnumber(L, 266);
        lua_pushlstring(L, body.data(), body.size());
        for (int i = 0; i < 7; ++i)
            lua_pushnil(L);
        lua_pcall(L, 9, 0, 0);
    }
}
BENCHMARK(BM_RawPcallSameFunction);

void RunLoop(benchmark::State& s, const char* function) {
    auto& f = Shared();
    constexpr int kCalls = 1000;
    for (auto _ : s)
        f.state.Call(function, kCalls);
    s.SetItemsProcessed(s.iterations() * kCalls);
}

void BM_BoundMethodFromLua(benchmark::State& s) {
    RunLoop(s, "bound");
}
BENCHMARK(BM_BoundMethodFromLua);

void BM_RawCFunctionFromLua(benchmark::State& s) {
    RunLoop(s, "raw");
}
BENCHMARK(BM_RawCFunctionFromLua);

void BM_RawCFunctionAsMethod(benchmark::State& s) {
    RunLoop(s, "rawMethod");
}
BENCHMARK(BM_RawCFunctionAsMethod);

void BM_ArgumentConversion(benchmark::State& s) {
    RunLoop(s, "convert");
}
BENCHMARK(BM_ArgumentConversion);

void BM_RawArgumentReads(benchmark::State& s) {
    RunLoop(s, "rawConvert");
}
BENCHMARK(BM_RawArgumentReads);

}  // namespace
