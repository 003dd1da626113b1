#pragma once
// How URL requests reach the network. A transport carries http and https transfers; the
// engine's own goes through libcurl on a background thread, tests install scripted ones
// (ScriptedUrlTransport) with UrlRequest::SetTransport.
//
// A UrlTransfer is shared between the request (main thread) and its transport (any thread):
// the transport reports progress and the result into it; the request reads them at frame
// starts. Whatever the transport does, a request completes only at a frame start.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Bytes.h"

namespace engine {

struct UrlTransferRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    Bytes body;               // POST only
    std::string contentType;  // POST only
};

struct UrlTransferResult {
    int status = 0;     // the HTTP status, 0 when none came
    Bytes body;         // kept for error statuses too
    std::string error;  // the transport failure's text; empty when a response came
};

class UrlTransfer {
public:
    explicit UrlTransfer(UrlTransferRequest request) : request_(std::move(request)) {}
    UrlTransfer(const UrlTransfer&) = delete;
    UrlTransfer& operator=(const UrlTransfer&) = delete;

    const UrlTransferRequest& request() const { return request_; }

    // The transport's side (any thread). Finish counts once; later calls are ignored.
    void ReportProgress(std::uint64_t received, std::uint64_t total);
    void Finish(UrlTransferResult result);
    bool abortRequested() const { return abort_.load(std::memory_order_acquire); }

    // The request's side.
    void RequestAbort() { abort_.store(true, std::memory_order_release); }
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Received over total, 0 while the total is unknown.
    float progress() const;
    // The result once finished (taken once).
    UrlTransferResult TakeResult();

private:
    const UrlTransferRequest request_;
    std::atomic<bool> abort_{false};
    std::atomic<bool> finished_{false};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> total_{0};
    std::mutex mutex_;
    UrlTransferResult result_;
};

class UrlTransport {
public:
    virtual ~UrlTransport() = default;
    // Begins the transfer; results go into it later (from any thread).
    virtual void Start(const std::shared_ptr<UrlTransfer>& transfer) = 0;
    // Stops a transfer without waiting for it.
    virtual void Abort(const std::shared_ptr<UrlTransfer>& transfer) = 0;
    // Called on the main thread at each frame start while the transfer runs.
    virtual void Poll(const std::shared_ptr<UrlTransfer>& transfer) { (void)transfer; }
};

}  // namespace engine
