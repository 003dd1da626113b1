#pragma once
// Internal: the engine's http and https transport. One background thread drives every
// transfer through a libcurl multi handle: certificate and host-name checks on, redirects
// followed only to http and https (at most 10), no proxy taken from the environment, bodies
// capped. Starting and aborting never wait for the network.

#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/UrlTransport.h"

namespace engine::detail {

class CurlTransport final : public UrlTransport {
public:
    static constexpr std::size_t kMaxBodyBytes = std::size_t(1) << 30;

    explicit CurlTransport(std::string caFile);
    // Aborts what still runs and joins the thread (quick: nothing waits for the network).
    ~CurlTransport() override;

    void Start(const std::shared_ptr<UrlTransfer>& transfer) override;
    void Abort(const std::shared_ptr<UrlTransfer>& transfer) override;

private:
    struct Active;
    void Run(std::stop_token stop);
    void Wake();

    const std::string caFile_;
    void* multi_ = nullptr;  // CURLM*, used by the worker only (besides the wake-up)
    std::mutex mutex_;
    std::vector<std::shared_ptr<UrlTransfer>> incoming_;
    std::jthread worker_;
};

}  // namespace engine::detail
