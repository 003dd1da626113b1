/*
 * Plays back prepared answers in place of network transfers. Starting a transfer copies the answer
 * for its URL, with the frame it falls due, into a pending list; a later poll of that same
 * transfer delivers it. Due frames are measured with Time::frameCount, so answers wait until
 * frames advance. An entry leaves the list when it is delivered or aborted.
 */
#include "engine/ScriptedUrlTransport.h"

#include <algorithm>

#include "engine/Time.h"

namespace engine {

void ScriptedUrlTransport::Answer(std::string url, ScriptedAnswer answer) {
    answers_[std::move(url)] = std::move(answer);
}

void ScriptedUrlTransport::SetDefaultAnswer(ScriptedAnswer answer) {
    default_ = std::move(answer);
}

void ScriptedUrlTransport::Start(const std::shared_ptr<UrlTransfer>& transfer) {
    const UrlTransferRequest& request = transfer->request();
    requests_.push_back(request);
    // A copy, so a later Answer call doesn't change transfers already started.
    ScriptedAnswer answer;
    if (auto it = answers_.find(request.url); it != answers_.end()) {
        answer = it->second;
    } else if (default_) {
        answer = *default_;
    } else {
        answer.status = 0;
        answer.error = "no scripted answer for " + request.url;
    }
    // Started in frame 10 with delayFrames 3, this gives 14; negative delays count as 0.
    int due = Time::frameCount() + 1 + std::max(0, answer.delayFrames);
    pending_.push_back({transfer, std::move(answer), due});
}

void ScriptedUrlTransport::Abort(const std::shared_ptr<UrlTransfer>& transfer) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.transfer == transfer; });
    if (it != pending_.end()) {
        pending_.erase(it);
        ++aborted_;
    }
}

void ScriptedUrlTransport::Poll(const std::shared_ptr<UrlTransfer>& transfer) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.transfer == transfer; });
    if (it == pending_.end() || it->answer.never || Time::frameCount() < it->dueFrame)
        return;
    UrlTransferResult result;
    result.error = it->answer.error;
    if (result.error.empty()) {
        result.status = it->answer.status;
        result.body.assign(it->answer.body.begin(), it->answer.body.end());
    }
    // The result was copied out first because erasing destroys the answer.
    pending_.erase(it);
    transfer->Finish(std::move(result));
}

}  // namespace engine
