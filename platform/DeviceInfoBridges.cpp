/*
 * Answers device reports from the host activity and, on QX editions, from the channel bridge.
 * Failed activity calls are logged and turned into plain results, so a report goes on without the
 * missing value. A start-up initialiser installs the provider that picks a source by platform.
 */
#include "platform/DeviceInfoBridges.h"

#include <memory>

#include "engine/Log.h"
#include "host/core/GameConfig.h"
#include "luabind/DebugLog.h"
#include "platform/SDKHelper.h"

namespace Core::Platform {

const engine::NativeObject* AndroidLog::Activity() {
    if (!activity_) {
        activity_ = engine::INativeSide::Current().CurrentActivity();
        if (activity_)
            luabind::DebugLog::Log("activity: " + activity_->className);
        else
            luabind::DebugLog::Log("get static object fail ***");
    }
    // The pointer refers to this object's own copy, so it must not outlive the AndroidLog.
    return activity_ ? &*activity_ : nullptr;
}

std::string AndroidLog::CallText(const std::string& method) {
    try {
        if (const auto* activity = Activity()) {
            auto v = engine::INativeSide::Current().Call(*activity, method, {});
            if (const auto* text = std::get_if<std::string>(&v))
                return *text;
        }
    } catch (const std::exception& e) {
        engine::Log::Warning("device information: " + method + " failed: " + e.what());
    }
    // A missing activity, a result that is not text and a thrown call all end here.
    return "";
}

std::string AndroidLog::GetNetWorkState() {
    return CallText("GetNetworkState");
}

std::string AndroidLog::GetDeviceInfo() {
    return CallText("GetDevicesInfo");
}

int AndroidLog::GetChannelId() {
    GameConfig* config = GameConfig::instance();
    // Without a configuration the kind counts as Orvik, which leads to BaseLog's answer.
    PlatformId kind = config ? config->platformId() : PlatformId::Orvik;
    if (kind == PlatformId::QX_and || kind == PlatformId::QX) {
        int id = 0;
        // The id stays 0 when there is no helper, no bridge or the bridge throws; 0 is then logged
        // and returned, without trying BaseLog.
        if (SDKHelper* helper = SDKHelper::instance(); helper && helper->sdkParent()) {
            try {
                id = helper->sdkParent()->GetSubChannelId();
            } catch (const std::exception& e) {
                engine::Log::Warning(std::string("channel id not available: ") + e.what());
            }
        }
        luabind::DebugLog::Log("channelId: " + std::to_string(id));
        return id;
    }
    return BaseLog::GetChannelId();
}

// Does nothing when no activity is found; the delay is passed on unchanged.
void AndroidLog::ReStartApp(int delay) {
    try {
        if (const auto* activity = Activity())
            engine::INativeSide::Current().Call(*activity, "doRestart", {delay});
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("restart failed: ") + e.what());
    }
}

void InstallDeviceInfoProvider() {
    Core::IDeviceInfoSource::SetProvider(
        [](engine::RuntimePlatform platform) -> std::unique_ptr<Core::IDeviceInfoSource> {
            if (platform == engine::RuntimePlatform::Android)
                return std::make_unique<AndroidLog>();
            if (platform == engine::RuntimePlatform::IPhonePlayer)
                return std::make_unique<IOSLog>();
            return nullptr;
        });
}

namespace {
// The comma expression runs the installation while namespace-scope objects are initialised and
// gives the constant its value.
const bool installed = (InstallDeviceInfoProvider(), true);
}

}  // namespace Core::Platform
