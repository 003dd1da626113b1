#pragma once
// The base of queued requests of the alternative framework: the key, the priority handed to
// the engine's operation, the result, the time it took, and the callbacks called once when
// it completes. Subclasses override TryLoad (start), IsDone (poll) and LoadDone (complete)
// and call the base versions.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "legacy/ResourceTimeControl.h"

namespace GameResource {

template <class Data>
class RequestBase {
public:
    using DoneCallback = std::function<void(RequestBase&)>;
    using CallbackId = std::uint64_t;

    explicit RequestBase(std::uint64_t id, std::int32_t priority = 0)
        : m_id(id), m_priority(priority) {}
    virtual ~RequestBase() = default;

    CallbackId AddLoadDone(DoneCallback callback) {
        OnLoadDone.emplace_back(++nextCallbackId_, std::move(callback));
        return nextCallbackId_;
    }
    void RemoveLoadDone(CallbackId id) {
        std::erase_if(OnLoadDone, [id](const auto& entry) { return entry.first == id; });
    }

    std::uint64_t Id() const { return m_id; }
    const std::shared_ptr<Data>& asset() const { return m_data; }
    std::int64_t costTime() const { return m_costTime; }
    std::int32_t priority() const { return m_priority; }

    virtual bool TryLoad() {
        m_startTime = ResourceTimeControl::Now();
        return true;
    }
    virtual bool IsDone() { return true; }
    virtual bool LoadDone() {
        m_costTime =
            (ResourceTimeControl::Now() - m_startTime) * 1000 / ResourceTimeControl::Frequency;
        // A copy: a callback may remove itself.
        auto callbacks = OnLoadDone;
        for (auto& [id, callback] : callbacks)
            if (callback)
                callback(*this);
        return true;
    }

protected:
    std::uint64_t m_id;
    std::int32_t m_priority;
    std::shared_ptr<Data> m_data;
    std::int64_t m_costTime = 0;
    std::int64_t m_startTime = 0;
    std::vector<std::pair<CallbackId, DoneCallback>> OnLoadDone;

private:
    CallbackId nextCallbackId_ = 0;
};

}  // namespace GameResource
