#pragma once
// Downloads one URL into one file over HTTP or HTTPS (certificate validation always on,
// against the CA file the engine's URL requests use, engine::UrlRequest::caFile, or the
// system's; only http and https are followed, redirects included) and resumes an interrupted
// download from the bytes already on disk with a byte-range request.
//
// The caller steps it: each Step makes at most one read of at most one buffer and waits
// at most `timeout` ms for it; errors are reported after `loadGap` further steps. An
// answer is taken as follows:
//   - 206 with a Content-Range that starts at the bytes on disk: the body is appended
//     after them (a 206 without such a Content-Range is an error; the file stays);
//   - 200: the body is the whole file; to a resumed request the file starts again at 0;
//   - 416 to a resumed request: the file is already whole; complete;
//   - any other status, a transport failure, a read time-out or a body that ends before
//     its announced length: an error, and the file on disk stays for the next attempt;
//   - no announced length, or another 2xx to a resumed request: the file is deleted and
//     the error reads "--ContentLength=<length>,fileLen=<bytes on disk>".
//
// Threads: a loader is either stepped by one thread (the main thread) or runs its own
// thread loop (StartThread, or ThreadRun handed to a thread). Steps, Pause and Clear are
// serialised by one recursive lock, and the callbacks run inside it on the stepping
// thread, so a callback may Clear its loader. Pause, Clear and the destructor cut a
// waiting step short. The read-only properties may be polled from any thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace Core {

class WebLoader {
public:
    using CompleteFunc = std::function<void(bool complete)>;
    using ProgressFunc = std::function<void(std::int64_t done, std::int64_t total)>;
    using ErrorFunc = std::function<void(const std::string& error)>;

    static constexpr int kDefaultLoadGap = 10;
    static constexpr int kDefaultConnectionLimit = 5;

    WebLoader();
    ~WebLoader();
    WebLoader(const WebLoader&) = delete;
    WebLoader& operator=(const WebLoader&) = delete;

    // Process-wide connection set-up: the number of simultaneous connections per host
    // (0 or less counts as 1). LoadAssets calls it with 5 on the first use in the process.
    static void InitWebRequest(int connectionLimit);
    static int ConnectionLimit();
    // The receive buffer libcurl is given for reads of the buffer size (in KiB) a caller
    // asks for; benchmarks give a plain transfer the same.
    static long ReceiveBufferBytes(int bufferSizeKiB);

    // Progress in bytes of the file (done, expected length) and the delayed error report.
    // Set them before LoadAssets; Clear drops them.
    ProgressFunc OnUpdateProcess;
    ErrorFunc OnUpdateError;
    int timeout = 10000;  // ms: response time-out and read time-out
    int readSleep = 300;  // ms between the steps of the thread loop

    // Stores the arguments (the buffer size in KiB) and starts the transfer, waiting for
    // the response headers in the calling thread. A file that is already whole completes
    // here (onComplete(true) inside this call).
    void LoadAssets(const std::string& url, const std::string& savePath, CompleteFunc onComplete,
                    int bufferSizeKiB, int loadGap = kDefaultLoadGap);
    // One step: nothing while not loading; an error waits out the gap, then goes to
    // OnUpdateError and onComplete(false); otherwise one read, or onComplete(true) when the
    // body is complete.
    void Step();
    // Pausing closes the connection; resuming starts again from the bytes on disk. Nothing
    // happens when the transfer is already in the asked state.
    void Pause(bool pause);
    // Closes the transfer and forgets the URL, the file, the error, the buffer and the
    // three callbacks; a running thread loop ends.
    void Clear();
    // Closes the file and the connection.
    void Close();
    // Ends the transfer with an error: the given error's message, or the text when none is
    // given; it is reported as any other error (after the load gap). The report flag is
    // not read.
    void Err(const std::string& text, const std::exception* error = nullptr, bool report = false);

    // The thread loop: while a URL is set and no stop is requested, a step under the lock,
    // then readSleep ms of sleep (cut short by Clear or a stop).
    void ThreadRun(std::stop_token stop);
    // Runs ThreadRun on the loader's own thread; the destructor stops and joins it.
    void StartThread();

    std::string uri() const;
    std::string saveFile() const;
    std::string error() const;
    bool isDone() const { return isDone_.load(std::memory_order_acquire); }
    bool loading() const { return loading_.load(std::memory_order_acquire); }
    std::int64_t countLength() const { return countLength_.load(std::memory_order_acquire); }
    std::int64_t currentLength() const { return currentLength_.load(std::memory_order_acquire); }

private:
    struct Transfer;

    void _FPointDown();
    void _Read();
    void _Fail(std::string error);
    bool _WaitForHeaders();
    bool _Perform();
    bool _FlushPending();
    void _Interrupt();

    mutable std::recursive_mutex lockObj;
    std::mutex sleepMutex_;
    std::condition_variable_any sleepWake_;
    std::atomic<bool> wake_{false};       // cuts the thread loop's sleep short
    std::atomic<bool> interrupt_{false};  // cuts a waiting step short
    void* multi_ = nullptr;               // the loader's libcurl multi handle, for its whole life
    std::unique_ptr<Transfer> transfer_;
    std::FILE* fileStream_ = nullptr;

    std::string uri_;
    std::string saveFile_;
    std::string caFile_;  // taken from the engine's setting when a download starts
    CompleteFunc _onComplete;
    std::string error_;
    std::size_t _bufferSize = 0;
    int _loadGap = kDefaultLoadGap;
    int _errorDelay = 0;

    std::atomic<bool> isDone_{false};
    std::atomic<bool> loading_{false};
    std::atomic<std::int64_t> countLength_{0};
    std::atomic<std::int64_t> currentLength_{0};

    std::jthread thread_;
};

}  // namespace Core
