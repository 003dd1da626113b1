/*
 * Passes a transfer's progress and outcome between threads: progress through independent atomics,
 * the result under a mutex with finished_ as the signal that it is ready to take.
 */
#include "engine/UrlTransport.h"

namespace engine {

void UrlTransfer::ReportProgress(std::uint64_t received, std::uint64_t total) {
    received_.store(received, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
}

void UrlTransfer::Finish(UrlTransferResult result) {
    std::lock_guard lock(mutex_);
    if (finished_.load(std::memory_order_relaxed))
        return;
    result_ = std::move(result);
    // Set after result_ is written: the release store pairs with the acquire load in finished().
    finished_.store(true, std::memory_order_release);
}

float UrlTransfer::progress() const {
    if (finished())
        return 1.0f;
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    const std::uint64_t received = received_.load(std::memory_order_relaxed);
    // An unknown total must not reach the division; 30 of 120 bytes gives 0.25.
    if (total == 0)
        return 0.0f;
    return received >= total ? 1.0f : static_cast<float>(double(received) / double(total));
}

UrlTransferResult UrlTransfer::TakeResult() {
    std::lock_guard lock(mutex_);
    return std::move(result_);
}

}  // namespace engine
