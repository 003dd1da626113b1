#pragma once
// The native side of the platform (the host activity and the SDKs behind it), reached by
// method name. The installed side answers calls on the current activity, on objects it
// returned, and on static methods of named classes; a failing call raises NativeCallError.
// FakeNativeSide records every call and answers as scripted per method (a value, a sequence,
// or a failure); it is the side installed by default. Main thread.

#include <algorithm>
#include <cstdint>
#include <map>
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

class FakeNativeSide final : public INativeSide {
public:
    struct Call_ {
        std::string target;  // the class name of the object, or of the static call
        std::string method;
        std::vector<NativeArg> args;
    };

    std::optional<NativeObject> CurrentActivity() override;
    NativeValue Call(const NativeObject& target, const std::string& method,
                     const std::vector<NativeArg>& args) override;
    NativeValue CallStatic(const std::string& className, const std::string& method,
                           const std::vector<NativeArg>& args) override;

    // Scripting: every later call of method answers value; a sequence answers one value per
    // call (the last repeats); a failure raises NativeCallError with the text.
    void Answer(const std::string& method, NativeValue value);
    void AnswerSequence(const std::string& method, std::vector<NativeValue> values);
    void Fail(const std::string& method, std::string text);

    const std::vector<Call_>& calls() const { return calls_; }

private:
    NativeValue Take(const std::string& target, const std::string& method,
                     const std::vector<NativeArg>& args);
    struct Script {
        std::vector<NativeValue> values;
        std::size_t next = 0;
        std::optional<std::string> failure;
    };
    std::map<std::string, Script> scripts_;
    std::vector<Call_> calls_;
};

}  // namespace engine
