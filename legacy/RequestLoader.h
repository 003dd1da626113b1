#pragma once
// The per-frame request queue of the alternative framework, first in, first out. Each step
// starts at most one waiting request, then, while the shared frame budget lasts, moves
// running requests whose operation is done to the finished list and completes finished ones.
// The budget is tested after each request, so one is always handled when the step is
// reached with budget left. Main thread only.

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "legacy/ResourceTimeControl.h"

namespace GameResource {

template <class Request, class Data>
class RequestLoader {
public:
    std::shared_ptr<Request> TryGetRequest(std::uint64_t id) const {
        auto it = m_dict.find(id);
        return it == m_dict.end() ? nullptr : it->second;
    }

    // False when a request with the same id waits already.
    bool PushRequst(std::shared_ptr<Request> request) {
        if (!request || m_dict.count(request->Id()))
            return false;
        const std::uint64_t id = request->Id();
        m_dict.emplace(id, std::move(request));
        m_undload.push_back(id);
        return true;
    }

    void Update() {
        if (!m_undload.empty()) {
            const std::uint64_t id = m_undload.front();
            m_undload.pop_front();
            if (auto request = TryGetRequest(id)) {
                if (request->TryLoad())
                    m_loading.push_back(id);
                else
                    m_loaded.push_back(id);
            }
        }
        if (ResourceTimeControl::TimeOut())
            return;
        for (auto it = m_loading.begin(); it != m_loading.end();) {
            auto request = TryGetRequest(*it);
            if (!request) {
                it = m_loading.erase(it);
            } else if (request->IsDone()) {
                m_loaded.push_back(*it);
                it = m_loading.erase(it);
            } else {
                ++it;
            }
            if (ResourceTimeControl::TimeOut())
                break;
        }
        if (ResourceTimeControl::TimeOut())
            return;
        for (auto it = m_loaded.begin(); it != m_loaded.end();) {
            const std::uint64_t id = *it;
            auto request = TryGetRequest(id);
            if (!request) {
                it = m_loaded.erase(it);
            } else if (request->LoadDone()) {
                m_dict.erase(id);
                it = m_loaded.erase(it);
            } else {
                ++it;
            }
            if (ResourceTimeControl::TimeOut())
                break;
        }
    }

    std::size_t waitingCount() const { return m_undload.size(); }
    std::size_t runningCount() const { return m_loading.size(); }
    std::size_t finishedCount() const { return m_loaded.size(); }
    std::size_t requestCount() const { return m_dict.size(); }

private:
    std::list<std::uint64_t> m_loaded;
    std::list<std::uint64_t> m_loading;
    std::list<std::uint64_t> m_undload;
    std::unordered_map<std::uint64_t, std::shared_ptr<Request>> m_dict;
};

}  // namespace GameResource
