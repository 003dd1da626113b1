#pragma once
// A transport for tests: answers http and https requests by URL with scripted statuses,
// bodies, failures and delays, or never. Install it with UrlRequest::SetTransport. It records
// every request it was given. Main thread only.
//
//   auto net = std::make_shared<engine::ScriptedUrlTransport>();
//   engine::ScriptedAnswer answer;
//   answer.body = "7";
//   answer.delayFrames = 3;
//   net->Answer("https://cdn/v.txt", answer);
//   engine::UrlRequest::SetTransport(net);

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/UrlTransport.h"

namespace engine {

struct ScriptedAnswer {
    int status = 200;
    std::string body;
    std::string error;    // a transport failure instead of a response
    int delayFrames = 0;  // 0: done at the next frame start; n: n frame starts later
    bool never = false;   // the transfer never ends
};

class ScriptedUrlTransport final : public UrlTransport {
public:
    // The answer for a URL (exact match); later calls replace it.
    void Answer(std::string url, ScriptedAnswer answer);
    // For URLs without an answer; by default the failure "no scripted answer for <url>".
    void SetDefaultAnswer(ScriptedAnswer answer);

    const std::vector<UrlTransferRequest>& requests() const { return requests_; }
    std::size_t abortedCount() const { return aborted_; }

    void Start(const std::shared_ptr<UrlTransfer>& transfer) override;
    void Abort(const std::shared_ptr<UrlTransfer>& transfer) override;
    void Poll(const std::shared_ptr<UrlTransfer>& transfer) override;

private:
    struct Pending {
        std::shared_ptr<UrlTransfer> transfer;
        ScriptedAnswer answer;
        int dueFrame;
    };
    std::map<std::string, ScriptedAnswer> answers_;
    std::optional<ScriptedAnswer> default_;
    std::vector<Pending> pending_;
    std::vector<UrlTransferRequest> requests_;
    std::size_t aborted_ = 0;
};

}  // namespace engine
