// FakeNativeSide::LoadScript: the side's answers and reply rules from a JSON text.
//
//   {"strict": true,
//    "answers": [{"target": "UnityPlayerActivity", "method": "GetCpuInfo", "value": "arm"},
//                {"method": "isSupportFunc", "arg": "logout", "value": 1},
//                {"method": "GetSignalStrength", "value": 3, "type": "float"},
//                {"method": "getApplicationContext", "object": "Context"},
//                {"method": "broken", "fail": "why"},
//                {"method": "initCallBackObject"}],
//    "replies": [{"method": "Pay", "send": ["paySuccess::ORDER"], "afterFrames": 2,
//                 "thread": true}]}
//
// A value without "type" is a text, a whole number (int32) or a float; "object" answers a new
// object of that class; an entry with neither answers none.

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/FakeNativeSide.h"
#include "engine/Log.h"

namespace engine {

namespace {

using nlohmann::json;

// An empty optional means the entry is unusable, while a held NativeValue() is the valid answer
// "none"; LoadScript refuses only the first. A text "object" is taken before "value" is looked at,
// and it uses up one of the side's object ids.
std::optional<NativeValue> ValueOf(const json& entry, FakeNativeSide& side) {
    if (auto object = entry.find("object"); object != entry.end() && object->is_string())
        return NativeValue(side.NewObject(object->get<std::string>()));
    auto value = entry.find("value");
    if (value == entry.end() || value->is_null())
        return NativeValue();
    // With "float", a whole 3 is answered as 3.0f, while a text value fits no branch below and is
    // refused. A "type" that is not a text makes json throw, which LoadScript catches.
    bool asFloat = entry.value("type", std::string()) == "float";
    if (value->is_string() && !asFloat)
        return NativeValue(value->get<std::string>());
    if (value->is_number_integer() && !asFloat) {
        // The number is read as 64 bits first so that the range can be tested before narrowing:
        // 2147483648 is refused, not wrapped.
        auto n = value->get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() ||
            n > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return NativeValue(static_cast<std::int32_t>(n));
    }
    if (value->is_number())
        return NativeValue(value->get<float>());
    return std::nullopt;
}

// The two layers tell apart a bad argument (outer empty) from no argument at all (inner empty),
// which scripts the method for any first argument. Only texts and int32 whole numbers are usable.
std::optional<std::optional<NativeArg>> ArgOf(const json& entry) {
    auto arg = entry.find("arg");
    if (arg == entry.end())
        return std::optional<NativeArg>();
    if (arg->is_string())
        return std::optional<NativeArg>(arg->get<std::string>());
    if (arg->is_number_integer()) {
        auto n = arg->get<std::int64_t>();
        if (n >= std::numeric_limits<std::int32_t>::min() &&
            n <= std::numeric_limits<std::int32_t>::max())
            return std::optional<NativeArg>(static_cast<std::int32_t>(n));
    }
    return std::nullopt;
}

}  // namespace

bool FakeNativeSide::LoadScript(const std::string& text) {
    // With exceptions turned off, broken text gives a discarded value, which is not an object
    // either, so one check covers both cases.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        Log::Error("native script: not a JSON object");
        return false;
    }
    // Entries take effect as they are read, so after a false return the earlier ones, and
    // "strict", stay in force.
    try {
        if (auto strict = doc.find("strict"); strict != doc.end() && strict->is_boolean())
            SetStrict(strict->get<bool>());
        for (const auto& entry : doc.value("answers", json::array())) {
            std::string method = entry.value("method", std::string());
            auto arg = ArgOf(entry);
            if (method.empty() || !arg) {
                Log::Error("native script: an answer without a usable method or argument");
                return false;
            }
            std::string target = entry.value("target", std::string());
            // A text "fail" wins over "value" and "object" in the same entry; one of another type
            // is ignored and the entry is read as an answer.
            if (auto fail = entry.find("fail"); fail != entry.end() && fail->is_string()) {
                FailFor(target, method, fail->get<std::string>(), *arg);
                continue;
            }
            auto value = ValueOf(entry, *this);
            if (!value) {
                Log::Error("native script: the answer of " + method + " is not a value");
                return false;
            }
            AnswerFor(target, method, std::move(*value), *arg);
        }
        for (const auto& entry : doc.value("replies", json::array())) {
            Reply reply;
            std::string method = entry.value("method", std::string());
            auto send = entry.value("send", json::array());
            // A single text stands for a list of one, so "send": "a" and "send": ["a"] give the
            // same rule.
            if (send.is_string())
                send = json::array({send});
            for (const auto& m : send)
                reply.messages.push_back(m.get<std::string>());
            reply.afterFrames = entry.value("afterFrames", 1);
            reply.fromOtherThread = entry.value("thread", false);
            if (method.empty()) {
                Log::Error("native script: a reply without a method");
                return false;
            }
            // Rules are kept by method alone, so a second reply entry for the same method replaces
            // the first.
            ReplyTo(method, std::move(reply));
        }
    } catch (const json::exception& e) {
        Log::Error(std::string("native script: ") + e.what());
        return false;
    }
    return true;
}

}  // namespace engine
