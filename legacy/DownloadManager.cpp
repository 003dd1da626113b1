/*
 * Moves each download from the queue through one worker thread to its callback. Download only
 * records the job, so it may be called before Init, and jobs still queued at Dispose wait for the
 * next Init. The worker takes a job under the lock but transfers without it, so callers can queue
 * URLs and read progress meanwhile. libcurl calls back into Transfer on that same thread, which
 * feeds the progress records and notices a stop.
 */
#include "legacy/DownloadManager.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/Log.h"

namespace {

// Managers alive now. fetch_add returns the count before the addition, so a value above zero means
// another one already exists.
std::atomic<int> g_managers{0};

struct Transfer {
    std::FILE* file = nullptr;
    std::int64_t written = 0;
    bool tooLong = false;
    bool writeFailed = false;
    std::stop_token stop;
    std::function<void(std::int64_t, std::int64_t)> progress;

    // libcurl treats a return other than the byte count as a write error and ends the transfer.
    // The size is tested before writing, so the file never passes the limit of 1073741824 bytes:
    // with 1073741000 written, a chunk of 824 still fits and one of 825 is refused.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (t.written + static_cast<std::int64_t>(bytes) > DownloadManager::kMaxBodyBytes) {
            t.tooLong = true;
            return 0;
        }
        if (std::fwrite(data, 1, bytes, t.file) != bytes) {
            t.writeFailed = true;
            return 0;
        }
        t.written += static_cast<std::int64_t>(bytes);
        return bytes;
    }
    // libcurl also calls this while no data arrives, so a stalled transfer can still be stopped.
    // It passes the total first, while the progress function takes the received count first.
    static int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto& t = *static_cast<Transfer*>(user);
        if (t.stop.stop_requested())
            return 1;  // aborts the transfer
        t.progress(static_cast<std::int64_t>(now), static_cast<std::int64_t>(total));
        return 0;
    }
};

}  // namespace

DownloadManager& DownloadManager::instance() {
    static DownloadManager manager;
    return manager;
}

DownloadManager::DownloadManager() {
    if (g_managers.fetch_add(1) > 0)
        engine::Log::Error("Please use instance to get DownloadManager");
}

DownloadManager::~DownloadManager() {
    Dispose();
    g_managers.fetch_sub(1);
}

void DownloadManager::Init() {
    std::lock_guard lock(_locker);
    if (_thread.joinable() && _isAlive)
        return;
    _isAlive = true;
    if (_thread.joinable())
        return;
    _thread = std::jthread([this](std::stop_token stop) { _OnUpdate(stop); });
}

// Must not be called from a download callback, which runs on the worker, because a thread cannot
// join itself. The lock is released before the join since the worker needs it to finish. An
// aborted transfer still gets its callback, with false, before the join returns.
void DownloadManager::Dispose() {
    {
        std::lock_guard lock(_locker);
        _isAlive = false;
    }
    if (_thread.joinable()) {
        _thread.request_stop();
        _wake.notify_all();
        _thread.join();
        _thread = std::jthread();
    }
}

bool DownloadManager::running() const {
    std::lock_guard lock(_locker);
    return _isAlive;
}

std::size_t DownloadManager::queuedCount() const {
    std::lock_guard lock(_locker);
    return _queue.size();
}

void DownloadManager::Download(const std::string& url, const std::string& destination,
                               Callback callback) {
    {
        std::lock_guard lock(_locker);
        // The callback map doubles as the set of pending URLs, so even an empty callback gets an
        // entry. A refused call never has its callback run.
        if (_callbacks.count(url)) {
            engine::Log::Error("Error: Please wait download complete !");
            return;
        }
        _callbacks[url] = std::move(callback);
        _downloadDatas[url] = DownloadData{};
        _queue.push_back({url, destination});
    }
    _wake.notify_all();
}

std::optional<DownloadManager::DownloadData> DownloadManager::GetDownloadData(
    const std::string& url) const {
    std::lock_guard lock(_locker);
    auto it = _downloadDatas.find(url);
    if (it == _downloadDatas.end())
        return std::nullopt;
    return it->second;
}

void DownloadManager::_OnUpdate(std::stop_token stop) {
    while (!stop.stop_requested()) {
        std::optional<Job> job;
        {
            std::unique_lock lock(_locker);
            // Woken by a new URL or a stop; the bound only guards against a missed wake.
            _wake.wait_for(lock, stop, std::chrono::milliseconds(100),
                           [this] { return !_isAlive || !_queue.empty(); });
            if (!_isAlive)
                break;
            if (!_queue.empty()) {
                job = std::move(_queue.front());
                _queue.pop_front();
                // Set under the same lock that takes the job, because progress and completion find
                // their records by this URL.
                _currDownloadFile = job->url;
            }
        }
        if (!job)
            continue;
        bool ok = false;
        try {
            ok = _OnDownloadFile(*job, stop);
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        }
        // Reached after a failure or an exception too; otherwise the URL would stay pending and be
        // refused from then on.
        _DownloadFileCompleted(ok);
    }
}

bool DownloadManager::_OnDownloadFile(const Job& job, std::stop_token stop) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path destination(job.destination);
    if (destination.has_parent_path())
        fs::create_directories(destination.parent_path(), ec);
    Transfer t;
    t.stop = stop;
    t.progress = [this](std::int64_t received, std::int64_t total) {
        _ProgressChanged(received, total);
    };
    t.file = std::fopen(job.destination.c_str(), "wb");
    if (!t.file) {
        engine::Log::Error("Download of " + job.url + ": cannot create " + job.destination);
        return false;
    }
    CURL* easy = curl_easy_init();
    long status = 0;
    CURLcode code = CURLE_FAILED_INIT;
    if (easy) {
        curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Without this a redirect answer would end with a status below 400 and its body would be
        // kept as the file.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        // Keeps libcurl from using signals for timeouts, which is not thread-safe on a worker
        // thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        // Gives up after 30 seconds below one byte per second. No limit is set on the total time,
        // so a slow transfer that keeps moving may finish.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        // Progress calls are off by default, and without them a stop request would not reach a
        // running transfer.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
        code = curl_easy_perform(easy);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
    }
    // Closing flushes buffered data, so a full disk may show only here. It also comes before the
    // removal, since Windows does not delete a file that is open this way.
    const bool closed = std::fclose(t.file) == 0;
    // libcurl reports CURLE_OK for an HTTP error page as well, so the status is tested separately.
    const bool ok = code == CURLE_OK && status < 400 && closed && !t.tooLong && !t.writeFailed;
    if (!ok) {
        fs::remove(destination, ec);
        std::string why =
            code != CURLE_OK ? curl_easy_strerror(code) : "HTTP " + std::to_string(status);
        if (t.tooLong)
            why = "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        engine::Log::Warning("Download of " + job.url + " failed: " + why);
    }
    return ok;
}

void DownloadManager::_ProgressChanged(std::int64_t received, std::int64_t total) {
    std::lock_guard lock(_locker);
    auto it = _downloadDatas.find(_currDownloadFile);
    if (it == _downloadDatas.end())
        return;
    it->second.bytesReceived = received;
    it->second.totalBytesToReceive = total;
    // Multiplying first keeps the integer division useful: 512 of 2048 bytes gives 51200 / 2048 =
    // 25. An unknown total arrives as zero and yields 0.
    it->second.progressPercentage =
        total > 0 ? static_cast<std::int32_t>(received * 100 / total) : 0;
}

void DownloadManager::_DownloadFileCompleted(bool ok) {
    Callback callback;
    {
        std::lock_guard lock(_locker);
        auto it = _callbacks.find(_currDownloadFile);
        if (it != _callbacks.end()) {
            // Moved out and erased before the call, so the callback may request the same URL
            // again.
            callback = std::move(it->second);
            _callbacks.erase(it);
        }
        _currDownloadFile.clear();
    }
    // Outside the lock: the callback may queue the next download.
    if (callback)
        callback(ok);
}
