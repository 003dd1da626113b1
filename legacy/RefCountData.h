#pragma once
// The base of every counted record of the alternative framework: a key, a user count that
// never goes below zero, and the time of the last count change.

#include <cstdint>

namespace GameResource {

class RefCountData {
public:
    RefCountData();
    explicit RefCountData(std::uint64_t id);
    virtual ~RefCountData() = default;

    void AddRef();
    // At zero only the last use is refreshed.
    void Release();
    bool IsRefZero() const { return m_refCount == 0; }
    std::uint64_t Id() const { return m_id; }
    std::uint64_t refCount() const { return m_refCount; }
    // Whole milliseconds since the last count change.
    std::int64_t ElapsedMilliseconds() const;
    void MergeRefCount(const RefCountData& other) { m_refCount += other.m_refCount; }

protected:
    std::uint64_t m_id = 0;
    std::uint64_t m_refCount = 0;
    std::int64_t m_lastUsedTime = 0;
};

}  // namespace GameResource
