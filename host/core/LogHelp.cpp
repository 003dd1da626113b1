/*
 * Gathers the device fields and the signature once, in Awake, and then sends each report through
 * the same two steps: _BaseForm fills the common fields and _Post starts the request. The started
 * requests sit in inFlight_, which _Post and Update clear of ended entries and which quitting,
 * OnDestroy and the destructor cancel as a whole. A report sent before Awake has run carries an
 * empty signature unless a script has set logSign, so waking has to come first.
 */
#include "host/core/LogHelp.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/ComponentRegistry.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "host/core/BaseLog.h"
#include "host/core/DeviceInfo.h"
#include "host/core/GameConfig.h"
#include "host/core/Logger.h"
#include "host/core/Md5.h"

namespace {

ENGINE_COMPONENT(LogHelp, "LogHelp");

engine::Handle<LogHelp> g_instance;

std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& key : keys) {
        if (!out.empty())
            out += ", ";
        out += key;
    }
    return out;
}

}  // namespace

LogHelp* LogHelp::instance() {
    return g_instance.get();
}

LogHelp::~LogHelp() {
    _CancelAll();
}

// Only the first component to wake becomes the instance. A later one asks for its own destruction
// and returns before it picks a source or reads the device, so isInstance_ stays false for it.
void LogHelp::Awake() {
    GameConfig* config = GameConfig::instance();
    const PlatformData* edition = config ? config->platformData() : nullptr;
    if (edition)
        channel_id = edition->channelId;
    else
        Logger::LogError(
            "LogHelp woke without an edition record; the settings component must "
            "wake first");

    if (g_instance && g_instance.get() != this) {
        Destroy(this);
        return;
    }
    g_instance = this;
    isInstance_ = true;

    // The editor counts as desktop whatever platform it is set to, because isEditor is tested
    // first; only a mobile player reaches IDeviceInfoSource::Make.
    const bool desktop =
        engine::Application::isEditor() || !engine::Application::isMobilePlatform();
    if (desktop) {
        logIns = std::make_unique<Core::BaseLog>();
        os_name = "windows";
    } else {
        logIns = Core::IDeviceInfoSource::Make(engine::Application::platform());
    }
    channel_id = logIns->GetChannelId();
    content = logIns->GetDeviceInfo();
    // Needs content to be filled already, since both the device fields and the signature are
    // derived from it.
    _ReadDeviceInfo();
    engine::Log::Info(Core::DeviceInfo::ForLog(content));
}

void LogHelp::_ReadDeviceInfo() {
    const std::string& secret = GameConfig::clientSecret();
    if (secret.empty())
        Logger::LogWarning("LogHelp: the report secret is not set; reports are signed without it");
    // Without a description the device fields keep the values they had, so on desktop os_name
    // stays "windows".
    if (content.empty()) {
        logSign = Core::Md5::HexLower(secret);
        return;
    }
    std::optional<Core::DeviceInfo> info = Core::DeviceInfo::Parse(content);
    if (!info) {
        Logger::LogError(
            "LogHelp: the device information is not a JSON object; the device "
            "fields stay empty");
    } else {
        udid = info->udid;
        device_model = info->device_model;
        os_ver = info->os_ver;
        mac_addr = info->mac_addr;
        os_name = info->os_name;
        group_id = info->group_id;
        // Missing values do not stop the report: the keys are joined into one warning, such as
        // "udid, os_ver", and signing goes on with what was read.
        if (!info->unreadKeys.empty())
            Logger::LogWarning("LogHelp: the device information lacks usable values for: {0}",
                               JoinKeys(info->unreadKeys));
    }
    // Must follow the copying of udid above, because the device id is the first part of the signed
    // text. After a failed parse udid is whatever it was before, and the signature is still made.
    logSign = Core::Md5::HexLower(udid + secret);
}

// Creates a BaseLog on demand, so callers get a usable source even before Awake has picked one;
// Awake then replaces it.
Core::IDeviceInfoSource& LogHelp::_Source() {
    if (!logIns)
        logIns = std::make_unique<Core::BaseLog>();
    return *logIns;
}

// ---------------------------------------------------------------------------------------------
// Reports

engine::UrlForm LogHelp::_BaseForm() {
    // The fields are read at send time, but logSign is the one computed at wake: changing udid
    // later does not sign again.
    GameConfig* config = GameConfig::instance();
    engine::UrlForm form;
    form.AddField("sign", logSign);
    form.AddField("device_model", device_model);
    form.AddField("os_name", os_name);
    form.AddField("os_ver", os_ver);
    form.AddField("mac_addr", mac_addr);
    form.AddField("udid", udid);
    form.AddField("app_ver", app_ver);
    form.AddField("network", _Source().GetNetWorkState());
    form.AddField("platform_tag", config ? config->strPlatformId() : std::string());
    form.AddField("group_id", group_id);
    form.AddField("channel_id", channel_id);
    return form;
}

void LogHelp::_Post(std::string_view path, const engine::UrlForm& form) {
    // Ended requests are let go before the limit is checked, so that only running ones count. With
    // 32 held and 3 of them ended, 29 remain and the new report is sent.
    _ReleaseEnded();
    if (inFlight_.size() >= kMaxReportsInFlight) {
        Logger::LogWarning("LogHelp: {0} reports are still in flight; the report to {1} is dropped",
                           inFlight_.size(), path);
        return;
    }
    GameConfig* config = GameConfig::instance();
    const std::string host = config ? config->host() : std::string();
    // The list keeps the request alive after this call returns, and lets it be disposed of later.
    inFlight_.push_back(engine::UrlRequest::Post(host + std::string(path), form));
}

void LogHelp::ActiveGameHttpRequest() {
    _Post("log/activation", _BaseForm());
}

void LogHelp::UpdateVersionHttpRequest(std::int64_t reachUpdateTime, int updateStatus,
                                       int useTime) {
    engine::UrlForm form = _BaseForm();
    form.AddField("reach_update_time", std::to_string(reachUpdateTime));
    form.AddField("update_status", updateStatus);
    // The clock gives milliseconds and the field takes whole seconds: 1700000000999 becomes
    // 1700000000.
    form.AddField("update_time", std::to_string(engine::Clock::UtcMillis() / 1000));
    form.AddField("use_time", useTime);
    _Post("log/update", form);
}

void LogHelp::DecodeGameStartHttp() {
    engine::Log::Info("DecodeGameStartHttp");
    _Post("log/decodeStart", _BaseForm());
}

// The step becomes part of the path, so step 2 posts to "log/decode2".
void LogHelp::DecodeGameFinishHttp(int step) {
    _Post("log/decode" + std::to_string(step), _BaseForm());
}

void LogHelp::DecodeGameFinishHttpRequest() {
    _Post("log/decodeFinish", _BaseForm());
}

// ---------------------------------------------------------------------------------------------
// Script operations

void LogHelp::SetAppVer(const std::string& version) {
    app_ver = engine::Application::isEditor() ? std::string() : version;
}

void LogHelp::SetPlatformTag(const std::string& tag) {
    platform_tag = tag;
}

std::string LogHelp::GetNetworkState() {
    return _Source().GetNetWorkState();
}

void LogHelp::RestartApp(int delay) {
    _Source().ReStartApp(delay);
}

// ---------------------------------------------------------------------------------------------
// Requests in flight

std::size_t LogHelp::reportsInFlight() const {
    // Can be lower than inFlight_.size(), since requests that ended after the last release are
    // still in the list.
    return static_cast<std::size_t>(
        std::count_if(inFlight_.begin(), inFlight_.end(),
                      [](const auto& request) { return !request->isDone(); }));
}

void LogHelp::_ReleaseEnded() {
    std::erase_if(inFlight_, [](const std::shared_ptr<engine::UrlRequest>& request) {
        if (!request->isDone())
            return false;
        // Disposed of here explicitly, before erase_if drops the list's pointer to it.
        request->Dispose();
        return true;
    });
}

// Empties the list after disposing, so the later calls from OnDestroy and the destructor find
// nothing left to do.
void LogHelp::_CancelAll() {
    for (const auto& request : inFlight_)
        request->Dispose();
    inFlight_.clear();
}

void LogHelp::Update() {
    _ReleaseEnded();
}

void LogHelp::OnApplicationQuit() {
    _CancelAll();
}

void LogHelp::OnDestroy() {
    _CancelAll();
    // A duplicate that is being destroyed must not clear the handle of the live instance, hence
    // both tests.
    if (isInstance_ && g_instance.get() == this)
        g_instance.reset();
    isInstance_ = false;
}
