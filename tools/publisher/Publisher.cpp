/*
 * Serves files below a root folder over HTTP, answers deliver checks and collects reports, with
 * the library's server running on a background thread. Start installs the handlers, binds the port
 * and launches that thread; Stop ends the loop and joins it. Handlers on server threads and the
 * public methods share the state under Server::mutex, which is released before a listener runs or
 * body bytes are sent. Refusals with 404 and 416 are counted in one place, the error handler,
 * whoever made them.
 */
#include "tools/publisher/Publisher.h"

#include <httplib.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <system_error>
#include <thread>

#include "engine/Log.h"
#include "engine/PathJoin.h"
#include "tools/publisher/ByteRange.h"

namespace Solvane::Tools {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunk = 64 * 1024;
// Deliver checks and reports are short forms.
constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr std::string_view kVersionRecord = "versionData.txt";
constexpr std::string_view kPackagePrefixes[] = {"update.upk", "appSpliteUpk"};

enum class FileKind { VersionRecord, Package, Other };

// Looks only at the part after the last slash, so "a/update.upk3" counts as a package like
// "update.upk3".
FileKind KindOf(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (file == kVersionRecord)
        return FileKind::VersionRecord;
    for (std::string_view prefix : kPackagePrefixes)
        if (file.starts_with(prefix))
            return FileKind::Package;
    return FileKind::Other;
}

// Does not count the answer: the error handler does that once the request handler has returned.
void NotFoundAnswer(httplib::Response& response) {
    response.status = 404;
    response.set_content("not found", "text/plain");
}

}  // namespace

std::vector<std::string> PublisherReport::FieldNames() const {
    std::vector<std::string> names;
    names.reserve(fields.size());
    for (const auto& field : fields)
        names.push_back(field.first);
    return names;
}

struct Publisher::Server {
    explicit Server(std::string rootFolder) : root(std::move(rootFolder)) {}

    const std::string root;
    httplib::Server http;
    std::jthread thread;
    // Set by the first Start that finds the root folder and not cleared again, so the handlers are
    // installed once.
    bool started = false;

    mutable std::mutex mutex;  // everything below
    mutable std::condition_variable changed;
    int deliverState = 0;
    ReportListener listener;
    PublisherCounts counts;
    std::deque<PublisherReport> reports;

    void Install() {
        // One request per connection, so a stop never waits for an idle keep-alive.
        http.set_keep_alive_max_count(1);
        http.set_payload_max_length(kMaxBodyBytes);
        http.set_read_timeout(std::chrono::seconds(10));
        http.set_write_timeout(std::chrono::seconds(10));
        // Ranges are answered here, with the file's own size, not by the library.
        http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
            // With its ranges left in, the library would cut the answer a second time: "bytes=4-"
            // of 10 bytes is already a 6-byte body. The header itself stays, and ServeFile reads
            // it.
            const_cast<httplib::Request&>(request).ranges.clear();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // Runs for every answer of 400 or more, those made here and those the library makes
        // before any handler runs (a Range header it cannot parse answers 416 there).
        http.set_error_handler([this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            if (response.status == 416) {
                ++counts.rangeRequests;
                ++counts.refusedRanges;
            } else if (response.status == 404) {
                if (response.body.empty())
                    NotFoundAnswer(response);
                ++counts.notFound;
            }
        });
        http.Post(std::string(kDeliverPath), [this](const httplib::Request&,
                                                    httplib::Response& response) {
            int state = 0;
            {
                std::lock_guard lock(mutex);
                ++counts.deliverChecks;
                state = deliverState;
            }
            response.set_content("{\"s\":" + std::to_string(state) + "}", "application/json");
        });
        // The pattern needs at least one character after the prefix, so a bare "/log/" does not
        // match it.
        http.Post(std::string(kReportsPath) + ".+",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      OnReport(request);
                      response.set_content("ok", "text/plain");
                  });
        http.Get(std::string(kFilesPath) + ".*",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     ServeFile(request, response);
                 });
    }

    void OnReport(const httplib::Request& request) {
        PublisherReport report;
        report.path = request.path.substr(1);
        report.fields = ParseFormFields(request.body);
        ReportListener told;
        {
            std::lock_guard lock(mutex);
            ++counts.reports;
            reports.push_back(report);
            // Only the list is trimmed, oldest first; counts.reports goes on, which is what
            // WaitForReports compares.
            if (reports.size() > kMaxKeptReports)
                reports.pop_front();
            // Copied here and called after the lock is gone, so the listener can call Counts or
            // Reports without blocking on a mutex its own thread holds.
            told = listener;
        }
        changed.notify_all();
        if (told)
            told(report);
    }

    void ServeFile(const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.path.substr(kFilesPath.size());
        const std::string rangeHeader = request.get_header_value("Range");
        // The one join-under-root rule: "..", absolute names, backslashes, NUL and drive
        // forms never reach the file system.
        auto path = engine::JoinUnderRoot(root, name);
        std::error_code ec;
        if (!path || !fs::is_regular_file(*path, ec)) {
            NotFoundAnswer(response);
            return;
        }
        // The file may vanish after the check above. On failure the size is not usable, so ec is
        // tested together with the open before anything reads it.
        const std::uint64_t size = fs::file_size(*path, ec);
        // Shared because the content provider below outlives this call and std::function needs
        // captures it can copy.
        auto file = std::make_shared<std::ifstream>(*path, std::ios::binary);
        if (ec || !*file) {
            NotFoundAnswer(response);
            return;
        }
        const ByteRange range = ByteRange::For(rangeHeader, size);
        if (range.kind == ByteRange::Kind::Unsatisfiable) {
            response.status = 416;  // counted by the error handler
            response.set_header("Content-Range", range.ContentRange(size));
            return;
        }
        const FileKind kind = KindOf(name);
        {
            // Counts answers, not files: a package fetched in three ranges adds three. A refused
            // range has returned already, so the error handler's count is the only one.
            std::lock_guard lock(mutex);
            if (!rangeHeader.empty())
                ++counts.rangeRequests;
            if (kind == FileKind::VersionRecord)
                ++counts.versionRecords;
            else if (kind == FileKind::Package)
                ++counts.packages;
            else
                ++counts.otherFiles;
        }
        response.status = range.kind == ByteRange::Kind::Partial ? 206 : 200;
        response.set_header("Accept-Ranges", "bytes");
        if (range.kind == ByteRange::Kind::Partial)
            response.set_header("Content-Range", range.ContentRange(size));
        // Partial ranges have at least one byte, so this is an empty file served whole.
        if (range.length == 0) {
            response.set_content("", "application/octet-stream");
            return;
        }
        response.set_content_provider(
            static_cast<std::size_t>(range.length), "application/octet-stream",
            [this, file, first = range.first, kind](std::size_t offset, std::size_t length,
                                                    httplib::DataSink& sink) {
                char buffer[kChunk];
                // offset counts from the start of this answer, so first is added: with first
                // 100000, the second full chunk is read from byte 165536.
                file->seekg(static_cast<std::streamoff>(first + offset));
                file->read(buffer, static_cast<std::streamsize>(std::min(length, kChunk)));
                const auto got = static_cast<std::size_t>(file->gcount());
                // A file that shrank since its size was taken: end the answer short.
                if (got == 0)
                    return false;
                {
                    // Counted before the bytes leave, so a client that has them sees them
                    // counted.
                    std::lock_guard lock(mutex);
                    counts.bytesSent += got;
                    if (kind == FileKind::Package)
                        counts.packageBytes += got;
                }
                return sink.write(buffer, got);
            });
    }
};

Publisher::Publisher(fs::path root, std::string host)
    : root_(std::move(root)), host_(std::move(host)), server_(std::make_unique<Server>(root_)) {}

Publisher::~Publisher() {
    // The thread's function ignores jthread's stop request, so the jthread destructor alone would
    // wait for a loop that nothing ends.
    Stop();
}

bool Publisher::Start(std::uint16_t port) {
    // True while serving; false after Stop or a failed bind, as neither leaves a joinable thread.
    // A missing root returns before started is set, so Start can be tried again.
    if (server_->started)
        return server_->thread.joinable();
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) {
        engine::Log::Error("Publisher: the root " + root_.string() + " is not a folder");
        return false;
    }
    server_->started = true;
    server_->Install();
    // Both branches give the port in use or a value that is not positive. Binding happens before
    // the thread starts, so Start can report a failure and port_ is set when it returns.
    int bound = port == 0 ? server_->http.bind_to_any_port(host_)
                          : (server_->http.bind_to_port(host_, port) ? port : -1);
    if (bound <= 0) {
        engine::Log::Error("Publisher: cannot listen on " + host_ + " port " +
                           std::to_string(port));
        return false;
    }
    port_ = static_cast<std::uint16_t>(bound);
    server_->thread = std::jthread([server = server_.get()] { server->http.listen_after_bind(); });
    // A stop before the accept loop runs would be lost, so wait for the loop.
    const auto deadline = std::chrono::steady_clock::now() + DEFAULT_WAIT;
    while (!server_->http.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void Publisher::Stop() {
    if (!server_->thread.joinable())
        return;
    // stop makes listen_after_bind return, which the join waits for; the other order would not
    // end.
    server_->http.stop();
    server_->thread.join();
}

std::string Publisher::BaseUrl() const {
    return "http://" + host_ + ":" + std::to_string(port_) + "/";
}

void Publisher::SetDeliverState(int state) {
    std::lock_guard lock(server_->mutex);
    server_->deliverState = state;
}

void Publisher::SetReportListener(ReportListener listener) {
    // A report already being handled may still reach the earlier listener, because OnReport works
    // on a copy.
    std::lock_guard lock(server_->mutex);
    server_->listener = std::move(listener);
}

PublisherCounts Publisher::Counts() const {
    std::lock_guard lock(server_->mutex);
    return server_->counts;
}

std::vector<PublisherReport> Publisher::Reports() const {
    std::lock_guard lock(server_->mutex);
    return {server_->reports.begin(), server_->reports.end()};
}

bool Publisher::WaitForReports(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(server_->mutex);
    // Compares with the total since construction, not with reports new since the call, so an n of
    // 0 or one already reached returns at once. The predicate also covers a wake-up without a
    // report.
    return server_->changed.wait_for(lock, limit, [&] { return server_->counts.reports >= n; });
}

}  // namespace Solvane::Tools
