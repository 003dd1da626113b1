#pragma once
// Registering host classes with a state, in one declaration that reads like the class:
//
//     luabind::Class<Resourcer>(state, "Core.Utilities.Resourcer")
//         .Constructor<>()
//         .Constructor<std::string, int>()          // overloads resolve by count and type
//         .Method("Load", &Resourcer::Load)          // instance method (member or callable
//         .Method("Load", &Resourcer::LoadNamed)     //   taking the object first)
//         .Static("GetLua", &Resourcer::GetLua)      // static function
//         .Property("count", &Resourcer::Count)      // read-only
//         .Property("name", &Resourcer::Name, &Resourcer::SetName)
//         .Field("speed", &Resourcer::speed)         // read-write unless the field is const
//         .ReadOnlyField("id", &Resourcer::id)
//         .StaticProperty("instance", &Resourcer::Instance)
//         .StaticField("limit", &Resourcer::limit)
//         .Constant("MAX", 128);
//
//     luabind::Class<Button, luabind::Bases<Widget>>(state, "UIButton");  // after Widget
//     luabind::Class<Util>(state).Static("GetPosition", &GetPosition);     // add members later
//     luabind::Enum<AssetType>(state, "Core.Config.AssetType").Value("Lua", AssetType::Lua);
//
// The path's namespace tables are created as needed. Scripts call Resourcer.New(...) or
// Resourcer(...), obj:Load(...), Resourcer.GetLua(...), read obj.count, set obj.name.
// Members of a base are reachable through the derived class; a derived member of the same
// name hides the base's. Adding a member of an existing name adds an overload.
// Registration mistakes throw luabind::Error.

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "luabind/State.h"
#include "luabind/detail/Invoke.h"
#include "luabind/detail/Registry.h"

namespace luabind {

template <class... B>
struct Bases {};

template <class T, class B = Bases<>>
class Class;

template <class T, class... B>
class Class<T, Bases<B...>> {
    static_assert(std::is_class_v<T>, "only classes can be registered");
    static_assert((std::is_base_of_v<B, T> && ...), "Bases<...> must be base classes of T");

public:
    // Registers T under path, or reopens it when it is already registered there.
    Class(State& state, std::string_view path) : data_(state.Data()) {
        std::vector<detail::BaseLink> bases;
        (bases.push_back({RequireBase<B>(), &UpcastTo<B>}), ...);
        cls_ = detail::RegisterClass(data_, detail::TypeKey<T>(), typeid(T), path, bases);
    }
    // Reopens a registered class to add members.
    explicit Class(State& state) : data_(state.Data()), cls_(detail::FindClass<T>(data_)) {
        if (!cls_)
            throw Error(std::string("class not registered: ") + typeid(T).name());
    }

    // A constructor from arguments A... (the object is owned by the script, shared).
    template <class... A>
    Class& Constructor() {
        static_assert(std::is_constructible_v<T, A...>, "T has no such constructor");
        detail::AddConstructor(data_, cls_, detail::MakeOverload([](A... args) {
                                   return std::make_shared<T>(std::forward<A>(args)...);
                               }));
        return *this;
    }
    // A constructor made by a factory (returning T, std::shared_ptr<T>, a handle, ...).
    template <class F>
    Class& Constructor(F factory) {
        detail::AddConstructor(data_, cls_, detail::MakeOverload(std::move(factory)));
        return *this;
    }

    template <class F>
    Class& Method(std::string_view name, F method) {
        detail::AddFunction(data_, cls_, name, detail::MakeMethod<T>(std::move(method)));
        return *this;
    }
    template <class F>
    Class& Static(std::string_view name, F function) {
        static_assert(!std::is_member_function_pointer_v<F>, "use Method for member functions");
        detail::AddFunction(data_, cls_, name, detail::MakeOverload(std::move(function)));
        return *this;
    }

    // Getter: a const member function or a callable taking the object.
    template <class G>
    Class& Property(std::string_view name, G getter) {
        return AddAccessor<false>(name, std::move(getter), nullptr);
    }
    // Setter: a member function or a callable taking the object and the value.
    template <class G, class S>
    Class& Property(std::string_view name, G getter, S setter) {
        return AddAccessor<false>(name, std::move(getter), std::move(setter));
    }
    // A setter alone (reads give nil).
    template <class S>
    Class& WriteOnlyProperty(std::string_view name, S setter) {
        return AddAccessor<false>(name, nullptr, std::move(setter));
    }
    template <class M, class C>
    Class& Field(std::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or a base");
        M T::*own = member;
        detail::AddProperty(
            data_, cls_, name, false,
            std::make_unique<detail::FieldAccessor<T, M>>(own, !std::is_const_v<M>));
        return *this;
    }
    template <class M, class C>
    Class& ReadOnlyField(std::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or a base");
        M T::*own = member;
        detail::AddProperty(data_, cls_, name, false,
                            std::make_unique<detail::FieldAccessor<T, M>>(own, false));
        return *this;
    }

    template <class G>
    Class& StaticProperty(std::string_view name, G getter) {
        return AddAccessor<true>(name, std::move(getter), nullptr);
    }
    template <class G, class S>
    Class& StaticProperty(std::string_view name, G getter, S setter) {
        return AddAccessor<true>(name, std::move(getter), std::move(setter));
    }
    template <class V>
    Class& StaticField(std::string_view name, V* variable) {
        detail::AddProperty(
            data_, cls_, name, true,
            std::make_unique<detail::VariableAccessor<V>>(variable, !std::is_const_v<V>));
        return *this;
    }
    template <class V>
    Class& ReadOnlyStaticField(std::string_view name, V* variable) {
        detail::AddProperty(data_, cls_, name, true,
                            std::make_unique<detail::VariableAccessor<V>>(variable, false));
        return *this;
    }

    // A value fixed at registration (number, text, boolean, value type, ...).
    template <class V>
    Class& Constant(std::string_view name, const V& value) {
        detail::Entry entry(data_);
        PushValue(data_->L, value);
        detail::AddConstant(data_, cls_, name);
        return *this;
    }

    // An operator: "__add", "__sub", "__mul", "__div", "__unm", "__eq", "__lt", "__le",
    // "__concat", "__len", "__call" or "__tostring". Operands are parameters like any other.
    template <class F>
    Class& Meta(std::string_view event, F function) {
        detail::AddMetamethod(data_, cls_, event, detail::MakeOverload(std::move(function)));
        return *this;
    }

private:
    template <class Base>
    detail::ClassInfo* RequireBase() {
        detail::ClassInfo* base = detail::FindClass<Base>(data_);
        if (!base)
            throw Error(std::string("register the base class first: ") + typeid(Base).name());
        return base;
    }
    template <class Base>
    static void* UpcastTo(void* p) {
        return static_cast<Base*>(static_cast<T*>(p));
    }

    template <bool IsStatic, class G, class S>
    Class& AddAccessor(std::string_view name, G getter, S setter) {
        detail::AddProperty(data_, cls_, name, IsStatic,
                            std::make_unique<detail::CallableAccessor<T, IsStatic, G, S>>(
                                std::move(getter), std::move(setter)));
        return *this;
    }

    detail::StateData* data_;
    detail::ClassInfo* cls_ = nullptr;
};

// An enum as a table of integer values under its namespace path.
// Whether T is registered in the state (so a family can register a class others may have).
template <class T>
bool IsRegistered(State& state) {
    return detail::FindClass<T>(state.Data()) != nullptr;
}

template <class E>
class Enum {
    static_assert(std::is_enum_v<E>, "Enum<E> needs an enum type");

public:
    Enum(State& state, std::string_view path) : data_(state.Data()), path_(path) {
        detail::Entry entry(data_);
        detail::PushNamespace(data_, path_);
    }
    Enum& Value(std::string_view name, E value) {
        detail::SetNamespaceNumber(
            data_, path_, name, static_cast<double>(static_cast<std::underlying_type_t<E>>(value)));
        return *this;
    }

private:
    detail::StateData* data_;
    std::string path_;
};

}  // namespace luabind
