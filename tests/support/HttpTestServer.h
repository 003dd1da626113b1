#pragma once
// An HTTP (or HTTPS) server on 127.0.0.1 with an ephemeral port for tests: it serves texts and
// files put into it, with byte ranges (206, and 416 for a range that starts at or after the end),
// and can misbehave per path: answer a fixed status, ignore the range and answer 200, drop the
// connection or stall after some body bytes, stall before the headers, send no length, or redirect.
// It records every request. It starts serving in the constructor and stops (releasing any stall) in
// the destructor.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct HttpBehaviour {
    enum class Kind {
        Serve,         // the content, with byte ranges
        IgnoreRange,   // the whole content with 200, also to a range request
        Status,        // `status` with a short text body
        DropAfter,     // announces the length, sends `bytes` body bytes, closes the connection
        StallAfter,    // announces the length, sends `bytes` body bytes, then waits for a release
        StallHeaders,  // sends nothing until released
        NoLength,      // the content without a length (chunked)
        Redirect,      // 302 to `location`
        RangeHeader,   // a range is answered 206 with `location` as its Content-Range (empty: none)
    };
    Kind kind = Kind::Serve;
    int status = 500;
    std::int64_t bytes = 0;
    std::string location;
    int times = -1;  // requests it applies to before the path is served normally; -1: all

    static HttpBehaviour Serve() { return {}; }
    static HttpBehaviour IgnoreRange() { return Of(Kind::IgnoreRange); }
    static HttpBehaviour Status(int status) {
        HttpBehaviour b = Of(Kind::Status);
        b.status = status;
        return b;
    }
    static HttpBehaviour DropAfter(std::int64_t bytes) { return Of(Kind::DropAfter, bytes); }
    static HttpBehaviour StallAfter(std::int64_t bytes) { return Of(Kind::StallAfter, bytes); }
    static HttpBehaviour StallHeaders() { return Of(Kind::StallHeaders); }
    static HttpBehaviour NoLength() { return Of(Kind::NoLength); }
    static HttpBehaviour Redirect(std::string location) {
        HttpBehaviour b = Of(Kind::Redirect);
        b.location = std::move(location);
        return b;
    }
    static HttpBehaviour RangeHeader(std::string contentRange) {
        HttpBehaviour b = Of(Kind::RangeHeader);
        b.location = std::move(contentRange);
        return b;
    }
    // For the next n requests only.
    HttpBehaviour Times(int n) const {
        HttpBehaviour b = *this;
        b.times = n;
        return b;
    }

private:
    static HttpBehaviour Of(Kind kind, std::int64_t bytes = 0) {
        HttpBehaviour b;
        b.kind = kind;
        b.bytes = bytes;
        return b;
    }
};

struct HttpRequestRecord {
    std::string method;
    std::string path;
    std::string range;  // the Range header, empty without one
    std::string body;
};

class HttpTestServer {
public:
    HttpTestServer();
    // An HTTPS server with the certificate and key of the PEM files (TestCertificates);
    // Url then answers "https://127.0.0.1:<port>...".
    HttpTestServer(const std::string& certFile, const std::string& keyFile);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" followed by the path (which starts with '/').
    std::string Url(std::string_view path) const;

    // GET answers the content with ranges; POST answers it whole. Unknown paths get 404.
    void Put(const std::string& path, std::string content);
    // Serves the bytes of a file as they are now; false when it cannot be read.
    bool PutFile(const std::string& path, const std::string& filePath);
    void SetBehaviour(const std::string& path, HttpBehaviour behaviour);
    // Lets every stalled answer go on.
    void ReleaseStalls();

    std::vector<HttpRequestRecord> Requests() const;
    std::vector<HttpRequestRecord> RequestsFor(std::string_view path) const;
    void ClearRequests();

    // Releases stalls and stops serving; the destructor calls it.
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace testing_support
