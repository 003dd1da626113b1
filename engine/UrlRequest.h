#pragma once
// URL requests: GET, POST of a URL-encoded form and POST of raw bytes, polled per frame.
//   - http and https go through the transport (libcurl on a background thread by default:
//     certificate and host-name checks on, redirects followed only to http and https, no proxy
//     taken from the environment);
//   - file:// URLs, plain paths and the packaged-content forms are read from the file system.
// A request never completes inside the call that starts it: a file request is done at the
// next frame start, a network request at the first frame start after its transfer ended.
// There is no built-in time-out. Several requests may run at once.
//
//   auto request = engine::UrlRequest::Get(url);
//   co_await request;                       // or poll isDone() each frame
//   if (request->error().empty()) use(request->bytes());
//   request->Dispose();
//
// Main thread only (the transfer itself runs elsewhere).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Bytes.h"
#include "engine/UrlTransport.h"
#include "engine/detail/ContentReset.h"

namespace engine {

class AssetBundle;

// Form fields in the order added; sent as application/x-www-form-urlencoded, UTF-8, with
// every byte but A-Z a-z 0-9 - _ . ~ percent-encoded.
class UrlForm {
public:
    void AddField(std::string name, std::string value);
    void AddField(std::string name, int value);
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    std::string Encode() const;

    static constexpr const char* kContentType = "application/x-www-form-urlencoded";

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - _ . ~).
std::string PercentEncode(std::string_view text);

class UrlRequest final : public AsyncOperation {
public:
    static std::shared_ptr<UrlRequest> Get(std::string url);
    static std::shared_ptr<UrlRequest> Post(std::string url, const UrlForm& form);
    static std::shared_ptr<UrlRequest> Post(std::string url, Bytes body, std::string contentType);
    // A GET whose body is opened as a bundle when it arrives: assetBundle() holds it, or
    // error() says why not (not a bundle, already loaded).
    static std::shared_ptr<UrlRequest> GetAssetBundle(std::string url);

    // The URL as given.
    const std::string& url() const { return url_; }
    // Empty while running and on success; the failure's text; "HTTP " + status for a status
    // of 400 or more (the body is kept).
    const std::string& error() const { return error_; }
    int responseCode() const { return status_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    const Bytes& bytes() const { return bytes_; }
    // 0 to 1; 1 once done.
    float downloadProgress() const { return progress(); }
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }

    // Aborts a running transfer without waiting for it and releases the results. The request
    // then reports done from the next frame start, with the error "aborted".
    void Dispose();
    bool isDisposed() const { return disposed_; }

    // Test hooks. The transport for http and https (none: the engine's libcurl transport); the
    // CA file libcurl verifies servers with (empty: the system's). Reset when a player starts.
    static void SetTransport(std::shared_ptr<UrlTransport> transport);
    static void SetCaFile(std::string path);
    // The CA file set (empty: the system's); the content downloader verifies with it too.
    static const std::string& caFile();
    // Requests started since the player started, and those still running.
    static std::size_t startedCount();
    static std::size_t inFlightCount();

    // Use the factories above: they also hand the request to the frame pump.
    UrlRequest(std::string url, UrlTransferRequest transfer, bool bundle);
    ~UrlRequest() override;

private:
    void Begin();
    void Poll() override;
    void CompleteFromFile();
    void CompleteFromTransfer();
    void Abort(const char* reason);

    std::string url_;
    UrlTransferRequest request_;
    bool wantsBundle_;
    bool network_ = false;
    bool disposed_ = false;
    bool ended_ = false;
    std::string path_;        // file requests: the file to read
    std::string earlyError_;  // a request refused when it was made, reported at completion
    std::shared_ptr<UrlTransport> transport_;
    std::shared_ptr<UrlTransfer> transfer_;
    std::string error_;
    int status_ = 0;
    Bytes bytes_;
    std::shared_ptr<AssetBundle> bundle_;

    friend void detail::AbortUrlRequests();
};

}  // namespace engine
