#pragma once
// Multicast callbacks that scripts can build and the host can call.
//
//     luabind::RegisterDelegate<void()>(state, "Engine_OnActionDelegate");
//
// makes the script class Engine_OnActionDelegate: Engine_OnActionDelegate(fn) builds one,
// d1 + d2 (or d + fn) combines, d - fn removes the last equal registration, d(...) calls
// every target in order, d1 == d2 when they hold the same targets, d.Count counts them.
// Delegates the host hands out are never nil (an empty one has Count 0), so an event
// property reads and writes as Host.onEvent = Host.onEvent + fn; assigning nil empties it. A host
// parameter of Delegate<Sig> also accepts a plain script function.
//
// Delegates built from the same script function of the same state compare equal; host
// targets compare equal only to copies of themselves. Script targets whose state is gone
// do nothing when called.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "luabind/Class.h"
#include "luabind/Ref.h"
#include "luabind/Stack.h"

namespace luabind {

// Tag tells apart delegate types of one signature that scripts see under different names:
// using UpdaterDelegate = luabind::Delegate<void(), struct UpdaterTag>;
template <class Sig, class Tag = void>
class Delegate;

template <class R, class... A, class Tag>
class Delegate<R(A...), Tag> {
public:
    using Result = R;

    Delegate() = default;
    Delegate(Function f) {
        if (f)
            targets_.push_back(Target{std::move(f), nullptr});
    }
    template <class F>
    requires(std::is_invocable_r_v<R, F&, A...> && !std::is_same_v<std::decay_t<F>, Function> &&
             !std::is_same_v<std::decay_t<F>, Delegate>) Delegate(F f) {
        targets_.push_back(
            Target{Function(), std::make_shared<std::function<R(A...)>>(std::move(f))});
    }

    bool Empty() const { return targets_.empty(); }
    explicit operator bool() const { return !targets_.empty(); }
    std::size_t Count() const { return targets_.size(); }

    Delegate& operator+=(const Delegate& other) {
        targets_.insert(targets_.end(), other.targets_.begin(), other.targets_.end());
        return *this;
    }
    // Removes the last run of targets equal to other's.
    Delegate& operator-=(const Delegate& other) {
        const std::size_t n = other.targets_.size();
        if (n == 0 || n > targets_.size())
            return *this;
        for (std::size_t start = targets_.size() - n + 1; start-- > 0;) {
            if (std::equal(other.targets_.begin(), other.targets_.end(),
                           targets_.begin() + static_cast<std::ptrdiff_t>(start))) {
                targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(start),
                               targets_.begin() + static_cast<std::ptrdiff_t>(start + n));
                break;
            }
        }
        return *this;
    }
    friend Delegate operator+(Delegate a, const Delegate& b) { return a += b; }
    friend Delegate operator-(Delegate a, const Delegate& b) { return a -= b; }
    bool operator==(const Delegate& other) const { return targets_ == other.targets_; }

    // Calls every target in order, on a copy of the list, so a target may change the
    // delegate it was called from. Answers the last target's result.
    R operator()(A... args) const {
        std::vector<Target> targets = targets_;
        if constexpr (std::is_void_v<R>) {
            for (const auto& t : targets) {
                if (t.host)
                    (*t.host)(args...);
                else
                    t.script.Call(args...);
            }
        } else {
            R last{};
            for (const auto& t : targets) {
                if (t.host)
                    last = (*t.host)(args...);
                else
                    last = t.script.template Invoke<R>(args...).value_or(R{});
            }
            return last;
        }
    }

    // Drops script targets whose state is gone or that were disposed.
    void RemoveDead() {
        std::erase_if(targets_, [](const Target& t) { return !t.host && !t.script.Alive(); });
    }

private:
    struct Target {
        Function script;
        std::shared_ptr<std::function<R(A...)>> host;
        bool operator==(const Target& o) const {
            if (host || o.host)
                return host == o.host;
            return script == o.script;
        }
    };
    std::vector<Target> targets_;
};

template <class R, class... A, class Tag>
struct Stack<Delegate<R(A...), Tag>> {
    using D = Delegate<R(A...), Tag>;
    // An empty delegate is a delegate too, so scripts can write event = event + fn.
    static int Push(lua_State* L, const D& d) {
        detail::PushShared(L, std::make_shared<D>(d));
        return 1;
    }
    static D Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE)
            return D();
        if (t == LUA_TFUNCTION)
            return D(Function::FromStack(L, idx));
        D* d = detail::GetPointer<D>(L, idx);
        return d ? *d : D();
    }
    static int Score(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TFUNCTION)
            return detail::score::kExact;
        return detail::ObjectScore(L, idx, detail::WantClass<D>(L), true);
    }
};

namespace detail {
template <class Sig, class Tag>
struct DelegateRegistration;
template <class R, class... A, class Tag>
struct DelegateRegistration<R(A...), Tag> {
    using D = Delegate<R(A...), Tag>;
    static void Register(State& state, std::string_view path) {
        Class<D>(state, path)
            .Constructor([](Function f) { return std::make_shared<D>(std::move(f)); })
            .Property("Count", [](const D& d) { return static_cast<int>(d.Count()); })
            .Meta("__add", [](const D& a, const D& b) { return a + b; })
            .Meta("__sub", [](const D& a, const D& b) { return a - b; })
            .Meta("__eq", [](const D& a, const D& b) { return a == b; })
            .Meta("__call", [](const D& d, A... args) -> R { return d(std::move(args)...); });
    }
};
}  // namespace detail

// Registers the script class of Delegate<Sig, Tag> under path.
template <class Sig, class Tag = void>
void RegisterDelegate(State& state, std::string_view path) {
    detail::DelegateRegistration<Sig, Tag>::Register(state, path);
}

}  // namespace luabind
