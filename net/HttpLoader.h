#pragma once
// A routine-based HTTP loader: one engine URL request (a GET, a POST of raw bytes or a POST
// of form fields) run as a routine of a scene component; the handler gets the finished
// request. Nothing is retried, verified or logged. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "engine/Bytes.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"
#include "engine/UrlRequest.h"

namespace Solvane::Net {

class HttpLoader {
public:
    using HttpCallback = std::function<void(const std::shared_ptr<engine::UrlRequest>&)>;

    // Start the matching routine on target (nothing without a target).
    static void loader(engine::MonoBehaviour* target, std::string url, HttpCallback handler);
    static void loader(engine::MonoBehaviour* target, std::string url, engine::Bytes postData,
                       HttpCallback handler);
    static void loader(engine::MonoBehaviour* target, std::string url, engine::UrlForm form,
                       HttpCallback handler);

    // The routines: start the request, wait on later frames until it is done, then hand it
    // to the handler when one is set.
    static engine::Routine httpLoad(std::string url, HttpCallback handler);
    static engine::Routine httpLoad(std::string url, engine::Bytes postData, HttpCallback handler);
    static engine::Routine httpLoad(std::string url, engine::UrlForm form, HttpCallback handler);

    static void tryDisHandler(const HttpCallback& handler,
                              const std::shared_ptr<engine::UrlRequest>& request);

    // The content type of a raw-bytes POST.
    static constexpr const char* kRawContentType = "application/octet-stream";

private:
    static engine::Routine Await(std::shared_ptr<engine::UrlRequest> request, HttpCallback handler);
};

}  // namespace Solvane::Net
