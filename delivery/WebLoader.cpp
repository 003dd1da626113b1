/*
 * Downloads one file over HTTP or HTTPS with libcurl, continuing after the bytes already on disk.
 * LoadAssets opens the file, sends the request and waits for the headers; repeated calls of Step,
 * from an owner or from ThreadRun, then move about one buffer at a time to disk. A failure is
 * first only recorded, and a later Step reports it once the load gap has passed. lockObj guards
 * the transfer, the file and the callbacks and is taken again in nested calls, so it has to be
 * recursive. Pause, Clear and the destructor interrupt a running wait before they take that lock.
 */
#include "delivery/WebLoader.h"

#include "engine/UrlRequest.h"
#include "host/core/Logger.h"

#include <curl/curl.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace Core {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMinBufferBytes = 1024;
// 64u << 20 is 67108864 bytes, or 64 MiB.
constexpr std::size_t kMaxBufferBytes = 64u << 20;
constexpr long kMaxRedirects = 10;
constexpr int kMaxPollMs = 200;  // a wait is re-checked at least this often

std::once_flag g_curlInit;
std::atomic<bool> g_inited{false};
std::atomic<int> g_connectionLimit{WebLoader::kDefaultConnectionLimit};

// The global set-up has to be finished before any handle is made; call_once lets loaders created
// at the same time on several threads wait for it.
void EnsureCurl() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// HTTP header names are not case-sensitive.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Line ends are cut only at the back, because libcurl hands over each header line with its CR
    // LF.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Reads a decimal number of at most 18 digits from the front of the text.
bool TakeNumber(std::string_view& text, std::int64_t& value) {
    value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        value = value * 10 + (text[digits] - '0');
        if (++digits > 18)
            return false;
    }
    // The digits are taken off the caller's view, so its next character is the separator that
    // RangeFits checks.
    text.remove_prefix(digits);
    return digits > 0;
}

// Whether "bytes FIRST-LAST/TOTAL" (TOTAL may be '*') describes the body a loader expects:
// it starts at the bytes on disk and, when the body's length is announced, spans exactly it.
bool RangeFits(std::string_view contentRange, std::int64_t resume, std::int64_t length) {
    constexpr std::string_view unit = "bytes ";
    if (contentRange.substr(0, unit.size()) != unit)
        return false;
    contentRange.remove_prefix(unit.size());
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (!TakeNumber(contentRange, first) || contentRange.empty() || contentRange[0] != '-')
        return false;
    contentRange.remove_prefix(1);
    if (!TakeNumber(contentRange, last) || contentRange.empty() || contentRange[0] != '/' ||
        last < first)
        return false;
    contentRange.remove_prefix(1);
    std::int64_t total = 0;
    // Positions count from 0 and last is inclusive, so a total must be greater than last: 999
    // needs at least 1000.
    if (contentRange != "*" &&
        (!TakeNumber(contentRange, total) || !contentRange.empty() || total <= last))
        return false;
    // With 400 bytes on disk and 600 announced, "bytes 400-999/1000" fits, since 999 - 400 + 1 is
    // 600. "bytes 0-999/1000" does not, because appending it would repeat the first 400 bytes. A
    // negative length means none was announced.
    return first == resume && (length < 0 || last - first + 1 == length);
}

std::size_t BufferBytes(int bufferSizeKiB) {
    // Widened before multiplying so that a large KiB count cannot overflow. 512 gives 524288; 0 or
    // a negative count ends at the minimum of 1024.
    const std::int64_t bytes = static_cast<std::int64_t>(bufferSizeKiB) * 1024;
    return static_cast<std::size_t>(std::clamp<std::int64_t>(
        bytes, kMinBufferBytes, static_cast<std::int64_t>(kMaxBufferBytes)));
}

// With 5000 ms left the result is 200, with 50 ms left it is 50, and after the deadline it is 0,
// so a poll never gets a negative wait.
int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, kMaxPollMs));
}

}  // namespace

// One request: the libcurl handle, what its headers said so far and the body bytes
// received but not yet written.
struct WebLoader::Transfer {
    CURLM* multi = nullptr;  // the loader's, not owned
    CURL* easy = nullptr;
    // libcurl writes here while the handle lives, and the callbacks receive the address of the
    // whole object, so a Transfer must stay in one place until easy is cleaned up.
    char errorText[CURL_ERROR_SIZE] = {};

    long status = 0;  // of the response whose headers are arriving
    // Tells a redirect that libcurl follows from a 3xx answer without a target, which is final.
    bool sawLocation = false;
    bool headersDone = false;  // the final response's headers are in
    std::string contentRange;

    std::vector<std::uint8_t> pending;
    std::size_t limit = 0;
    // Set when OnBody turns bytes away; _Read clears it and lets libcurl deliver them again.
    bool paused = false;

    bool finished = false;
    // Meaningful only once finished is set.
    CURLcode result = CURLE_OK;

    // The handle has to leave the multi handle before it is cleaned up, so the multi handle must
    // still exist at this point.
    ~Transfer() {
        if (easy) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
    }

    std::string Message() const {
        return errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(result);
    }

    // Receives the header lines of every response in a redirect chain, one line a call. A status
    // line starts a new response and an empty line ends its headers. Returning n tells libcurl
    // that the line was accepted.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        std::string_view line = Trim(std::string_view(data, n));
        if (line.substr(0, 5) == "HTTP/") {
            std::size_t space = line.find(' ');
            // In "HTTP/1.1 206 Partial Content" the three characters after the first space give
            // 206. A line without a space gives 0.
            t.status =
                space == std::string_view::npos
                    ? 0
                    : std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
            // What an earlier response of the chain said must not be taken for this one.
            t.sawLocation = false;
            t.contentRange.clear();
        } else if (line.empty()) {
            // Interim answers and redirects that libcurl follows are not the final headers.
            const bool interim = t.status >= 100 && t.status < 200;
            // A 3xx answer without a Location header is not followed; its headers count as final
            // and _FPointDown then fails it by its status.
            const bool followed = t.status >= 300 && t.status < 400 && t.sawLocation;
            if (!interim && !followed)
                t.headersDone = true;
        } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view name = line.substr(0, colon);
            if (EqualsNoCase(name, "location"))
                t.sawLocation = true;
            else if (EqualsNoCase(name, "content-range"))
                t.contentRange = std::string(Trim(line.substr(colon + 1)));
        }
        return n;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        if (!t.headersDone)
            return n;  // the body of an answer that is not the final one
        // One buffer a step: hold the rest in libcurl until the next step.
        if (!t.pending.empty() && t.pending.size() + n > t.limit) {
            // The chunk is refused as a whole. With a limit of 524288 and 520000 bytes pending,
            // 16384 more would make 536384, so libcurl keeps them. An empty buffer accepts a chunk
            // of whatever size, so one larger than the limit cannot block the transfer for good.
            t.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        t.pending.insert(t.pending.end(), data, data + n);
        return n;
    }
};

WebLoader::WebLoader() {
    EnsureCurl();
    // One multi handle serves all transfers of this loader, so libcurl can reuse a connection
    // between them.
    multi_ = curl_multi_init();
}

// The order matters: the thread is told to stop and woken from its wait, then joined, and only
// after that are the transfer and the multi handle taken down.
WebLoader::~WebLoader() {
    thread_.request_stop();
    _Interrupt();
    if (thread_.joinable()) {
        // A thread cannot join itself, which would happen if the loader were destroyed on its own
        // thread.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    {
        // Closing removes the request from the multi handle, so it has to come before the cleanup
        // of that handle.
        std::lock_guard lock(lockObj);
        Close();
    }
    if (multi_)
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebLoader::InitWebRequest(int connectionLimit) {
    EnsureCurl();
    // Raised to at least 1, because libcurl takes 0 as no limit. Each request reads the value when
    // it starts, so a change reaches later requests only.
    g_connectionLimit.store(connectionLimit <= 0 ? 1 : connectionLimit);
    g_inited.store(true);
}

int WebLoader::ConnectionLimit() {
    return g_connectionLimit.load();
}

long WebLoader::ReceiveBufferBytes(int bufferSizeKiB) {
    return static_cast<long>(std::min<std::size_t>(BufferBytes(bufferSizeKiB), CURL_MAX_READ_SIZE));
}

// The exception's text takes the place of the given one. The failure then goes the same way as the
// loader's own: a later Step reports it.
void WebLoader::Err(const std::string& text, const std::exception* error, bool /*report*/) {
    std::lock_guard lock(lockObj);
    _Fail(error ? std::string(error->what()) : text);
}

std::string WebLoader::uri() const {
    std::lock_guard lock(lockObj);
    return uri_;
}

std::string WebLoader::saveFile() const {
    std::lock_guard lock(lockObj);
    return saveFile_;
}

std::string WebLoader::error() const {
    std::lock_guard lock(lockObj);
    return error_;
}

// Runs without lockObj, because the thread to be woken may be holding it while it waits. It
// therefore touches only atomics, the condition variable and curl_multi_wakeup, which may be
// called from another thread. wake_ is set before the notification so that the woken thread finds
// it.
void WebLoader::_Interrupt() {
    interrupt_.store(true);
    wake_.store(true);
    if (multi_)
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
    sleepWake_.notify_all();
}

// Leaves loading_ as it is, so the following steps still run and reach the report. The text must
// not be empty, since Step recognises a failure by it.
void WebLoader::_Fail(std::string error) {
    error_ = std::move(error);
    isDone_.store(true, std::memory_order_release);
}

// Returns once the headers are in, the request has failed or the wait was interrupted, so the
// calling thread may be held for up to the timeout. A failure is not returned but recorded for
// Step. A file that is already whole calls onComplete before this returns.
void WebLoader::LoadAssets(const std::string& url, const std::string& savePath,
                           CompleteFunc onComplete, int bufferSizeKiB, int loadGap) {
    if (!g_inited.load())
        InitWebRequest(kDefaultConnectionLimit);
    std::lock_guard lock(lockObj);
    // Ends an earlier transfer while its own file is still the one that is open.
    Close();
    uri_ = url;
    saveFile_ = savePath;
    _onComplete = std::move(onComplete);
    _bufferSize = BufferBytes(bufferSizeKiB);
    caFile_ = engine::UrlRequest::caFile();
    _loadGap = std::max(0, loadGap);
    _errorDelay = 0;
    // An interruption left over from an earlier Pause or Clear would end the new wait for headers
    // at once.
    interrupt_.store(false);
    wake_.store(false);
    _FPointDown();
}

// Lets libcurl do what it can without waiting; OnHeader and OnBody are called from in here. The
// messages are then drained to learn whether the current request has ended, and how.
bool WebLoader::_Perform() {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK)
        return false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && transfer_ && message->easy_handle == transfer_->easy) {
            transfer_->finished = true;
            transfer_->result = message->data.result;
        }
    }
    return true;
}

// True means that the headers are in or the request has ended, possibly without an answer, which
// the caller has to tell apart by headersDone.
bool WebLoader::_WaitForHeaders() {
    Transfer& t = *transfer_;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
    while (true) {
        if (!_Perform()) {
            _Fail("request failed:uri=" + uri_);
            return false;
        }
        if (t.headersDone || t.finished)
            return true;
        // No error is recorded here: the Pause, Clear or destructor that interrupted the wait is
        // about to take the lock and settle what happens next.
        if (interrupt_.load())
            return false;
        if (Clock::now() >= deadline) {
            _Fail(Logger::FormatWith("response timed out after {0} ms:uri={1}", timeout, uri_));
            return false;
        }
        // Returns early on network activity or on a wakeup from _Interrupt; the capped wait makes
        // sure the conditions above are looked at again regularly.
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, MillisecondsLeft(deadline),
                        nullptr);
    }
}

// Opens the file and sends the request for what is missing, with lockObj held by LoadAssets or
// Pause. Each failure closes the transfer first and then records the error, while loading_ stays
// true so that Step can report it.
void WebLoader::_FPointDown() {
    loading_.store(true, std::memory_order_release);
    isDone_.store(false, std::memory_order_release);
    error_.clear();
    currentLength_.store(0, std::memory_order_release);
    countLength_.store(0, std::memory_order_release);
    Close();

    // The part already on disk is where the transfer resumes.
    std::int64_t resume = 0;
    std::error_code ec;
    if (fs::is_regular_file(saveFile_, ec)) {
        // "r+b" keeps the bytes already there; the "w+b" used for a new file would empty it.
        fileStream_ = std::fopen(saveFile_.c_str(), "r+b");
        resume = static_cast<std::int64_t>(fs::file_size(saveFile_, ec));
        if (ec)
            resume = 0;
    } else {
        // An error in creating the folder is not looked at here, as it shows when the file cannot
        // be opened.
        fs::path parent = fs::path(saveFile_).parent_path();
        if (!parent.empty())
            fs::create_directories(parent, ec);
        fileStream_ = std::fopen(saveFile_.c_str(), "w+b");
    }
    if (!fileStream_) {
        _Fail("cannot open " + saveFile_ + ": " + std::strerror(errno));
        return;
    }

    transfer_ = std::make_unique<Transfer>();
    Transfer& t = *transfer_;
    t.multi = static_cast<CURLM*>(multi_);
    t.limit = _bufferSize;
    t.easy = curl_easy_init();
    if (!t.easy) {
        Close();
        _Fail("cannot create a request for " + uri_);
        return;
    }
    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, uri_.c_str());
    // Both the first address and each redirect are held to HTTP and HTTPS, so a server cannot lead
    // the loader to another scheme such as file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // Keeps libcurl from using signals for its timeouts, which is needed in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Covers only the connecting; a silent server afterwards is timed by _WaitForHeaders and
    // _Read.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout));
    if (!caFile_.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE,
                     static_cast<long>(std::min<std::size_t>(_bufferSize, CURL_MAX_READ_SIZE)));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    // With 400 bytes on disk this asks for "400-", everything from byte 400 on. libcurl copies the
    // text, so the temporary string may go.
    if (resume > 0)
        curl_easy_setopt(easy, CURLOPT_RANGE, (std::to_string(resume) + "-").c_str());
    curl_multi_setopt(t.multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(ConnectionLimit()));
    if (curl_multi_add_handle(t.multi, easy) != CURLM_OK) {
        Close();
        _Fail("cannot start a request for " + uri_);
        return;
    }

    if (!_WaitForHeaders()) {
        Close();
        return;
    }
    if (!t.headersDone) {  // ended before any answer
        // Copied before Close, which destroys the buffer that holds the text.
        std::string message = t.Message();
        Close();
        _Fail(message);
        return;
    }

    long status = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // libcurl gives -1 when the server announces no length.
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);

    if (status == 416 && resume > 0) {
        // The server refuses a range that starts at the end of the file: it is whole.
        Logger::LogWarning("load completed:uri={0},fileLen={1}", uri_, resume);
        Close();
        currentLength_.store(resume, std::memory_order_release);
        countLength_.store(resume, std::memory_order_release);
        isDone_.store(true, std::memory_order_release);
        // Cleared before the callback, which may start a new load; clearing it afterwards would
        // stop that one. The callback itself is called through a copy because it may call Clear,
        // which drops the stored one.
        loading_.store(false, std::memory_order_release);
        if (CompleteFunc done = _onComplete)
            done(true);
        return;
    }
    // The part on disk is kept, so a later attempt can still resume from it.
    if (status < 200 || status >= 300) {
        Close();
        _Fail(
            Logger::FormatWith("load failed:uri={0},status={1},fileLen={2}", uri_, status, resume));
        return;
    }
    if (resume > 0 && status == 200) {
        // The whole file instead of the range: it replaces the part on disk.
        Logger::LogWarning("range not served, loading from 0:uri={0},fileLen={1}", uri_, resume);
        // Nothing has been read or written through the stream yet, so it holds no buffered data
        // that the truncation could contradict.
        if (::ftruncate(fileno(fileStream_), 0) != 0) {
            Close();
            _Fail("cannot truncate " + saveFile_ + ": " + std::strerror(errno));
            return;
        }
        resume = 0;
    }
    // Without an announced length the end of the file could not be recognised. The part on disk is
    // removed, so the next attempt starts from 0.
    if ((resume > 0 && status != 206) || length < 0) {
        Close();
        fs::remove(saveFile_, ec);
        _Fail("--ContentLength=" + std::to_string(length) + ",fileLen=" + std::to_string(resume));
        return;
    }
    // A range that does not continue the file would damage it, so nothing is written and the part
    // on disk stays.
    if (status == 206 && !RangeFits(t.contentRange, resume, static_cast<std::int64_t>(length))) {
        std::string message =
            "--ContentRange=" + t.contentRange + ",fileLen=" + std::to_string(resume);
        Close();  // ends t
        _Fail(std::move(message));
        return;
    }
    if (fseeko(fileStream_, static_cast<off_t>(resume), SEEK_SET) != 0) {
        Close();
        _Fail("cannot seek " + saveFile_ + ": " + std::strerror(errno));
        return;
    }
    // The announced length covers only the rest: 600 announced plus 400 on disk make 1000. The
    // total is stored first, because 400 loaded of a total still at 0 would look complete to
    // another thread.
    countLength_.store(static_cast<std::int64_t>(length) + resume, std::memory_order_release);
    currentLength_.store(resume, std::memory_order_release);
    t.pending.reserve(_bufferSize);
}

// Appends the collected bytes to the file. False means that the transfer is already closed and the
// failure recorded, so the caller must not touch it again.
bool WebLoader::_FlushPending() {
    Transfer& t = *transfer_;
    if (t.pending.empty())
        return true;
    // Flushed each time, so the length reported as loaded has really left the stream's buffer and
    // a later resume can build on it.
    const bool written =
        std::fwrite(t.pending.data(), 1, t.pending.size(), fileStream_) == t.pending.size() &&
        std::fflush(fileStream_) == 0;
    t.pending.clear();
    if (!written) {
        // Built before Close, whose fclose may change errno.
        std::string message = "cannot write " + saveFile_ + ": " + std::strerror(errno);
        Close();
        _Fail(std::move(message));
        return false;
    }
    currentLength_.store(static_cast<std::int64_t>(ftello(fileStream_)), std::memory_order_release);
    return true;
}

// The work of one step: waits up to the timeout for bytes, collects about one buffer, writes it,
// reports progress and decides whether the load is complete, broken or goes on.
void WebLoader::_Read() {
    if (!transfer_ || !fileStream_) {
        _Fail("no transfer:uri=" + uri_);
        return;
    }
    // Also ends a load that has nothing left to fetch, such as an empty file with an announced
    // length of 0.
    if (currentLength() >= countLength()) {
        isDone_.store(true, std::memory_order_release);
        return;
    }
    Transfer& t = *transfer_;
    if (t.paused) {
        // Cleared first, because OnBody may run inside curl_easy_pause and set it again.
        t.paused = false;
        curl_easy_pause(t.easy, CURLPAUSE_CONT);  // hands the held bytes to OnBody
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
    bool timedOut = false;
    while (true) {
        if (!t.pending.empty()) {
            // Take what else is there without waiting, up to one buffer.
            while (!t.finished && !t.paused && t.pending.size() < t.limit) {
                const std::size_t before = t.pending.size();
                if (!_Perform() || t.pending.size() == before)
                    break;
            }
            break;
        }
        // An interrupted step leaves without an error; the transfer stays open for whoever asked
        // for the interruption.
        if (t.finished || t.paused || interrupt_.load())
            break;
        if (!_Perform()) {
            Close();
            _Fail("request failed:uri=" + uri_);
            return;
        }
        if (!t.pending.empty() || t.finished)
            continue;
        if (Clock::now() >= deadline) {
            timedOut = true;
            break;
        }
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, MillisecondsLeft(deadline),
                        nullptr);
    }

    // Noted now, since the flush empties pending.
    const bool arrived = !t.pending.empty();
    if (!_FlushPending())
        return;
    if (ProgressFunc progress = OnUpdateProcess; arrived && progress)
        progress(currentLength(), countLength());
    if (!transfer_)
        return;  // the progress callback cleared the loader
    // Tested before the failures below, so a request that has ended with all its bytes on disk
    // counts as complete.
    if (currentLength() >= countLength()) {
        isDone_.store(true, std::memory_order_release);
        return;
    }
    if (timedOut || transfer_->finished) {
        // A silent server or a body that ended before its announced length.
        std::string why = timedOut ? Logger::FormatWith("read timed out after {0} ms", timeout)
                          : transfer_->result != CURLE_OK ? transfer_->Message()
                                                          : std::string("body ended early");
        // Built before Close, while the reason can still be read from the transfer.
        std::string message = Logger::FormatWith("{0}:uri={1},fileLen={2},countLength={3}", why,
                                                 uri_, currentLength(), countLength());
        Close();
        _Fail(std::move(message));
    }
}

// One unit of work, to be called again until loading ends. The error is checked before isDone
// because _Fail sets both, and a failed load must not be reported as complete.
void WebLoader::Step() {
    std::lock_guard lock(lockObj);
    if (!loading())
        return;
    if (!error_.empty()) {
        // With a gap of 30 the counter is compared at 0 to 29 and the step returns; the 31st call
        // finds 30 and reports. A gap of 0 reports on the first call.
        if (_errorDelay++ != _loadGap)
            return;
        _errorDelay = 0;
        // Copied because the callback may call Clear, which empties error_.
        const std::string error = error_;
        if (ErrorFunc onError = OnUpdateError)
            onError(error);
        Close();
        if (CompleteFunc done = _onComplete) {
            error_.clear();
            loading_.store(false, std::memory_order_release);
            done(false);
        }
        return;
    }
    if (!isDone()) {
        _Read();
        return;
    }
    // The file is closed before the callback, which can then open, move or unpack it.
    Close();
    loading_.store(false, std::memory_order_release);
    if (CompleteFunc done = _onComplete)
        done(true);
}

void WebLoader::Pause(bool pause) {
    // Comes before the lock, since a step may be holding it while it waits for the network.
    _Interrupt();
    std::lock_guard lock(lockObj);
    interrupt_.store(false);
    wake_.store(false);
    // Returns when the loader is already in the wanted state, so pausing twice or resuming a
    // running load changes nothing.
    if (loading() == !pause)
        return;
    loading_.store(!pause, std::memory_order_release);
    // Pausing ends the request and keeps the part on disk. Resuming sends a new request that
    // starts at the file's present size.
    Close();
    if (!pause && !uri_.empty())
        _FPointDown();
}

// Forgets the load and its callbacks but leaves the partial file on disk. The empty address makes
// ThreadRun return.
void WebLoader::Clear() {
    _Interrupt();
    std::lock_guard lock(lockObj);
    // wake_ stays set, so a thread that is about to sleep goes on at once and finds the address
    // empty.
    interrupt_.store(false);
    Close();
    error_.clear();
    _onComplete = nullptr;
    OnUpdateProcess = nullptr;
    OnUpdateError = nullptr;
    uri_.clear();
    saveFile_.clear();
    loading_.store(false, std::memory_order_release);
}

// Destroying the transfer also cancels a request still in progress. Calling this with nothing open
// does no harm.
void WebLoader::Close() {
    std::lock_guard lock(lockObj);
    if (fileStream_) {
        if (std::fclose(fileStream_) != 0)
            Logger::LogError("WebLoader.Clear,msg={0}", std::strerror(errno));
        fileStream_ = nullptr;
    }
    transfer_.reset();
}

void WebLoader::ThreadRun(std::stop_token stop) {
    while (!stop.stop_requested()) {
        {
            // Held over both the check and the step, so Clear cannot empty the address in between,
            // and released before the sleep so that other threads can get in.
            std::lock_guard lock(lockObj);
            if (uri_.empty())
                return;
            Step();
        }
        std::unique_lock sleepLock(sleepMutex_);
        // Sleeps readSleep milliseconds, or less when woken or asked to stop; the exchange uses up
        // the wake so that it shortens one sleep only. A paused loader keeps its address, so the
        // loop goes on and its steps do nothing.
        sleepWake_.wait_for(sleepLock, stop, std::chrono::milliseconds(readSleep),
                            [this] { return wake_.exchange(false); });
    }
}

void WebLoader::StartThread() {
    // An earlier thread is stopped and joined before it is replaced, so this must not be called
    // from the loader's own thread.
    if (thread_.joinable()) {
        thread_.request_stop();
        _Interrupt();
        thread_.join();
    }
    // The interruption above was meant for the old thread; left set, it would cut short the first
    // waits of the new one.
    interrupt_.store(false);
    wake_.store(false);
    thread_ = std::jthread([this](std::stop_token stop) { ThreadRun(stop); });
}

}  // namespace Core
