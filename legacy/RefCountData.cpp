/*
 * Stamps the time in the constructors and on each AddRef and Release, so the elapsed time restarts
 * with them.
 */
#include "legacy/RefCountData.h"

#include "legacy/ResourceTimeControl.h"

namespace GameResource {

RefCountData::RefCountData() : m_lastUsedTime(ResourceTimeControl::Now()) {}

RefCountData::RefCountData(std::uint64_t id)
    : m_id(id), m_lastUsedTime(ResourceTimeControl::Now()) {}

void RefCountData::AddRef() {
    ++m_refCount;
    m_lastUsedTime = ResourceTimeControl::Now();
}

void RefCountData::Release() {
    if (m_refCount > 0)
        --m_refCount;
    m_lastUsedTime = ResourceTimeControl::Now();
}

std::int64_t RefCountData::ElapsedMilliseconds() const {
    // Multiplying before dividing keeps parts of a second: half of Frequency in ticks gives 500,
    // not 0.
    return (ResourceTimeControl::Now() - m_lastUsedTime) * 1000 / ResourceTimeControl::Frequency;
}

}  // namespace GameResource
