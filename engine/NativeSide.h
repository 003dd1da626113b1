#pragma once
// The native side of the platform (the host activity and the SDKs behind it), reached by
// method name. The installed side answers calls on the current activity, on objects it
// returned, and on static methods of named classes; a failing call raises NativeCallError.
// FakeNativeSide (engine/FakeNativeSide.h) is the side installed by default. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct NativeObject {
    std::string className;
    std::uint64_t id = 0;
    bool operator==(const NativeObject&) const = default;
};
using NativeArg = std::variant<std::string, std::int32_t>;
using NativeValue = std::variant<std::monostate, std::int32_t, float, std::string, NativeObject>;

class NativeCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class INativeSide {
public:
    virtual ~INativeSide() = default;
    // The host activity; none when the platform has none (every kind but Android).
    virtual std::optional<NativeObject> CurrentActivity() = 0;
    virtual NativeValue Call(const NativeObject& target, const std::string& method,
                             const std::vector<NativeArg>& args) = 0;
    virtual NativeValue CallStatic(const std::string& className, const std::string& method,
                                   const std::vector<NativeArg>& args) = 0;

    // The installed side (none: a new FakeNativeSide).
    static INativeSide& Current();
    static void Install(std::shared_ptr<INativeSide> side);
};

}  // namespace engine
