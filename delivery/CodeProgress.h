#pragma once
// The LZMA codec's progress receiver. The codec's own notification (SetProgress) does
// nothing, so no progress reaches the callback through it; SetProgressPercent does.

#include <cstdint>
#include <functional>

class CodeProgress {
public:
    using ProgressDelegate = std::function<void(std::int64_t fileSize, std::int64_t processedSize)>;

    explicit CodeProgress(ProgressDelegate progress) : m_ProgressDelegate(std::move(progress)) {}
    virtual ~CodeProgress() = default;

    virtual void SetProgress(std::int64_t inSize, std::int64_t outSize);
    void SetProgressPercent(std::int64_t fileSize, std::int64_t processedSize);

    ProgressDelegate m_ProgressDelegate;
};
