/*
 * Runs URL requests as operations polled to completion, over two routes: http and https go to a
 * transport, while files are read whole during a poll. The constructor picks the route and starts
 * any transfer; Poll later gathers the body or error and, for bundle requests, opens the bytes
 * before finishing. Problems found at the start are stored and reported at completion like other
 * failures. Process-wide state holds the transports, the CA file, the start count and the list
 * used to count or abort running requests.
 */
#include "engine/UrlRequest.h"

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "engine/detail/AsciiCase.h"
#include "engine/detail/CurlTransport.h"
#include "engine/detail/FileRead.h"
#include "engine/detail/World.h"

namespace engine {
namespace {

struct RequestState {
    std::shared_ptr<UrlTransport> installed;
    std::shared_ptr<UrlTransport> curl;  // made on first use
    std::string caFile;
    std::size_t started = 0;
    // Weak, so the list keeps no request alive; Begin sweeps out the expired entries.
    std::vector<std::weak_ptr<UrlRequest>> running;
};

RequestState& State() {
    static RequestState state;
    return state;
}

std::shared_ptr<UrlTransport> NetworkTransport() {
    auto& s = State();
    // An installed transport takes precedence; the CA file reaches only the curl one.
    if (s.installed)
        return s.installed;
    if (!s.curl)
        s.curl = std::make_shared<detail::CurlTransport>(s.caFile);
    return s.curl;
}

// The URL's scheme in lower case ("http"), or empty for a plain path.
std::string SchemeOf(std::string_view url) {
    std::size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return {};
    for (std::size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return {};
    }
    return detail::ToLowerAscii(url.substr(0, colon));
}

// Kept out of the constructor because both the list and the tracker need the owning shared_ptr,
// which doesn't exist until construction is over.
std::shared_ptr<UrlRequest> Started(std::shared_ptr<UrlRequest> request) {
    State().running.push_back(request);
    AsyncOperation::Track(request);
    return request;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Forms

void UrlForm::AddField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

void UrlForm::AddField(std::string name, int value) {
    fields_.emplace_back(std::move(name), std::to_string(value));
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes from 0x80 up stay positive and c >> 4 stays within kHex. The UTF-8 bytes
    // C3 A9 become "%C3%A9", and a space becomes "%20", not "+".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string UrlForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // Each field writes at least '=', so out is empty only before the first one, even when
        // names and values are empty.
        if (!out.empty())
            out.push_back('&');
        out += PercentEncode(name);
        out.push_back('=');
        out += PercentEncode(value);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Making requests

std::shared_ptr<UrlRequest> UrlRequest::Get(std::string url) {
    // Copies url into the transfer here; it is moved from only in the next statement.
    UrlTransferRequest transfer{"GET", url, {}, {}};
    return Started(std::make_shared<UrlRequest>(std::move(url), std::move(transfer), false));
}

std::shared_ptr<UrlRequest> UrlRequest::Post(std::string url, const UrlForm& form) {
    std::string body = form.Encode();
    UrlTransferRequest transfer{"POST", url, Bytes(body.begin(), body.end()),
                                UrlForm::kContentType};
    return Started(std::make_shared<UrlRequest>(std::move(url), std::move(transfer), false));
}

std::shared_ptr<UrlRequest> UrlRequest::Post(std::string url, Bytes body, std::string contentType) {
    UrlTransferRequest transfer{"POST", url, std::move(body), std::move(contentType)};
    return Started(std::make_shared<UrlRequest>(std::move(url), std::move(transfer), false));
}

std::shared_ptr<UrlRequest> UrlRequest::GetAssetBundle(std::string url) {
    UrlTransferRequest transfer{"GET", url, {}, {}};
    return Started(std::make_shared<UrlRequest>(std::move(url), std::move(transfer), true));
}

UrlRequest::UrlRequest(std::string url, UrlTransferRequest transfer, bool bundle)
    : url_(std::move(url)), request_(std::move(transfer)), wantsBundle_(bundle) {
    Begin();
}

UrlRequest::~UrlRequest() {
    // Covers a request destroyed while its transfer is running; after Abort or completion ended_
    // is set and nothing is cancelled twice.
    if (!ended_ && network_ && transport_ && transfer_)
        transport_->Abort(transfer_);
}

void UrlRequest::Begin() {
    detail::CheckMainThread("UrlRequest");
    auto& s = State();
    ++s.started;
    std::erase_if(s.running, [](const std::weak_ptr<UrlRequest>& r) { return r.expired(); });

    const std::string packaged = Application::ResolvePackagedPath(url_);
    // A URL that the packaged lookup changed is read as a file, whatever scheme it seemed to have.
    const std::string scheme = packaged != url_ ? std::string() : SchemeOf(url_);
    if (scheme == "http" || scheme == "https") {
        network_ = true;
        // The request holds its own reference, so a SetTransport or SetCaFile call during the
        // transfer doesn't change which transport polls and aborts it.
        transport_ = NetworkTransport();
        transfer_ = std::make_shared<UrlTransfer>(request_);
        transport_->Start(transfer_);
    } else if (scheme.empty() || scheme == "file") {
        path_ = scheme.empty() ? packaged : url_.substr(std::string_view("file://").size());
        if (request_.method != "GET")
            earlyError_ = "a " + request_.method + " needs an http or https URL";
    } else {
        // network_ stays false, so Poll takes the file branch, where CompleteFromFile reports this
        // text without reading anything.
        earlyError_ = "the URL scheme '" + scheme + "' is not supported";
    }
}

// ---------------------------------------------------------------------------------------------
// Completion

void UrlRequest::Poll() {
    if (ended_)
        return;
    if (network_) {
        transport_->Poll(transfer_);
        if (!transfer_->finished()) {
            // Held at 0.99 until the transfer has finished, so a fully received body doesn't look
            // like a completed request.
            SetProgress(transfer_->progress() < 1.0f ? transfer_->progress() : 0.99f);
            return;
        }
        CompleteFromTransfer();
    } else {
        CompleteFromFile();
    }
    ended_ = true;
    // After an HTTP 404, for example, error_ is set, so the body isn't opened as a bundle and
    // stays readable through bytes().
    if (wantsBundle_ && error_.empty()) {
        std::string error;
        bundle_ = AssetBundle::Open(bytes_, "bundle from '" + url_ + "'", error);
        // Once the bundle is open, bytes() is empty; if opening fails, the bytes stay alongside
        // the error.
        if (bundle_)
            bytes_ = Bytes();
        else
            error_ = error;
    }
    // Comes last, when the error, bytes and bundle have their final values.
    FinishWork();
}

void UrlRequest::CompleteFromFile() {
    if (!earlyError_.empty()) {
        error_ = earlyError_;
        return;
    }
    std::string error;
    // The bundle size limit is passed for plain file requests too.
    auto bytes = detail::ReadWholeFile(path_, BundleFile::kMaxFileBytes, error);
    if (!bytes) {
        error_ = "cannot read '" + path_ + "': " + error;
        return;
    }
    bytes_ = std::move(*bytes);
}

void UrlRequest::CompleteFromTransfer() {
    UrlTransferResult result = transfer_->TakeResult();
    status_ = result.status;
    bytes_ = std::move(result.body);
    error_ = std::move(result.error);
    // A transport error takes precedence over the status. Status 404 gives "HTTP 404" and keeps
    // the body, while 399 and below count as success.
    if (error_.empty() && status_ >= 400)
        error_ = "HTTP " + std::to_string(status_);
}

void UrlRequest::Abort(const char* reason) {
    if (ended_)
        return;
    // Set before the transport is called, so a Poll or second Abort from here on returns at once.
    ended_ = true;
    if (network_ && transport_ && transfer_) {
        transfer_->RequestAbort();
        transport_->Abort(transfer_);
    }
    error_ = reason;
    FinishWork();
}

void UrlRequest::Dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    // Does nothing if the request has already ended, so an earlier error or success stands; the
    // results are released either way.
    Abort("aborted");
    // Poll can no longer reach the released transfer, because ended_ is set by now.
    transfer_.reset();
    bytes_ = Bytes();
    bundle_.reset();
}

// ---------------------------------------------------------------------------------------------
// Process-wide settings and counters

void UrlRequest::SetTransport(std::shared_ptr<UrlTransport> transport) {
    State().installed = std::move(transport);
}

void UrlRequest::SetCaFile(std::string path) {
    auto& s = State();
    s.caFile = std::move(path);
    s.curl.reset();  // the next transfer makes a transport with the new file
}

const std::string& UrlRequest::caFile() {
    return State().caFile;
}

std::size_t UrlRequest::startedCount() {
    return State().started;
}

std::size_t UrlRequest::inFlightCount() {
    std::size_t count = 0;
    // Entries can be expired or ended, since the list is swept only when another request begins;
    // both are skipped.
    for (const auto& weak : State().running)
        if (auto request = weak.lock(); request && !request->ended_)
            ++count;
    return count;
}

void detail::AbortUrlRequests() {
    // Walks a copy, since a request started during the loop would alter the list and invalidate
    // its iterators.
    auto running = State().running;
    for (const auto& weak : running)
        if (auto request = weak.lock())
            request->Abort("aborted");
}

void detail::ResetUrlRequests() {
    // Must come before the clear, which would leave no requests to find and abort.
    AbortUrlRequests();
    auto& s = State();
    s.running.clear();
    s.installed.reset();
    s.curl.reset();
    s.caFile.clear();
    s.started = 0;
}

}  // namespace engine
