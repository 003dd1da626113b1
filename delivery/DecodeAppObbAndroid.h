#pragma once
// First-start extraction from the store's expansion archive of an Android application: the
// main archive is unpacked (a RAR extraction) into the local cache on the shared worker,
// whose progress the main thread polls. Nothing creates this job in the player; it ends with
// an io error when the device has no downloader or the unpacking fails.

#include "delivery/DecodeApp.h"

#include <atomic>
#include <memory>

class DecodeAppObbAndroid final : public DecodeApp {
public:
    static constexpr std::int32_t kReportEvery = 30;

    // What the worker publishes; shared with the queued job, so the job may outlive this one.
    struct Progress {
        std::atomic<std::int32_t> _fileSize{0};
        std::atomic<std::int32_t> _processSize{0};
        std::atomic<bool> _processChange{false};
        std::atomic<std::int32_t> count{kReportEvery};
        std::atomic<bool> _failed{false};
        // The worker's progress report: every thirtieth report, and the first, flags a change.
        void SetProgressPercent(std::int32_t done, std::int32_t total);
    };

    std::string _mainPath;
    bool _decodeObb = false;
    bool _isDownLoadObb = false;
    const Progress& progress() const { return *_progress; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    std::shared_ptr<Progress> _progress = std::make_shared<Progress>();
};
