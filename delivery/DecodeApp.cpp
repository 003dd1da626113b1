/*
 * Holds what the extraction jobs share: the choice of platform variant, the file list, the
 * callbacks and the end flag. Start stores these and calls OnStart, then each Update polls
 * OnUpdate until OnComplete or OnError ends the job.
 */
#include "delivery/DecodeApp.h"

#include "delivery/DecodeAppAndroid.h"
#include "delivery/DecodeAppCommon.h"
#include "engine/Application.h"

std::unique_ptr<DecodeApp> DecodeApp::CreateDecodeApp() {
    if (engine::Application::isMobilePlatform() &&
        engine::Application::platform() == engine::RuntimePlatform::Android)
        return std::make_unique<DecodeAppAndroid>();
    return std::make_unique<DecodeAppCommon>();
}

void DecodeApp::Start(const std::vector<std::string>& files, Core::VersionMgr::ProcessFunc progress,
                      Core::VersionMgr::CompleteFunc onComplete,
                      Core::VersionMgr::ErrorFunc onError) {
    _streamingFiles = files;
    _onProcess = std::move(progress);
    _onComplete = std::move(onComplete);
    _onError = std::move(onError);
    // Cleared before OnStart, because a variant may already fail there and its OnError must leave
    // the flag set.
    _isEnd = false;
    OnStart();
}

void DecodeApp::Update() {
    if (!_isEnd)
        OnUpdate();
}

void DecodeApp::OnProcess(std::int32_t done, std::int32_t total) {
    if (_onProcess)
        _onProcess(done, total);
}

void DecodeApp::OnComplete() {
    // Set before the callback runs, so code called from it already sees the job as ended.
    _isEnd = true;
    if (_onComplete)
        _onComplete();
}

void DecodeApp::OnError(const std::string& text) {
    _isEnd = true;
    if (_onError)
        _onError(ErrorType::io, text);
}
