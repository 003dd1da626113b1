#pragma once
// The first-start extraction job: copies the bundles shipped inside the application into the
// local cache once per installation, where packaged content is not read in place. One
// variant per platform: DecodeAppAndroid lets the host activity copy, DecodeAppCommon copies
// through URL requests, DecodeAppObbAndroid unpacks a store expansion archive. Main thread.

#include "delivery/VersionMgr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DecodeApp : public Core::VersionMgr::AppDecoder {
public:
    using ErrorType = Core::VersionMgr::ErrorType;

    // A DecodeAppAndroid on Android, a DecodeAppCommon elsewhere.
    static std::unique_ptr<DecodeApp> CreateDecodeApp();

    void Start(const std::vector<std::string>& files, Core::VersionMgr::ProcessFunc progress,
               Core::VersionMgr::CompleteFunc onComplete,
               Core::VersionMgr::ErrorFunc onError) override;
    // OnUpdate while the job has not ended.
    void Update() override;

    void OnProcess(std::int32_t done, std::int32_t total);
    void OnComplete();
    // Ends the job with an io error.
    void OnError(const std::string& text);
    bool isEnd() const { return _isEnd; }

protected:
    virtual void OnStart() = 0;
    virtual void OnUpdate() = 0;

    std::vector<std::string> _streamingFiles;
    Core::VersionMgr::ProcessFunc _onProcess;
    Core::VersionMgr::CompleteFunc _onComplete;
    Core::VersionMgr::ErrorFunc _onError;
    bool _isEnd = false;
};
