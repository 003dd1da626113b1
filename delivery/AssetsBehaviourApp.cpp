// The front end's answer to a newer application: the question, the app download table request
// and the hand-over of the download address to the platform bridge.

#include "assets/AssetConst.h"
#include "delivery/AppUrlTable.h"
#include "delivery/AssetsBehaviour.h"
#include "engine/Application.h"
#include "engine/UrlRequest.h"
#include "host/core/Logger.h"

namespace {

bool IsWebAddress(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

// With force, declining quits the application; without it, declining calls the machine's
// CheckUpdate so start-up goes on with the installed version. The dialog can outlive the front
// end, so its handlers hold a weak pointer and do nothing once the object is gone.
void AssetsBehaviour::AppUpdate(bool force) {
    auto weak = weak_from_this();
    Action onCancel;
    if (force)
        onCancel = [] { engine::Application::Quit(); };
    else
        onCancel = [weak] {
            if (auto self = weak.lock())
                self->machine().CheckUpdate();
        };
    Confirm(
        Text(LanguageId::Notice), Text(force ? LanguageId::NeedUpdate : LanguageId::AskUpdate),
        Text(LanguageId::SuggestDownload),
        [weak] {
            if (auto self = weak.lock())
                self->AppUpdateGetConfig();
        },
        std::move(onCancel), true);
}

void AssetsBehaviour::AppUpdateGetConfig() {
    // A retry can arrive while an earlier request is still held, so that one is disposed before
    // its pointer is overwritten.
    if (_www)
        _www->Dispose();
    _wwwUrl = VersionMgr::FormatUrl(
        {VersionMgr::versionFileURL, AssetConst::PLATFROM_DIR, AssetConst::APP_URL_CONFIG});
    _www = engine::UrlRequest::Get(_wwwUrl);
}

void AssetsBehaviour::ShowAppUrlRetry() {
    auto weak = weak_from_this();
    Alert(
        Text(LanguageId::Notice), Text(LanguageId::Reconnet),
        [weak] {
            if (auto self = weak.lock())
                self->AppUpdateGetConfig();
        },
        true);
}

// Meant to be polled: it returns at once until the request started by AppUpdateGetConfig is done.
// A failed download, a table without a matching address and an address of the wrong scheme each
// end in the retry dialog, whose button starts a new request.
void AssetsBehaviour::GetAppUrl() {
    if (!_www || !_www->isDone())
        return;
    // Taking the request out of _www makes later polls return early, so one answer is handled once
    // and shows one dialog.
    std::shared_ptr<engine::UrlRequest> request = std::move(_www);
    _www.reset();
    // Error and text are copied out before Dispose, because the request is not read after it.
    const std::string error = request->error();
    const std::string table = error.empty() ? request->text() : std::string();
    request->Dispose();
    if (!error.empty()) {
        Logger::LogError("GetAppUrl.error:{0}:{1}", _wwwUrl, error);
        ShowAppUrlRetry();
        return;
    }
    auto& machineLinks = VersionMgr::links();
    // Without a subChannelId slot the lookup uses sub-channel 0.
    const std::int32_t subChannelId = machineLinks.subChannelId ? machineLinks.subChannelId() : 0;
    std::optional<std::string> address = Core::AppUrlTable::Find(table, subChannelId);
    // Quitting without an address to open would leave the player with nothing to install.
    if (!address) {
        Logger::LogError("GetAppUrl: {0} has no download address for sub-channel {1}", _wwwUrl,
                         subChannelId);
        ShowAppUrlRetry();
        return;
    }
    if (!IsWebAddress(*address)) {
        Logger::LogError("GetAppUrl: the download address of sub-channel {0} is not http or https",
                         subChannelId);
        ShowAppUrlRetry();
        return;
    }
    if (auto& updateApp = links().updateApp)
        updateApp(*address);
    else
        Logger::LogError("GetAppUrl: no platform bridge to open the download address");
    engine::Application::Quit();
}
