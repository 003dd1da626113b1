/*
 * Keeps a window of URL requests open over the file list and writes each finished one into the
 * local cache. OnStart fills the window, and OnUpdate collects finished requests and enters one
 * new request for each file written. Completion is noticed at the start of the update after the
 * last file, so an empty list completes on the first update.
 */
#include "delivery/DecodeAppCommon.h"

#include "assets/AssetConst.h"
#include "delivery/AtomicFile.h"
#include "engine/UrlRequest.h"
#include "host/core/LogHelp.h"
#include "host/core/Logger.h"
#include "host/core/PathJoin.h"

void DecodeAppCommon::OnStart() {
    _loadIndex = 0;
    _decodeNum = 0;
    _lastRate = 0;
    for (auto& [name, request] : _wwwdic)
        request->Dispose();
    _wwwdic.clear();
    for (std::int32_t i = 0; i < wwwNum; ++i)
        DodeAppNext();
}

void DecodeAppCommon::DodeAppNext() {
    // OnStart calls this wwwNum times whatever the list length; with 3 files the other 7 calls end
    // here.
    if (_loadIndex >= static_cast<std::int32_t>(_streamingFiles.size()))
        return;
    const std::string& file = _streamingFiles[static_cast<std::size_t>(_loadIndex++)];
    _wwwdic.emplace_back(file, engine::UrlRequest::Get(AssetConst::www_localStreamURI() + file));
}

void DecodeAppCommon::OnUpdate() {
    const auto total = static_cast<std::int32_t>(_streamingFiles.size());
    if (_decodeNum >= total) {
        _lastRate = 0;
        OnComplete();
        return;
    }
    const std::int32_t quarter = total / 4;
    // Fewer than four files make quarter 0, which must not be divided by. With 40 files quarter is
    // 10, so 25 done gives rate 2.
    const std::int32_t rate = quarter == 0 ? 0 : _decodeNum / quarter;
    if (rate != _lastRate) {
        _lastRate = rate;
        if (LogHelp* report = LogHelp::instance())
            report->DecodeGameFinishHttp(rate);
    }
    OnProcess(_decodeNum, total);

    // From the last entered to the first; requests entered during the walk wait for the
    // next frame.
    for (std::size_t i = _wwwdic.size(); i-- > 0;) {
        // Copies the pair, because the erase below destroys the entry while name and request are
        // still needed.
        auto [name, request] = _wwwdic[i];
        if (!request->isDone())
            continue;
        _wwwdic.erase(_wwwdic.begin() + static_cast<std::ptrdiff_t>(i));
        ++_decodeNum;
        if (!request->error().empty()) {
            std::string error = request->error();
            request->Dispose();
            OnError(Logger::FormatWith("{0};{1}", name, error));
            continue;
        }
        // Result and error text are both read before Dispose.
        auto bytes = request->bytes();
        request->Dispose();
        auto target = Core::PathJoin::UnderRoot(AssetConst::localCacheURI(), name);
        if (!target || !Core::AtomicFile::WriteAll(*target, bytes)) {
            OnError(
                Logger::FormatWith("{0};{1}", name, target ? "cannot be written" : "refused name"));
            continue;
        }
        DodeAppNext();
    }
}
