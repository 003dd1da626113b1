#include "engine/NativeSide.h"

#include "engine/Application.h"

namespace engine {

namespace {
std::shared_ptr<INativeSide>& Installed() {
    static std::shared_ptr<INativeSide> side;
    return side;
}
}  // namespace

INativeSide& INativeSide::Current() {
    auto& side = Installed();
    if (!side)
        side = std::make_shared<FakeNativeSide>();
    return *side;
}

void INativeSide::Install(std::shared_ptr<INativeSide> side) {
    Installed() = std::move(side);
}

std::optional<NativeObject> FakeNativeSide::CurrentActivity() {
    if (Application::platform() != RuntimePlatform::Android)
        return std::nullopt;
    return NativeObject{"UnityPlayerActivity", 1};
}

NativeValue FakeNativeSide::Call(const NativeObject& target, const std::string& method,
                                 const std::vector<NativeArg>& args) {
    return Take(target.className, method, args);
}

NativeValue FakeNativeSide::CallStatic(const std::string& className, const std::string& method,
                                       const std::vector<NativeArg>& args) {
    return Take(className, method, args);
}

void FakeNativeSide::Answer(const std::string& method, NativeValue value) {
    scripts_[method] = Script{{std::move(value)}, 0, std::nullopt};
}

void FakeNativeSide::AnswerSequence(const std::string& method, std::vector<NativeValue> values) {
    scripts_[method] = Script{std::move(values), 0, std::nullopt};
}

void FakeNativeSide::Fail(const std::string& method, std::string text) {
    scripts_[method] = Script{{}, 0, std::move(text)};
}

NativeValue FakeNativeSide::Take(const std::string& target, const std::string& method,
                                 const std::vector<NativeArg>& args) {
    calls_.push_back({target, method, args});
    auto it = scripts_.find(method);
    if (it == scripts_.end())
        return {};
    Script& s = it->second;
    if (s.failure)
        throw NativeCallError(method + ": " + *s.failure);
    if (s.values.empty())
        return {};
    const NativeValue& v = s.values[std::min(s.next, s.values.size() - 1)];
    ++s.next;
    return v;
}

}  // namespace engine
