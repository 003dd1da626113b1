#include "host/core/ErrorLog.h"

namespace Core {

void ErrorLog::Append(std::string entry) {
    if (entry.empty())
        return;
    // The newest entry is the one a reader most needs: keep its head even when it alone
    // is over the bound.
    if (entry.size() > kMaxBytes)
        entry.resize(kMaxBytes);
    std::lock_guard lock(mutex_);
    bytes_ += entry.size();
    entries_.push_back(std::move(entry));
    while (bytes_ > kMaxBytes) {
        bytes_ -= entries_.front().size();
        entries_.pop_front();
    }
}

std::string ErrorLog::Text() const {
    std::lock_guard lock(mutex_);
    std::string text;
    text.reserve(bytes_);
    for (const auto& entry : entries_)
        text += entry;
    return text;
}

void ErrorLog::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    bytes_ = 0;
}

std::size_t ErrorLog::size() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

}  // namespace Core
