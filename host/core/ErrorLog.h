#pragma once
// The host's in-memory error log: engine errors and host failure lines, in the order they
// were added, for the log panel. Bounded: past kMaxBytes the oldest whole entries go.
// Every operation takes the one lock, so the game connections may append from their
// socket threads.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace Core {

class ErrorLog {
public:
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

    void Append(std::string entry);
    std::string Text() const;  // all entries, concatenated
    void Clear();
    std::size_t size() const;  // bytes held

private:
    mutable std::mutex mutex_;
    std::deque<std::string> entries_;
    std::size_t bytes_ = 0;
};

}  // namespace Core
