/*
 * Holds the one process-wide downloader: Install replaces and shares ownership, Current lends a
 * raw pointer, null until something is installed.
 */
#include "sdk/ExpansionDownloader.h"

namespace sdk {

namespace {
std::shared_ptr<IExpansionDownloader>& Slot() {
    static std::shared_ptr<IExpansionDownloader> downloader;
    return downloader;
}
}  // namespace

IExpansionDownloader* IExpansionDownloader::Current() {
    return Slot().get();
}

void IExpansionDownloader::Install(std::shared_ptr<IExpansionDownloader> downloader) {
    Slot() = std::move(downloader);
}

}  // namespace sdk
