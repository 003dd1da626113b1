/*
 * Runs an httplib server on its own thread and answers from two tables keyed by path, one of
 * contents and one of misbehaviours. A request reaches State::Handle, which records it, takes its
 * behaviour and content under the lock, and then fills in the answer or hands httplib a callback
 * that supplies the body piece by piece. Tests change the tables and read the records from other
 * threads, so one mutex guards them. A stalled answer blocks its handler on a condition variable
 * until ReleaseStalls or Stop wakes it.
 */
#include "tests/support/HttpTestServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
using Content = std::shared_ptr<const std::string>;

// "bytes=FIRST-" or "bytes=FIRST-LAST"; false for anything else.
bool ParseRange(const std::string& header, std::int64_t& first, std::int64_t& last) {
    constexpr std::string_view unit = "bytes=";
    if (header.compare(0, unit.size(), unit) != 0)
        return false;
    std::string spec = header.substr(unit.size());
    std::size_t dash = spec.find('-');
    // "bytes=100-199" gives 100 and 199, and "bytes=100-" gives 100 and -1 for an open end. A
    // suffix range such as "bytes=-500" has its dash at 0 and is refused, as is a list of ranges.
    if (dash == std::string::npos || dash == 0 || spec.find(',') != std::string::npos)
        return false;
    // stoll throws both for text that is not a number and for one too large for 64 bits; either
    // counts as a malformed range.
    try {
        first = std::stoll(spec.substr(0, dash));
        last = dash + 1 < spec.size() ? std::stoll(spec.substr(dash + 1)) : -1;
    } catch (const std::exception&) {
        return false;
    }
    return first >= 0;
}

}  // namespace

struct HttpTestServer::State {
    std::unique_ptr<httplib::Server> server;
    bool tls = false;
    std::thread thread;
    int port = 0;

    // Guards the fields below. The server, tls and port are set before the thread starts, so they
    // are read without it.
    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::uint64_t releaseCount = 0;
    std::map<std::string, Content, std::less<>> contents;
    std::map<std::string, HttpBehaviour, std::less<>> behaviours;
    std::vector<HttpRequestRecord> requests;

    // Waits until the stalls are released (true) or the server stops (false).
    bool WaitForRelease() {
        std::unique_lock lock(mutex);
        // Waiting for the count to change, not for a flag, means nobody has to reset anything: a
        // stall that begins at count 3 ends when it becomes 4, and one that begins later waits for
        // 5.
        const std::uint64_t seen = releaseCount;
        released.wait(lock, [&] { return stopping || releaseCount != seen; });
        return !stopping;
    }

    // The behaviour for this request (used up when it has a count) and the content.
    std::pair<HttpBehaviour, Content> Take(const httplib::Request& request) {
        // The lock ends with this method, so a handler that stalls afterwards holds up neither
        // other requests nor ReleaseStalls.
        std::lock_guard lock(mutex);
        requests.push_back(
            {request.method, request.path, request.get_header_value("Range"), request.body});
        HttpBehaviour behaviour;
        if (auto found = behaviours.find(request.path); found != behaviours.end()) {
            behaviour = found->second;
            // The copy above is taken before the entry can be erased. With times 2, the first
            // request leaves 1, the second reaches 0 and erases the entry, and the third gets the
            // default Serve. A times of -1 is never counted down.
            if (found->second.times > 0 && --found->second.times == 0)
                behaviours.erase(found);
        }
        Content content;
        if (auto found = contents.find(request.path); found != contents.end())
            content = found->second;
        return {behaviour, content};
    }

    void Handle(const httplib::Request& request, httplib::Response& response) {
        auto [behaviour, content] = Take(request);
        using Kind = HttpBehaviour::Kind;
        // Once released, this kind matches none of the cases below and is served like normal
        // content.
        if (behaviour.kind == Kind::StallHeaders && !WaitForRelease())
            return;
        if (behaviour.kind == Kind::Status) {
            response.status = behaviour.status;
            response.set_content("status " + std::to_string(behaviour.status), "text/plain");
            return;
        }
        if (behaviour.kind == Kind::Redirect) {
            response.set_redirect(behaviour.location);
            return;
        }
        // Checked after Status and Redirect, so those two work for paths that have no content.
        if (!content) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        const auto size = static_cast<std::int64_t>(content->size());
        std::int64_t first = 0;
        std::int64_t last = size - 1;
        const std::string range = request.get_header_value("Range");
        // Other methods than GET get the whole content, whatever their Range header says.
        const bool ranged = request.method == "GET" && !range.empty() &&
                            behaviour.kind != Kind::IgnoreRange && behaviour.kind != Kind::NoLength;
        if (ranged) {
            std::int64_t askedLast = -1;
            // Empty content has size 0, so every range on it ends here with 416, as does a header
            // that ParseRange refuses.
            if (!ParseRange(range, first, askedLast) || first >= size) {
                response.status = 416;
                response.set_header("Content-Range", "bytes */" + std::to_string(size));
                return;
            }
            // An end past the content is cut back: "bytes=10-5000" on 1000 bytes sends 10 to 999,
            // which is 990 bytes. An open end leaves last at size - 1.
            if (askedLast >= 0)
                last = std::min(askedLast, size - 1);
            response.status = 206;
            response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                     std::to_string(last) + "/" +
                                                     std::to_string(size));
            if (behaviour.kind == Kind::RangeHeader) {
                response.headers.erase("Content-Range");
                if (!behaviour.location.empty())
                    response.set_header("Content-Range", behaviour.location);
            }
        } else {
            response.status = 200;
        }
        // Kept at zero or above because it is the upper bound of the clamp below and is cast to an
        // unsigned size. Empty content gives -1 - 0 + 1 = 0.
        const std::int64_t length = std::max<std::int64_t>(0, last - first + 1);

        if (behaviour.kind == Kind::NoLength) {
            response.set_chunked_content_provider(
                "application/octet-stream",
                [content, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                    // The callback keeps its own position in sent. A content of 150000 bytes goes
                    // out as 65536, 65536 and 18928, and the fourth call ends the body with
                    // done().
                    if (sent >= content->size()) {
                        sink.done();
                        return true;
                    }
                    std::size_t count = std::min(kChunk, content->size() - sent);
                    sink.write(content->data() + sent, count);
                    sent += count;
                    return true;
                });
            return;
        }
        // Body bytes after which the answer drops or stalls; -1 for a whole answer.
        std::int64_t cut = -1;
        // Counted in bytes of this answer's body, not of the whole content.
        if (behaviour.kind == Kind::DropAfter || behaviour.kind == Kind::StallAfter)
            cut = std::clamp<std::int64_t>(behaviour.bytes, 0, length);
        const bool drop = behaviour.kind == Kind::DropAfter;
        // The callback runs after Handle has returned, so it owns a share of the content; a Put to
        // the same path meanwhile does not alter this answer. Example: "bytes=100-199" with
        // DropAfter(30) announces 100 bytes, sends content bytes 100 to 129 in the first call, and
        // returns false when called at offset 30.
        response.set_content_provider(
            static_cast<std::size_t>(length), "application/octet-stream",
            [this, content, first, cut, drop](std::size_t offset, std::size_t asked,
                                              httplib::DataSink& sink) {
                auto at = static_cast<std::int64_t>(offset);
                std::size_t count = std::min(asked, kChunk);
                if (cut >= 0 && at >= cut) {
                    if (drop || !WaitForRelease())
                        return false;  // closes the connection mid-body
                } else if (cut >= 0) {
                    count = std::min<std::size_t>(count, static_cast<std::size_t>(cut - at));
                }
                sink.write(content->data() + first + at, count);
                return true;
            });
    }
};

HttpTestServer::HttpTestServer() : HttpTestServer(std::string(), std::string()) {}

HttpTestServer::HttpTestServer(const std::string& certFile, const std::string& keyFile)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    if (certFile.empty()) {
        s.server = std::make_unique<httplib::Server>();
    } else {
        auto tls = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
        if (!tls->is_valid())
            throw std::runtime_error("HttpTestServer: cannot load " + certFile);
        s.server = std::move(tls);
        s.tls = true;
    }
    // One request per connection, so stopping never waits for an idle keep-alive.
    s.server->set_keep_alive_max_count(1);
    // The range is answered here, not by the library, so that misbehaviours stay possible.
    s.server->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        // Only the parsed ranges go. The raw Range header stays, and Take and Handle read that
        // one.
        const_cast<httplib::Request&>(request).ranges.clear();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [state = state_.get()](const httplib::Request& request,
                                          httplib::Response& response) {
        state->Handle(request, response);
    };
    s.server->Get(".*", handler);
    s.server->Post(".*", handler);
    // Binding here, before the thread exists, makes the port known when the constructor returns
    // and lets a failure be thrown with no thread left to join.
    s.port = s.server->bind_to_any_port("127.0.0.1");
    if (s.port <= 0)
        throw std::runtime_error("HttpTestServer: cannot bind to 127.0.0.1");
    s.thread = std::thread([state = state_.get()] { state->server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost, so wait for the loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!s.server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpTestServer::~HttpTestServer() {
    Stop();
}

int HttpTestServer::port() const {
    return state_->port;
}

std::string HttpTestServer::Url(std::string_view path) const {
    return std::string(state_->tls ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

void HttpTestServer::Put(const std::string& path, std::string content) {
    std::lock_guard lock(state_->mutex);
    // Puts a new string in place instead of changing the old one, which answers in progress may
    // still be reading.
    state_->contents[path] = std::make_shared<const std::string>(std::move(content));
}

// Reads the file before Put takes the lock. When the file cannot be opened, whatever the path
// served before stays.
bool HttpTestServer::PutFile(const std::string& path, const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in)
        return false;
    Put(path, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return true;
}

void HttpTestServer::SetBehaviour(const std::string& path, HttpBehaviour behaviour) {
    std::lock_guard lock(state_->mutex);
    // Replaces an earlier behaviour together with what was left of its count.
    state_->behaviours[path] = std::move(behaviour);
}

void HttpTestServer::ReleaseStalls() {
    {
        // The count changes under the lock so that a waiter cannot check it, miss the change and
        // then sleep through the notification.
        std::lock_guard lock(state_->mutex);
        ++state_->releaseCount;
    }
    state_->released.notify_all();
}

std::vector<HttpRequestRecord> HttpTestServer::Requests() const {
    // Returns a copy, since handlers may append to the list as soon as the lock is released.
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::vector<HttpRequestRecord> HttpTestServer::RequestsFor(std::string_view path) const {
    std::lock_guard lock(state_->mutex);
    std::vector<HttpRequestRecord> out;
    for (const auto& request : state_->requests)
        if (request.path == path)
            out.push_back(request);
    return out;
}

void HttpTestServer::ClearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

void HttpTestServer::Stop() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        // Must come before the join: a handler still waiting in WaitForRelease would keep the
        // server thread from finishing. Stalls that begin after this return at once.
        s.stopping = true;
    }
    s.released.notify_all();
    // Makes a second call harmless, as when a test calls Stop and the destructor follows.
    if (s.thread.joinable()) {
        s.server->stop();
        s.thread.join();
    }
}

}  // namespace testing_support
