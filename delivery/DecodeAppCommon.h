#pragma once
// First-start extraction by URL requests: up to wwwNum packaged files in flight, each written
// into the local cache (under a temporary name, renamed when whole) as it arrives; a report
// goes out as each quarter of the files is passed.

#include "delivery/DecodeApp.h"

#include <memory>
#include <utility>

namespace engine {
class UrlRequest;
}

class DecodeAppCommon final : public DecodeApp {
public:
    static constexpr std::int32_t wwwNum = 10;

    std::int32_t _loadIndex = 0;
    std::int32_t _decodeNum = 0;
    std::int32_t _lastRate = 0;
    // Requests in the order they were entered, by file name.
    std::vector<std::pair<std::string, std::shared_ptr<engine::UrlRequest>>> _wwwdic;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void DodeAppNext();
};
