/*
 * Runs a URL request as a routine of a scene component. Each loader overload moves its arguments
 * into the matching httpLoad, which creates the request and passes it to Await; Await checks it
 * once per frame and ends in tryDisHandler.
 */
#include "net/HttpLoader.h"

#include <utility>

namespace Solvane::Net {

void HttpLoader::loader(engine::MonoBehaviour* target, std::string url, HttpCallback handler) {
    // Without a target httpLoad is not even called, so no request is created and the handler never
    // runs.
    if (target)
        target->StartRoutine(httpLoad(std::move(url), std::move(handler)));
}

void HttpLoader::loader(engine::MonoBehaviour* target, std::string url, engine::Bytes postData,
                        HttpCallback handler) {
    if (target)
        target->StartRoutine(httpLoad(std::move(url), std::move(postData), std::move(handler)));
}

void HttpLoader::loader(engine::MonoBehaviour* target, std::string url, engine::UrlForm form,
                        HttpCallback handler) {
    if (target)
        target->StartRoutine(httpLoad(std::move(url), std::move(form), std::move(handler)));
}

// The parameters are taken by value so that the coroutine frame owns them; references could dangle
// once the routine is suspended.
engine::Routine HttpLoader::Await(std::shared_ptr<engine::UrlRequest> request,
                                  HttpCallback handler) {
    while (!request->isDone())
        co_await engine::NextFrame{};
    // Only isDone was tested, so the handler has to look at the outcome itself.
    tryDisHandler(handler, request);
}

engine::Routine HttpLoader::httpLoad(std::string url, HttpCallback handler) {
    return Await(engine::UrlRequest::Get(std::move(url)), std::move(handler));
}

engine::Routine HttpLoader::httpLoad(std::string url, engine::Bytes postData,
                                     HttpCallback handler) {
    return Await(engine::UrlRequest::Post(std::move(url), std::move(postData), kRawContentType),
                 std::move(handler));
}

engine::Routine HttpLoader::httpLoad(std::string url, engine::UrlForm form, HttpCallback handler) {
    return Await(engine::UrlRequest::Post(std::move(url), form), std::move(handler));
}

void HttpLoader::tryDisHandler(const HttpCallback& handler,
                               const std::shared_ptr<engine::UrlRequest>& request) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (handler)
        handler(request);
}

}  // namespace Solvane::Net
