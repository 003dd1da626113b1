#pragma once
// The older stack's download queue: URLs wait first in, first out, and one worker thread
// fetches them one at a time with libcurl into the file each caller names, keeping a progress
// record per URL. Each URL's callback receives true for a complete transfer (status below 400)
// and runs on the worker thread outside the lock; a failed transfer leaves no file behind.
// A URL already queued or running is refused ("Error: Please wait download complete !").
//
//   DownloadManager::instance().Init();
//   DownloadManager::instance().Download(url, destination, [](bool ok) { ... });
//
// Dispose stops the worker: a running transfer is aborted and the join waits for it, which
// libcurl's progress check bounds to about a second.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

class DownloadManager {
public:
    struct DownloadData {
        std::int64_t bytesReceived = 0;
        std::int64_t totalBytesToReceive = 0;
        std::int32_t progressPercentage = 0;
    };
    using Callback = std::function<void(bool)>;

    // Bodies beyond this are cut off as failures (the engine's bundle file cap).
    static constexpr std::int64_t kMaxBodyBytes = std::int64_t(1) << 30;
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kStallSeconds = 30;

    static DownloadManager& instance();
    // A second manager logs "Please use instance to get DownloadManager" and still works.
    DownloadManager();
    ~DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    // Starts the worker (again after Dispose).
    void Init();
    void Download(const std::string& url, const std::string& destination, Callback callback);
    std::optional<DownloadData> GetDownloadData(const std::string& url) const;
    void Dispose();

    bool running() const;
    std::size_t queuedCount() const;

private:
    struct Job {
        std::string url;
        std::string destination;
    };
    void _OnUpdate(std::stop_token stop);
    bool _OnDownloadFile(const Job& job, std::stop_token stop);
    void _ProgressChanged(std::int64_t received, std::int64_t total);
    void _DownloadFileCompleted(bool ok);

    std::jthread _thread;
    mutable std::mutex _locker;
    std::condition_variable_any _wake;
    std::deque<Job> _queue;
    bool _isAlive = false;
    std::string _currDownloadFile;
    std::map<std::string, Callback> _callbacks;
    std::map<std::string, DownloadData> _downloadDatas;
};
