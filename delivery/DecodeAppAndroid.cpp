/*
 * Has the host activity do the copying and turns its polled answers into the job's progress,
 * completion or error. Every call goes through CallActivity, which ends the job itself on failure,
 * so a failed StartCopy also stops the polling.
 */
#include "delivery/DecodeAppAndroid.h"

#include "assets/AssetConst.h"
#include "host/core/Logger.h"

std::optional<engine::NativeObject> DecodeAppAndroid::JavaObject() {
    // Set even when no activity is found, so the lookup and its log line happen once and later
    // calls get the same empty answer.
    if (!_fetched) {
        _fetched = true;
        _javaObject = engine::INativeSide::Current().CurrentActivity();
        if (!_javaObject)
            Logger::LogError("get static object fail ***");
        else
            Logger::Log("DecodeAppAndroid,activity {0}#{1}", _javaObject->className,
                        static_cast<std::int64_t>(_javaObject->id));
    }
    return _javaObject;
}

// An empty result means OnError has already run, so callers just return.
std::optional<engine::NativeValue> DecodeAppAndroid::CallActivity(
    const std::string& method, const std::vector<engine::NativeArg>& args) {
    auto activity = JavaObject();
    if (!activity) {
        OnError("DecodeAppAndroid: no host activity");
        return std::nullopt;
    }
    try {
        return engine::INativeSide::Current().Call(*activity, method, args);
    } catch (const engine::NativeCallError& e) {
        OnError(std::string("DecodeAppAndroid: ") + method + " failed: " + e.what());
        return std::nullopt;
    }
}

void DecodeAppAndroid::OnStart() {
    CallActivity("StartCopy", {std::string("And"), AssetConst::localCacheURI()});
}

void DecodeAppAndroid::OnUpdate() {
    auto status = CallActivity("GetCopyStatus", {});
    if (!status)
        return;
    const auto* text = std::get_if<std::string>(&*status);
    if (text && *text == "ok") {
        OnComplete();
        return;
    }
    // A status that is not a string counts as still copying, like an empty one.
    if (!text || text->empty()) {
        auto count = CallActivity("GetCopyNum", {});
        if (!count)
            return;
        // A count of another type is reported as 0.
        const auto* copied = std::get_if<std::int32_t>(&*count);
        OnProcess(copied ? *copied : 0, static_cast<std::int32_t>(_streamingFiles.size()));
        return;
    }
    OnError(*text);
}
