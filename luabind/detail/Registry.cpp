// Class registration and the Lua side of registered classes: class tables, metatables,
// member lookup, inherited members, and overload dispatch.

#include <set>
#include <string>

#include "luabind/detail/Object.h"
#include "luabind/detail/Registry.h"

namespace luabind::detail {

// The address, not the value, is the key: RegisterClass stores the ClassInfo in the metatable
// under this address as light userdata, so it cannot collide with a string key such as "__index".
const char kClassKey = 0;
const char kObjectCacheKey = 0;

namespace {

// Anything but a string gives "?", so the %s in the error formats gets no null pointer, and a
// number key is not converted in place by lua_tostring.
const char* KeyText(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TSTRING ? lua_tostring(L, idx) : "?";
}

// Looks the key up raw and turns a miss into null, since lua_touserdata answers null for nil. The
// key is copied before the table is read, so tableIndex must be an upvalue or absolute index; a
// negative one would shift by one.
PropertyInfo* PropertyIn(lua_State* L, int tableIndex, int keyIndex) {
    lua_pushvalue(L, keyIndex);
    lua_rawget(L, tableIndex);
    auto* prop = static_cast<PropertyInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return prop;
}

// Runs the setter inside GuardedCall and prefixes a failure with the property's full name. Answers
// 0 on success; the callers take a negative result as a pending error to raise. self is null for
// static properties.
int SetProperty(lua_State* L, const PropertyInfo* prop, void* self, int valueIndex) {
    return GuardedCall([&] {
        try {
            prop->accessor->Set(L, self, valueIndex);
        } catch (const DestroyedError&) {
            // Thrown as a plain Error that names the value, so a dead object on the right-hand
            // side is not mistaken for the object being assigned to. This handler must stay first,
            // because DestroyedError derives from Error.
            throw Error("bad value for '" + prop->name + "' (object destroyed)");
        } catch (const Error& e) {
            throw Error("bad value for '" + prop->name + "' (" + e.what() + ")");
        }
        return 0;
    });
}

// Instance metatable. Upvalues: 1 class table, 2 properties, 3 ClassInfo*.
int InstanceIndex(lua_State* L) {
    // Fixes the stack at object and key, so index 2 stays the key for both lookups below.
    lua_settop(L, 2);
    lua_pushvalue(L, 2);
    // The class table already holds inherited methods and constants, because Refresh copies them
    // down; no walk over the bases is needed here. The raw read also keeps StaticIndex from
    // running for an instance.
    lua_rawget(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1))
        return 1;  // a method or a constant
    lua_pop(L, 1);
    PropertyInfo* prop = PropertyIn(L, lua_upvalueindex(2), 2);
    ObjectBox* box = BoxAt(L, 1);
    // An unknown name, a write-only property and a dead object all read as nil, whereas
    // InstanceNewIndex raises an error for the same cases. Methods were answered above without the
    // liveness check, so they can still be looked up on a dead object.
    if (!prop || !prop->accessor->CanGet() || !box->Alive()) {
        lua_pushnil(L);
        return 1;
    }
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
    // The accessor expects a pointer typed as the class that declared the property. With an
    // inherited property the box's pointer is typed as the derived class, and a base may sit at
    // another address inside the object.
    void* self = Upcast(cls, prop->owner, box->object);
    int n = GuardedCall([&] { return prop->accessor->Get(L, self); });
    return n >= 0 ? n : RaisePending(L);
}

// Upvalues: 1 properties, 2 ClassInfo*.
int InstanceNewIndex(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    PropertyInfo* prop = PropertyIn(L, lua_upvalueindex(1), 2);
    // Unknown names are an error, so a script cannot attach new fields to an instance.
    if (!prop)
        return luaL_error(L, "'%s' has no property '%s'", cls->name.c_str(), KeyText(L, 2));
    if (!prop->accessor->CanSet())
        return luaL_error(L, "property '%s' is read-only", prop->name.c_str());
    ObjectBox* box = BoxAt(L, 1);
    if (!box->Alive())
        return luaL_error(L, "object destroyed");
    void* self = Upcast(cls, prop->owner, box->object);
    // Index 3 is the assigned value; Lua calls __newindex with object, key and value.
    int n = SetProperty(L, prop, self, 3);
    return n >= 0 ? 0 : RaisePending(L);
}

// Ends the holder's life when Lua collects the userdata; the memory itself belongs to Lua.
int InstanceGc(lua_State* L) {
    ObjectBox* box = BoxAt(L, 1);
    if (box && box->ops) {
        const BoxOps* ops = box->ops;
        // Swapped before destroy runs, so code reached from the holder's destructor already sees a
        // dead box, and a second call does not destroy the same holder again.
        box->ops = &kDestroyedOps;
        ops->destroy(box);
    }
    return 0;
}

// Upvalue: ClassInfo*.
int InstanceToString(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    ObjectBox* box = BoxAt(L, 1);
    // A dead box is named by class alone, as its object pointer is valid only while Alive() holds.
    if (!box->Alive()) {
        lua_pushfstring(L, "%s: destroyed", cls->name.c_str());
    } else {
        lua_pushfstring(L, "%s: %p", cls->name.c_str(), box->object);
    }
    return 1;
}

// Class table metatable. Upvalues: 1 static properties, 2 ClassInfo*.
int StaticIndex(lua_State* L) {
    // Reached for names the class table lacks, so methods and constants come first. Unknown names
    // read as nil. When the class table itself serves as an instance's __index, misses on
    // instances end here too.
    PropertyInfo* prop = PropertyIn(L, lua_upvalueindex(1), 2);
    if (!prop || !prop->accessor->CanGet()) {
        lua_pushnil(L);
        return 1;
    }
    // Static accessors have no object, hence the null self.
    int n = GuardedCall([&] { return prop->accessor->Get(L, nullptr); });
    return n >= 0 ? n : RaisePending(L);
}

int StaticNewIndex(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    PropertyInfo* prop = PropertyIn(L, lua_upvalueindex(1), 2);
    if (!prop)
        return luaL_error(L, "class '%s' has no static property '%s'", cls->name.c_str(),
                          KeyText(L, 2));
    if (!prop->accessor->CanSet())
        return luaL_error(L, "property '%s' is read-only", prop->name.c_str());
    int n = SetProperty(L, prop, nullptr, 3);
    return n >= 0 ? 0 : RaisePending(L);
}

// Class(...) constructs. Upvalue: ClassInfo*.
int ClassCall(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // The constructor is read from this class alone and not searched for in the bases, so a
    // derived class must register its own.
    if (!cls->constructor)
        return luaL_error(L, "'%s' has no constructor", cls->name.c_str());
    // Lua's __call passes the called table first. Left in place, Class(a, b) would reach Dispatch
    // as three arguments instead of two.
    lua_remove(L, 1);  // the class table
    const FunctionInfo* ctor = cls->constructor;
    int n = GuardedCall([&] { return ctor->Dispatch(L); });
    return n >= 0 ? n : RaisePending(L);
}

// Joins the type names of the first n stack values with commas for the "no overload" message.
std::string DescribeArguments(lua_State* L, int n) {
    if (n == 0)
        return "no arguments";
    std::string out;
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            out += ", ";
        out += TypeNameAt(L, i);
    }
    return out;
}

// Words the accepted range by its shape: limits 2 and 2 give "2", 1 and INT_MAX give "at least 1",
// 1 and 3 give "1 to 3". Dispatch uses it when there is a single overload, the one case where a
// single range describes the function.
[[noreturn]] void ThrowCount(const FunctionInfo& f, const Overload& o, int n) {
    std::string expected;
    if (o.maxArgs == o.minArgs)
        expected = std::to_string(o.minArgs);
    else if (o.maxArgs == INT_MAX)
        expected = "at least " + std::to_string(o.minArgs);
    else
        expected = std::to_string(o.minArgs) + " to " + std::to_string(o.maxArgs);
    throw Error("wrong number of arguments to '" + f.name + "' (expected " + expected + ", got " +
                std::to_string(n) + ")");
}

// Finds a name's meaning depth first: the class's own members, then each base in declared order
// with all its ancestors. With bases A and B, a name in A's ancestors wins over the same name in
// B. Kind None means it was not found. Overloads from different classes are not merged; the
// nearest declaration hides the rest.
Member Resolve(const ClassInfo* cls, const std::string& name) {
    auto it = cls->own.find(name);
    if (it != cls->own.end())
        return it->second;
    for (const auto& base : cls->bases) {
        Member m = Resolve(base.base, name);
        if (m.kind != Member::Kind::None)
            return m;
    }
    return {};
}

// Follows the same order as Resolve, for operator events; null when neither the class nor an
// ancestor handles the event.
FunctionInfo* ResolveMeta(const ClassInfo* cls, const std::string& event) {
    auto it = cls->meta.find(event);
    if (it != cls->meta.end())
        return it->second;
    for (const auto& base : cls->bases)
        if (FunctionInfo* f = ResolveMeta(base.base, event))
            return f;
    return nullptr;
}

// Gathers the names and events of a class and all its ancestors. The sets drop duplicates, so a
// name reached through two bases is refreshed once.
void CollectNames(const ClassInfo* cls, std::set<std::string>& names,
                  std::set<std::string>& events) {
    for (const auto& [name, member] : cls->own)
        names.insert(name);
    for (const auto& [event, f] : cls->meta)
        events.insert(event);
    for (const auto& base : cls->bases)
        CollectNames(base.base, names, events);
}

bool TableIsEmpty(lua_State* L, int ref) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushnil(L);
    const bool empty = lua_next(L, -2) == 0;
    // lua_next pushes nothing at the end of a table, leaving just the table to pop; otherwise a
    // key and a value lie above it, making three.
    lua_pop(L, empty ? 1 : 3);
    return empty;
}

// Without properties (own, inherited or static) an instance lookup is a raw read of the
// class table, and a miss falls to the class table's static lookup, which finds nothing:
// the same answers as the lookup closure, so the class table serves as __index directly.
void UpdateIndexMode(StateData* data, ClassInfo* cls) {
    lua_State* L = data->L;
    // These tables include inherited entries, so a base's property keeps the closure in place for
    // a derived class too.
    const bool table = TableIsEmpty(L, cls->propsRef) && TableIsEmpty(L, cls->staticPropsRef);
    // indexIsTable mirrors what __index currently holds; the metatable is touched only when the
    // mode changes.
    if (table == cls->indexIsTable)
        return;
    cls->indexIsTable = table;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_pushliteral(L, "__index");
    // Going back to the closure is possible because RegisterClass kept a reference to it.
    lua_rawgeti(L, LUA_REGISTRYINDEX, table ? cls->classTableRef : cls->indexClosureRef);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Writes what name means in cls into its Lua tables, then into derived classes that do not
// declare the name themselves.
void Refresh(StateData* data, ClassInfo* cls, const std::string& name) {
    lua_State* L = data->L;
    // Resolved afresh instead of taken from the caller, so the same code serves a new member, an
    // inherited one and a derived class reached by recursion.
    Member m = Resolve(cls, name);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTableRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->propsRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->staticPropsRef);
    lua_pushlstring(L, name.data(), name.size());
    // A name lives in at most one of the three tables. The other two get nil, which clears an old
    // entry, for example when a method now hides an inherited property.
    if (m.kind == Member::Kind::Method)
        lua_rawgeti(L, LUA_REGISTRYINDEX, m.function->closureRef);
    else if (m.kind == Member::Kind::Constant)
        lua_rawgeti(L, LUA_REGISTRYINDEX, m.constantRef);
    else
        lua_pushnil(L);
    // With name and value pushed, the static table is at -3, the properties at -4 and the class
    // table at -5. Each rawset pops its pair, so the offsets hold for all three writes.
    lua_rawset(L, -5);
    lua_pushlstring(L, name.data(), name.size());
    if (m.kind == Member::Kind::Property)
        lua_pushlightuserdata(L, m.property);
    else
        lua_pushnil(L);
    lua_rawset(L, -4);
    lua_pushlstring(L, name.data(), name.size());
    if (m.kind == Member::Kind::StaticProperty)
        lua_pushlightuserdata(L, m.property);
    else
        lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 3);
    UpdateIndexMode(data, cls);
    for (ClassInfo* d : cls->derived)
        if (!d->own.count(name))
            Refresh(data, d, name);
}

// Does for operators what Refresh does for members, writing the handler straight into the
// metatable and then into derived classes without their own. Lua reads operator events raw from
// the metatable, so inheritance has to be copied in.
void RefreshMeta(StateData* data, ClassInfo* cls, const std::string& event) {
    lua_State* L = data->L;
    FunctionInfo* f = ResolveMeta(cls, event);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_pushlstring(L, event.data(), event.size());
    if (f)
        lua_rawgeti(L, LUA_REGISTRYINDEX, f->closureRef);
    else
        lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    for (ClassInfo* d : cls->derived)
        if (!d->meta.count(event))
            RefreshMeta(data, d, event);
}

// Creates a function with no overloads yet. The closure holds the address of the FunctionInfo, so
// overloads added later take effect without a new closure. That address is also kept by members,
// so data->functions must not move its elements as it grows.
FunctionInfo* NewFunction(StateData* data, ClassInfo* cls, std::string name) {
    FunctionInfo& f = data->functions.emplace_back();
    f.name = std::move(name);
    f.owner = cls;
    lua_pushlightuserdata(data->L, &f);
    lua_pushcclosure(data->L, &FunctionThunk, 1);
    f.closureRef = luaL_ref(data->L, LUA_REGISTRYINDEX);
    return &f;
}

// Pops the top value and keeps it alive in the registry; callers that still need it push a copy
// first.
int NewRef(lua_State* L) {
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The message is built before the check, even when the condition holds, so its expression must be
// valid in both cases.
void Require(bool condition, const std::string& message) {
    if (!condition)
        throw Error(message);
}

void CheckRegistration(StateData* data) {
    // Checked first on its own, so a null or closing state is reported before anything else is
    // tried.
    Require(data != nullptr && !data->closePending, "the script state is gone");
    Require(CheckMainThread("class registration"), "class registration off the main thread");
}

// Leaves out __index, __newindex, __gc and __metatable, which RegisterClass sets itself and the
// bindings depend on. __tostring is listed, so a class can replace InstanceToString. The
// transparent comparison lets AddMetamethod look up a string_view directly.
const std::set<std::string, std::less<>> kMetaEvents = {
    "__add", "__sub", "__mul", "__div",    "__mod", "__pow",  "__unm",
    "__eq",  "__lt",  "__le",  "__concat", "__len", "__call", "__tostring"};

}  // namespace

void ThrowBadArgument(const FunctionInfo& function, int index, const char* what) {
    throw Error("bad argument #" + std::to_string(index) + " to '" + function.name + "' (" + what +
                ")");
}

int FunctionThunk(lua_State* L) {
    auto* function = static_cast<const FunctionInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = GuardedCall([&] { return function->Dispatch(L); });
    // The error is raised after GuardedCall has returned, when the locals of the dispatched C++
    // code are already gone; a Lua error may leave by longjmp, which would skip their destructors.
    return n >= 0 ? n : RaisePending(L);
}

// Picks an overload by argument count and then by score, and runs it. It throws on failure, so
// callers wrap it in GuardedCall.
int FunctionInfo::Dispatch(lua_State* L) const {
    int n = lua_gettop(L);
    // An operator whose widest overload takes one argument has a limit of 1, so the two operands
    // Lua passes for a unary minus are cut to one. If another overload takes two, the limit is 2
    // and both stay.
    if (trimExtra && n > maxArgsOfAll) {
        lua_settop(L, maxArgsOfAll);
        n = maxArgsOfAll;
    }
    // A lone overload is not scored: only the count is checked here, and the argument types are
    // left to Invoke.
    if (overloads.size() == 1) {
        const Overload& only = *overloads.front();
        if (n < only.minArgs || n > only.maxArgs)
            ThrowCount(*this, only, n);
        return only.Invoke(L, *this);
    }
    const Overload* best = nullptr;
    int bestScore = 0;
    for (const auto& o : overloads) {
        if (n < o->minArgs || n > o->maxArgs)
            continue;
        int s = o->Score(L, n);
        // bestScore starts at 0, so a score of 0 or less means no match.
        if (s > bestScore) {  // ties keep the earlier registration
            best = o.get();
            bestScore = s;
        }
    }
    if (!best)
        throw Error("no overload of '" + name + "' matches the arguments (" +
                    DescribeArguments(L, n) + ")");
    return best->Invoke(L, *this);
}

// Null when the type is not registered; the map keeps ownership of the result.
ClassInfo* FindClassByKey(StateData* data, const void* typeKey) {
    auto it = data->classes.find(typeKey);
    return it == data->classes.end() ? nullptr : it->second.get();
}

// Counts the inheritance steps from a class to an ancestor: 0 for the same class, -1 when
// unrelated. If C derives from B and B from A, the distance from C to A is 2. Bases are tried in
// declared order and the first path found is counted.
int Distance(const ClassInfo* from, const ClassInfo* to) {
    if (from == to)
        return 0;
    for (const auto& base : from->bases) {
        int d = Distance(base.base, to);
        if (d >= 0)
            return d + 1;
    }
    return -1;
}

// Converts the pointer one link at a time along the inheritance path, using each link's own cast,
// since the address can change at each step. Null means that to is not an ancestor, so a null
// object cannot be told apart from a failed search.
void* Upcast(const ClassInfo* from, const ClassInfo* to, void* object) {
    if (from == to)
        return object;
    for (const auto& base : from->bases) {
        if (void* p = Upcast(base.base, to, base.upcast(object)))
            return p;
    }
    return nullptr;
}

// Splits at the last dot: "Game.UI.Button" gives "Game.UI" and "Button", and "Button" gives an
// empty parent. "Game." gives an empty last part, which RegisterClass refuses. The results are
// views into path and must not outlive it.
std::pair<std::string_view, std::string_view> SplitPath(std::string_view path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return {std::string_view(), path};
    return {path.substr(0, dot), path.substr(dot + 1)};
}

// Leaves one value on the stack, the table for path, creating missing levels; an empty path means
// the globals. For "Game.UI" the first round takes "Game" and moves start to 5, and the second
// takes "UI" and returns.
void PushNamespace(StateData* data, std::string_view path) {
    lua_State* L = data->L;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    if (path.empty())
        return;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = path.find('.', start);
        std::string_view part = path.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Catches a leading, trailing or doubled dot, as in "Game..UI"; the current table is
        // popped before the throw.
        if (part.empty()) {
            lua_pop(L, 1);
            throw Error("bad namespace path '" + std::string(path) + "'");
        }
        lua_pushlstring(L, part.data(), part.size());
        // Raw access matters when a level is a class table: an ordinary read or write of a missing
        // name would run StaticIndex or StaticNewIndex.
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            // A second copy is stored so that the new table itself stays on the stack for the next
            // round.
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            lua_pop(L, 2);
            throw Error("'" + std::string(part) + "' in '" + std::string(path) +
                        "' is not a table");
        }
        // Drops the parent, so the stack does not grow with the depth of the path.
        lua_remove(L, -2);
        if (dot == std::string_view::npos)
            return;
        start = dot + 1;
    }
}

// Overwrites a value already stored under the name, unlike RegisterClass, which refuses a taken
// name.
void SetNamespaceNumber(StateData* data, std::string_view path, std::string_view name,
                        double value) {
    CheckRegistration(data);
    Entry entry(data);
    PushNamespace(data, path);
    lua_pushlstring(data->L, name.data(), name.size());
    lua_pushnumber(data->L, value);
    lua_rawset(data->L, -3);
}

// Builds a class's Lua tables, records it in the three lookup maps and copies in what its bases
// already offer. Registering the same type again under the same path returns the first ClassInfo,
// and the bases passed then are ignored. The bases must be registered already, since links point
// to their ClassInfo.
ClassInfo* RegisterClass(StateData* data, const void* typeKey, const std::type_info& type,
                         std::string_view path, const std::vector<BaseLink>& bases) {
    CheckRegistration(data);
    if (ClassInfo* existing = FindClassByKey(data, typeKey)) {
        Require(existing->name == path, "class already registered as '" + existing->name +
                                            "', not '" + std::string(path) + "'");
        return existing;
    }
    std::string name(path);
    Require(!data->classesByName.count(name), "another class is registered as '" + name + "'");
    auto [parent, last] = SplitPath(path);
    Require(!last.empty(), "bad class path '" + name + "'");

    lua_State* L = data->L;
    Entry entry(data);
    PushNamespace(data, parent);
    lua_pushlstring(L, last.data(), last.size());
    lua_rawget(L, -2);
    // classesByName knows just the registered classes; this check also protects a namespace or
    // script value that already uses the name.
    Require(lua_isnil(L, -1), "'" + name + "' already exists in the script state");
    lua_pop(L, 1);  // [namespace]

    auto owned = std::make_unique<ClassInfo>();
    ClassInfo* cls = owned.get();
    cls->name = name;
    cls->typeKey = typeKey;
    cls->type = &type;
    cls->bases = bases;

    lua_newtable(L);  // metatable
    lua_newtable(L);  // class table
    lua_newtable(L);  // instance properties
    lua_newtable(L);  // static properties
    // Absolute indices stay right while values are pushed above them. With the namespace at 1 and
    // four new tables the top is 5, so mt is 2 and statics is 5, and mt - 1 is the namespace.
    const int mt = lua_gettop(L) - 3, ct = mt + 1, props = mt + 2, statics = mt + 3;

    lua_pushlightuserdata(L, const_cast<char*>(&kClassKey));
    lua_pushlightuserdata(L, cls);
    lua_rawset(L, mt);
    lua_pushvalue(L, ct);
    lua_pushvalue(L, props);
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, &InstanceIndex, 3);
    // NewRef takes one copy of the closure and the other becomes __index. The reference keeps the
    // closure alive while UpdateIndexMode has the class table in its place.
    lua_pushvalue(L, -1);
    cls->indexClosureRef = NewRef(L);
    lua_setfield(L, mt, "__index");
    lua_pushvalue(L, props);
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, &InstanceNewIndex, 2);
    lua_setfield(L, mt, "__newindex");
    lua_pushcfunction(L, &InstanceGc);
    lua_setfield(L, mt, "__gc");
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, &InstanceToString, 1);
    lua_setfield(L, mt, "__tostring");
    lua_pushlstring(L, name.data(), name.size());
    lua_setfield(L, mt, "__metatable");  // scripts cannot reach or replace it

    lua_newtable(L);  // the class table's metatable
    lua_pushvalue(L, statics);
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, &StaticIndex, 2);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, statics);
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, &StaticNewIndex, 2);
    lua_setfield(L, -2, "__newindex");
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, &ClassCall, 1);
    lua_setfield(L, -2, "__call");
    lua_pushstring(L, "class");
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, ct);

    lua_pushlstring(L, last.data(), last.size());
    lua_pushvalue(L, ct);
    lua_rawset(L, mt - 1);  // namespace[last] = class table

    lua_pushvalue(L, statics);
    cls->staticPropsRef = NewRef(L);
    lua_pushvalue(L, props);
    cls->propsRef = NewRef(L);
    lua_pushvalue(L, ct);
    cls->classTableRef = NewRef(L);
    lua_pushvalue(L, mt);
    cls->metatableRef = NewRef(L);
    // The address stays unique for the life of the class, because metatableRef keeps the table
    // from being collected.
    cls->metatable = lua_topointer(L, mt);

    data->classes.emplace(typeKey, std::move(owned));
    data->classesByName.emplace(name, cls);
    data->classesByType.emplace(std::type_index(type), cls);
    // From here on, members added to a base reach this class through Refresh and RefreshMeta.
    // Together with the copying below, base members are inherited whether they are registered
    // before or after the derived class.
    for (const auto& base : bases)
        base.base->derived.push_back(cls);

    std::set<std::string> names, events;
    for (const auto& base : bases)
        CollectNames(base.base, names, events);
    for (const auto& n : names)
        Refresh(data, cls, n);
    for (const auto& e : events)
        RefreshMeta(data, cls, e);
    // Needed for a class that inherits no names: the Refresh loop does not run for it, so nothing
    // else would choose its __index.
    UpdateIndexMode(data, cls);
    return cls;
}

void AddFunction(StateData* data, ClassInfo* cls, std::string_view name,
                 std::unique_ptr<Overload> overload) {
    CheckRegistration(data);
    // AddConstructor writes "New" straight into the class table, outside own, so a method of that
    // name would replace it there.
    Require(name != "New", "'New' of '" + cls->name + "' is its constructor");
    Entry entry(data);
    std::string key(name);
    // Looks at this class's own members only. Declaring a name that a base also has starts a new
    // function, which hides the base's overloads instead of joining them.
    Member& m = cls->own[key];
    if (m.kind == Member::Kind::None) {
        m.kind = Member::Kind::Method;
        m.function = NewFunction(data, cls, cls->name + "." + key);
    }
    // Passes for the entry just made and for an existing method, which gains an overload; a
    // property or constant of that name is refused.
    Require(m.kind == Member::Kind::Method, "'" + cls->name + "." + key + "' is not a function");
    m.function->overloads.push_back(std::move(overload));
    Refresh(data, cls, key);
}

void AddConstructor(StateData* data, ClassInfo* cls, std::unique_ptr<Overload> overload) {
    CheckRegistration(data);
    Entry entry(data);
    if (!cls->constructor) {
        cls->constructor = NewFunction(data, cls, cls->name + ".New");
        // Written directly instead of through own and Refresh, so derived classes do not inherit
        // New. ClassCall uses the same FunctionInfo, which makes Class(...) and Class.New(...)
        // equivalent.
        lua_rawgeti(data->L, LUA_REGISTRYINDEX, cls->classTableRef);
        lua_pushliteral(data->L, "New");
        lua_rawgeti(data->L, LUA_REGISTRYINDEX, cls->constructor->closureRef);
        lua_rawset(data->L, -3);
    }
    cls->constructor->overloads.push_back(std::move(overload));
}

void AddMetamethod(StateData* data, ClassInfo* cls, std::string_view event,
                   std::unique_ptr<Overload> overload) {
    CheckRegistration(data);
    Require(kMetaEvents.count(event) > 0, "not an operator event: '" + std::string(event) + "'");
    Entry entry(data);
    std::string key(event);
    FunctionInfo*& f = cls->meta[key];
    if (!f) {
        f = NewFunction(data, cls, cls->name + "." + key);
        f->trimExtra = true;  // Lua passes unary operators a second operand
    }
    // Must come before the move below, which empties overload. Dispatch trims to this maximum, so
    // the widest overload still gets all its arguments.
    f->maxArgsOfAll = std::max(f->maxArgsOfAll, overload->maxArgs);
    f->overloads.push_back(std::move(overload));
    RefreshMeta(data, cls, key);
}

void AddProperty(StateData* data, ClassInfo* cls, std::string_view name, bool isStatic,
                 std::unique_ptr<Accessor> accessor) {
    CheckRegistration(data);
    std::string key(name);
    // Properties have no overloads, so any earlier use of the name in this class is an error. A
    // name from a base may be reused and then hides the inherited one.
    Require(!cls->own.count(key), "'" + cls->name + "." + key + "' is already registered");
    Entry entry(data);
    // The property tables store this element's address as light userdata, so data->properties must
    // not move its elements as it grows.
    PropertyInfo& p = data->properties.emplace_back();
    p.name = cls->name + "." + key;
    p.owner = cls;
    p.isStatic = isStatic;
    p.accessor = std::move(accessor);
    Member& m = cls->own[key];
    m.kind = isStatic ? Member::Kind::StaticProperty : Member::Kind::Property;
    m.property = &p;
    Refresh(data, cls, key);
}

// Expects the constant's value on top of the Lua stack. It is popped by NewRef on success, or
// explicitly when the name is already taken.
void AddConstant(StateData* data, ClassInfo* cls, std::string_view name) {
    CheckRegistration(data);
    std::string key(name);
    // Tested with count, because own[key] would insert an empty member.
    if (cls->own.count(key)) {
        lua_pop(data->L, 1);
        throw Error("'" + cls->name + "." + key + "' is already registered");
    }
    Member& m = cls->own[key];
    m.kind = Member::Kind::Constant;
    m.constantRef = NewRef(data->L);
    Refresh(data, cls, key);
}

}  // namespace luabind::detail
