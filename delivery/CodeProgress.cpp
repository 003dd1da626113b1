/*
 * Passes the codec's byte counts on to the stored callback, if one is set.
 */
#include "delivery/CodeProgress.h"

void CodeProgress::SetProgress(std::int64_t, std::int64_t) {}

void CodeProgress::SetProgressPercent(std::int64_t fileSize, std::int64_t processedSize) {
    if (m_ProgressDelegate)
        m_ProgressDelegate(fileSize, processedSize);
}
