/*
 * Runs URL transfers on one worker thread. Start queues a transfer under the mutex and Abort only
 * sets a flag on it; both then wake the worker, which alone adds, drives and removes curl handles.
 * Each pass of Run takes in the queue, lets curl work, reports finished transfers through Finish,
 * drops aborted ones and sleeps until there is something to do. Curl's callbacks run on the worker
 * too, inside curl_multi_perform, so an Active needs no lock.
 */
#include "engine/detail/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace engine::detail {
namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// One transfer in progress. Curl holds raw pointers to this object and its error buffer, so it
// stays at one heap address, owned by a unique_ptr, until its handle is gone.
struct CurlTransport::Active {
    std::shared_ptr<UrlTransfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Bytes body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Active() {
        // The handle goes first because it still points to the header list, which curl doesn't
        // copy.
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }

    static size_t OnData(char* data, size_t size, size_t count, void* self) {
        auto* a = static_cast<Active*>(self);
        const size_t n = size * count;
        // A body of exactly kMaxBodyBytes still passes; the first chunk that would go beyond it is
        // refused whole.
        if (a->body.size() + n > kMaxBodyBytes) {
            a->tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        a->body.insert(a->body.end(), data, data + n);
        return n;
    }

    static int OnProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* a = static_cast<Active*>(self);
        // Curl gives a total of 0 while the length is unknown, and that 0 is passed on.
        a->transfer->ReportProgress(now > 0 ? std::uint64_t(now) : 0,
                                    total > 0 ? std::uint64_t(total) : 0);
        // A nonzero return makes curl end the transfer.
        return a->transfer->abortRequested() ? 1 : 0;
    }
};

CurlTransport::CurlTransport(std::string caFile) : caFile_(std::move(caFile)) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    // Started last, since Run uses multi_ at once.
    worker_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

CurlTransport::~CurlTransport() {
    // Stop is requested before the wake-up, so the woken worker sees it and leaves its loop. The
    // multi handle is freed only after the join, when no thread can still be using it.
    worker_.request_stop();
    Wake();
    if (worker_.joinable())
        worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlTransport::Wake() {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlTransport::Start(const std::shared_ptr<UrlTransfer>& transfer) {
    {
        // Held just for the push, as the worker holds it just for a swap, so neither waits on the
        // other's real work.
        std::lock_guard lock(mutex_);
        incoming_.push_back(transfer);
    }
    Wake();
}

void CurlTransport::Abort(const std::shared_ptr<UrlTransfer>& transfer) {
    transfer->RequestAbort();
    Wake();
}

void CurlTransport::Run(std::stop_token stop) {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Active>> active;

    auto finish = [&](Active& a, CURLcode code) {
        // Curl writes a long here; it stays 0 when no response arrived.
        long status = 0;
        curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
        UrlTransferResult result;
        result.status = static_cast<int>(status);
        result.body = std::move(a.body);
        // Checked first because curl itself would only report a general write error for a body
        // over the cap.
        if (a.tooLarge)
            result.error =
                "the response is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        else if (code != CURLE_OK)
            result.error = a.errorText[0] ? a.errorText : curl_easy_strerror(code);
        a.transfer->Finish(std::move(result));
    };
    // The handle must leave the multi handle before erase destroys the Active and cleans it up.
    auto remove = [&](Active* a) {
        curl_multi_remove_handle(multi, a->easy);
        active.erase(std::find_if(active.begin(), active.end(),
                                  [a](const auto& p) { return p.get() == a; }));
    };

    while (!stop.stop_requested()) {
        std::vector<std::shared_ptr<UrlTransfer>> incoming;
        {
            std::lock_guard lock(mutex_);
            incoming.swap(incoming_);
        }
        for (auto& transfer : incoming) {
            // Aborted while still queued: it never reaches curl and gets no Finish call.
            if (transfer->abortRequested())
                continue;
            auto a = std::make_unique<Active>();
            a->transfer = transfer;
            a->easy = curl_easy_init();
            const UrlTransferRequest& request = transfer->request();
            CURL* e = a->easy;
            curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
            curl_easy_setopt(e, CURLOPT_PROXY, "");  // never a proxy from the environment
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!caFile_.empty())
                curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str());
            // Keeps curl from using signals for timeouts, which is unsafe with several threads.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errorText);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Active::OnData);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
            curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Active::OnProgress);
            curl_easy_setopt(e, CURLOPT_XFERINFODATA, a.get());
            if (request.method == "POST") {
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                // Curl keeps this pointer instead of copying the bytes, so the body must stay
                // unchanged until the transfer ends. The explicit size lets it contain zero bytes.
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size()));
                std::string header = "Content-Type: " + request.contentType;
                a->headers = curl_slist_append(a->headers, header.c_str());
                curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->headers);
            }
            curl_multi_add_handle(multi, e);
            active.push_back(std::move(a));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            for (auto& a : active) {
                if (a->easy == message->easy_handle) {
                    Active* done = a.get();
                    // The result is read before remove, which invalidates the message. The break
                    // is needed as well, since the erase invalidates the loop's iterators.
                    finish(*done, message->data.result);
                    remove(done);
                    break;
                }
            }
        }
        // Aborted transfers leave at once, whether or not curl noticed yet.
        std::vector<Active*> aborted;
        // Collected first because remove erases from active. These leave without a Finish call.
        for (auto& a : active)
            if (a->transfer->abortRequested())
                aborted.push_back(a.get());
        for (Active* a : aborted)
            remove(a);

        // Sleeps for at most 1000 ms, less on network activity or a wake-up. A wake-up sent before
        // the poll begins makes it return at once, so none is lost.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& a : active)
        curl_multi_remove_handle(multi, a->easy);
    active.clear();
}

}  // namespace engine::detail
