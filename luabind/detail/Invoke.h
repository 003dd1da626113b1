/*
 * Wraps a C++ callable so that Lua arguments can be matched against its parameter types, converted
 * and passed to it. Callable and Signature take the result and parameter types from the callable;
 * MakeOverload and MakeMethod feed them to FunctionOverload. There Score rates the arguments on
 * the stack without calling anything, and Invoke converts them through Arg or SelfArg, keeps them
 * in a tuple, calls the callable and pushes its result. The accessor classes do the same for one
 * value, going through a getter and setter pair, an object's field or a variable.
 */
#pragma once
// Turning host callables into overloads and accessors: deducing signatures, scoring and
// converting arguments, calling, pushing results.

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "luabind/Stack.h"
#include "luabind/detail/Registry.h"

namespace luabind::detail {

template <class... T>
struct TypeList {};

// The result and parameters of a callable; a member function's object comes first.
template <class F>
struct Callable;
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Result = R;
    using Params = TypeList<A...>;
};
// noexcept is part of the function type, so these forms need their own specialisations to match.
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};
template <class R, class... A>
struct Callable<R(A...)> : Callable<R (*)(A...)> {};
// For int (C::*)(float), Params is C&, float and Lambda is just float. Lambda serves function
// objects, whose own closure is not an argument from Lua.
template <class R, class C, class... A>
struct Callable<R (C::*)(A...)> {
    using Result = R;
    using Params = TypeList<C&, A...>;
    using Lambda = TypeList<A...>;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const> {
    using Result = R;
    using Params = TypeList<const C&, A...>;
    using Lambda = TypeList<A...>;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...) const> {};

template <class F>
inline constexpr bool kIsMemberFunction = std::is_member_function_pointer_v<std::decay_t<F>>;

// Parameters of a callable as it is invoked: for function objects, operator()'s own.
template <class F, bool = kIsMemberFunction<F> || std::is_pointer_v<std::decay_t<F>> ||
                          std::is_function_v<std::remove_reference_t<F>>>
struct Signature {
    using Result = typename Callable<std::decay_t<F>>::Result;
    using Params = typename Callable<std::decay_t<F>>::Params;
};
// Taking the address of operator() needs exactly one, non-template operator(), so generic lambdas
// do not fit here.
template <class F>
struct Signature<F, false> {
    using Result = typename Callable<decltype(&std::decay_t<F>::operator())>::Result;
    using Params = typename Callable<decltype(&std::decay_t<F>::operator())>::Lambda;
};

// How one declared parameter is read from Lua and handed to the callable.
template <class P>
struct Arg {
    using D = std::remove_cvref_t<P>;
    // References to host objects are kept as a pointer to the object itself, so the callable sees
    // the original and not a copy. Other parameters are stored by value as D.
    static constexpr bool kObjectRef = std::is_reference_v<P> && ObjectClass<D>;
    static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>> ||
                      kObjectRef,
                  "non-const reference parameters are only allowed for host objects");
    using Storage = std::conditional_t<kObjectRef, D*, D>;

    static Storage Get(lua_State* L, int idx) {
        if constexpr (kObjectRef)
            return &GetReference<D>(L, idx);
        else
            return Stack<D>::Get(L, idx);
    }
    // A const reference binds to the stored value, which therefore has to outlive the call.
    // By-value parameters are moved out of the storage, so Pass may be used once per argument.
    static P Pass(Storage& s) {
        if constexpr (kObjectRef)
            return *s;
        else if constexpr (std::is_lvalue_reference_v<P>)
            return s;
        else
            return static_cast<P>(std::move(s));
    }
    static int Score(lua_State* L, int idx) { return Stack<D>::Score(L, idx); }
};

template <class T>
struct Arg<Varargs<T>> {
    using Storage = Varargs<T>;
    static Storage Get(lua_State* L, int idx) {
        // Takes everything from idx to the stack top, so the result is empty when idx is past the
        // top.
        Varargs<T> out;
        int top = lua_gettop(L);
        for (int i = idx; i <= top; ++i) {
            try {
                out.values.push_back(Stack<T>::Get(L, i));
            } catch (const Error& e) {
                // GetArgument knows just the first index of the run, so the failing one is named
                // here: with idx 2, a bad fourth argument gives "argument #4: " and the reason.
                throw Error("argument #" + std::to_string(i) + ": " + e.what());
            }
        }
        return out;
    }
    static Varargs<T> Pass(Storage& s) { return std::move(s); }
};

[[noreturn]] void ThrowBadArgument(const FunctionInfo& function, int index, const char* what);

// Converts argument index (1-based). For an instance method's object, a destroyed object
// raises "object destroyed" as such.
template <class P>
typename Arg<P>::Storage GetArgument(lua_State* L, int index, const FunctionInfo& function,
                                     bool isSelf) {
    try {
        return Arg<P>::Get(L, index);
    } catch (const DestroyedError&) {
        if (isSelf)
            throw;
        ThrowBadArgument(function, index, "object destroyed");
    } catch (const Error& e) {
        ThrowBadArgument(function, index, e.what());
    }
}

template <class Self, class P>
struct SelfArg {
    // An instance method's object: read as the registered class, handed over as the
    // parameter the callable declares (which may be a base, by reference or pointer).
    static Self* Get(lua_State* L, int idx) { return &GetReference<Self>(L, idx); }
    // Returning through P makes the compiler convert Self to the declared base, including the
    // pointer adjustment that a second base may need.
    static P Pass(Self* s) {
        if constexpr (std::is_pointer_v<std::remove_cvref_t<P>>)
            return s;
        else
            return *s;
    }
};

// Strips optional parameters from the end only: for required, optional, required, optional the
// answer is 3, as the second one still has a required one after it. The extra false keeps the
// array from being empty when there are no parameters.
template <class... P>
constexpr int RequiredCount() {
    constexpr bool optional[] = {IsOptional<std::remove_cvref_t<P>>::value..., false};
    int n = static_cast<int>(sizeof...(P));
    while (n > 0 && optional[n - 1])
        --n;
    return n;
}

template <class... P>
constexpr bool EndsWithVarargs() {
    if constexpr (sizeof...(P) == 0) {
        return false;
    } else {
        using Last = std::tuple_element_t<sizeof...(P) - 1, std::tuple<std::remove_cvref_t<P>...>>;
        return IsVarargs<Last>::value;
    }
}

// An overload from a callable F with result R and parameters P... When Self is not void,
// the first parameter is the object of an instance method, read as Self.
template <class Self, class F, class R, class... P>
class FunctionOverload final : public Overload {
public:
    // The counts include an instance method's object. One required and one optional parameter give
    // 1 and 2; one required followed by Varargs gives 1 and INT_MAX. Before Varargs, an optional
    // parameter counts as required.
    explicit FunctionOverload(F f) : f_(std::move(f)) {
        constexpr bool varargs = EndsWithVarargs<P...>();
        constexpr int fixed = static_cast<int>(sizeof...(P)) - (varargs ? 1 : 0);
        minArgs = varargs ? fixed : RequiredCount<P...>();
        maxArgs = varargs ? INT_MAX : fixed;
        hasSelf = !std::is_void_v<Self>;
    }

    // An answer of 0 means that the arguments do not fit. The count n is not checked against
    // minArgs or maxArgs here.
    int Score(lua_State* L, int n) const override {
        return ScoreAll(L, n, std::index_sequence_for<P...>{});
    }

    int Invoke(lua_State* L, const FunctionInfo& function) const override {
        return CallWith(L, function, std::index_sequence_for<P...>{});
    }

private:
    template <std::size_t I>
    using Param = std::tuple_element_t<I, std::tuple<P...>>;

    template <std::size_t I>
    static int ScoreOne(lua_State* L, int n) {
        using D = std::remove_cvref_t<Param<I>>;
        constexpr int index = static_cast<int>(I) + 1;
        if constexpr (IsVarargs<D>::value) {
            int total = 0;
            for (int i = index; i <= n; ++i) {
                int s = Stack<typename D::value_type>::Score(L, i);
                if (s == 0)
                    return 0;
                total += s;
            }
            // The added 1 keeps an empty run from scoring 0, which would reject the overload.
            return total + 1;
        } else if constexpr (I == 0 && !std::is_void_v<Self>) {
            return ObjectScore(L, index, WantClass<Self>(L), false);
        } else {
            if (index > n)
                return 1;  // a missing optional argument
            return Arg<Param<I>>::Score(L, index);
        }
    }

    template <std::size_t... I>
    static int ScoreAll(lua_State* L, int n, std::index_sequence<I...>) {
        (void)L;
        (void)n;
        // Starting at 1 lets an overload without parameters match. Scores 3 and 5 give 9; after a
        // first 0, ok stays false, the later arguments are not scored and the answer is 0.
        int total = 1;
        bool ok = true;
        ((ok = ok && Accumulate(ScoreOne<I>(L, n), total)), ...);
        return ok ? total : 0;
    }
    static bool Accumulate(int s, int& total) {
        if (s == 0)
            return false;
        total += s;
        return true;
    }

    // Yields a Self* for the object and the parameter's Storage otherwise. A destroyed object's
    // error is rethrown untouched, so it carries no argument index.
    template <std::size_t I>
    auto Convert(lua_State* L, const FunctionInfo& function) const {
        if constexpr (I == 0 && !std::is_void_v<Self>) {
            try {
                return SelfArg<Self, Param<0>>::Get(L, 1);
            } catch (const DestroyedError&) {
                throw;
            } catch (const Error& e) {
                ThrowBadArgument(function, 1, e.what());
            }
        } else {
            return GetArgument<Param<I>>(L, static_cast<int>(I) + 1, function, false);
        }
    }

    template <std::size_t I, class S>
    static decltype(auto) Hand(S& stored) {
        if constexpr (I == 0 && !std::is_void_v<Self>)
            return SelfArg<Self, Param<0>>::Pass(stored);
        else
            return Arg<Param<I>>::Pass(stored);
    }

    // Conversion finishes for all arguments before the call, so a bad one throws before the
    // callable has run. The tuple lives until the result is pushed, which keeps const reference
    // parameters, and a result referring to them, valid.
    template <std::size_t... I>
    int CallWith(lua_State* L, const FunctionInfo& function, std::index_sequence<I...>) const {
        // Braced initialisation converts the arguments left to right.
        std::tuple<decltype(Convert<I>(L, function))...> args{Convert<I>(L, function)...};
        (void)args;
        if constexpr (std::is_void_v<R>) {
            std::invoke(f_, Hand<I>(std::get<I>(args))...);
            return 0;
        } else {
            return PushResult<R>(L, std::invoke(f_, Hand<I>(std::get<I>(args))...));
        }
    }

    F f_;
};

template <class Self, class F, class R, class... P>
std::unique_ptr<Overload> MakeOverloadFrom(F f, TypeList<P...>) {
    return std::make_unique<FunctionOverload<Self, F, R, P...>>(std::move(f));
}

// An overload of a static function or constructor (no object).
template <class F>
std::unique_ptr<Overload> MakeOverload(F f) {
    using S = Signature<F>;
    return MakeOverloadFrom<void, std::decay_t<F>, typename S::Result>(std::move(f),
                                                                       typename S::Params{});
}

// void stands for an empty list, which MakeMethod turns into a compile error.
template <class... P>
struct FirstParam {
    using type = void;
};
template <class P0, class... P>
struct FirstParam<TypeList<P0, P...>> {
    using type = P0;
};

// An overload of an instance method of Self: a member function, or a callable whose first
// parameter is the object (Self or a base, by reference or pointer).
template <class Self, class F>
std::unique_ptr<Overload> MakeMethod(F f) {
    using S = Signature<F>;
    using First = typename FirstParam<typename S::Params>::type;
    static_assert(!std::is_void_v<First>, "an instance method needs the object as parameter");
    using FirstObject = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<First>>>;
    // Reference, pointer and const are stripped first, so C&, const C& and const C* all compare as
    // C. A class counts as its own base here.
    static_assert(std::is_base_of_v<FirstObject, Self>,
                  "an instance method's first parameter must be the class (or a base)");
    return MakeOverloadFrom<Self, std::decay_t<F>, typename S::Result>(std::move(f),
                                                                       typename S::Params{});
}

// ---- properties ----------------------------------------------------------------------

template <class V>
std::remove_cvref_t<V> GetPropertyValue(lua_State* L, int idx) {
    // Strips the reference, so a setter taking const std::string& gets a converted temporary that
    // lives until the setter returns.
    return Stack<std::remove_cvref_t<V>>::Get(L, idx);
}

// Getter and setter callables (either may be absent: std::nullptr_t). Instance ones take
// the object first; static ones take nothing (getter) or the value (setter).
template <class T, bool IsStatic, class G, class S>
class CallableAccessor final : public Accessor {
public:
    CallableAccessor(G getter, S setter) : getter_(std::move(getter)), setter_(std::move(setter)) {}
    bool CanGet() const override { return !std::is_same_v<G, std::nullptr_t>; }
    bool CanSet() const override { return !std::is_same_v<S, std::nullptr_t>; }

    int Get(lua_State* L, void* self) const override {
        if constexpr (std::is_same_v<G, std::nullptr_t>) {
            lua_pushnil(L);
            return 1;
        } else if constexpr (IsStatic) {
            return PushResult<decltype(std::invoke(getter_))>(L, std::invoke(getter_));
        } else {
            // self must already point to the T part of the object, because a cast from void*
            // adjusts nothing.
            T& object = *static_cast<T*>(self);
            return PushResult<decltype(std::invoke(getter_, object))>(L,
                                                                      std::invoke(getter_, object));
        }
    }

    void Set(lua_State* L, void* self, int valueIndex) const override {
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using Params = typename Signature<S>::Params;
            if constexpr (IsStatic) {
                using V = typename FirstParam<Params>::type;
                std::invoke(setter_, GetPropertyValue<V>(L, valueIndex));
            } else {
                using V = typename FirstParam<typename DropFirst<Params>::type>::type;
                // A setter void(T&, int) and a member function void (T::*)(int) both have Params
                // T&, int, so dropping the first leaves int as the value's type.
                T& object = *static_cast<T*>(self);
                std::invoke(setter_, object, GetPropertyValue<V>(L, valueIndex));
            }
        }
    }

private:
    template <class List>
    struct DropFirst {
        using type = TypeList<>;
    };
    template <class P0, class... P>
    struct DropFirst<TypeList<P0, P...>> {
        using type = TypeList<P...>;
    };

    G getter_;
    S setter_;
};

template <class T, class M>
class FieldAccessor final : public Accessor {
public:
    FieldAccessor(M T::*member, bool writable) : member_(member), writable_(writable) {}
    bool CanGet() const override { return true; }
    bool CanSet() const override { return writable_; }
    int Get(lua_State* L, void* self) const override {
        return PushValue(L, static_cast<const T*>(self)->*member_);
    }
    void Set(lua_State* L, void* self, int valueIndex) const override {
        // A const field cannot be assigned, so Set compiles to nothing for it, whatever writable_
        // says.
        if constexpr (!std::is_const_v<M>) {
            static_cast<T*>(self)->*member_ = GetPropertyValue<M>(L, valueIndex);
        }
    }

private:
    M T::*member_;
    bool writable_;
};

// Reads and writes one variable through a pointer it does not own, so the variable must outlive
// the accessor. There is no object, hence the unnamed self.
template <class V>
class VariableAccessor final : public Accessor {
public:
    VariableAccessor(V* variable, bool writable) : variable_(variable), writable_(writable) {}
    bool CanGet() const override { return true; }
    bool CanSet() const override { return writable_; }
    int Get(lua_State* L, void*) const override { return PushValue(L, *variable_); }
    void Set(lua_State* L, void*, int valueIndex) const override {
        if constexpr (!std::is_const_v<V>)
            *variable_ = GetPropertyValue<V>(L, valueIndex);
    }

private:
    V* variable_;
    bool writable_;
};

}  // namespace luabind::detail
