#pragma once
// The store's expansion-file downloader of Android devices. This build carries none: by
// default no downloader is available. Tests install the fake, which answers what they set and
// records each fetch request.

#include <memory>
#include <optional>
#include <string>

namespace sdk {

class IExpansionDownloader {
public:
    virtual ~IExpansionDownloader() = default;
    virtual bool ExternalStorageAvailable() = 0;
    // The path of the main expansion archive when it is on the device.
    virtual std::optional<std::string> MainExpansionPath() = 0;
    // Asks the store to download the main expansion archive.
    virtual void FetchMainExpansion() = 0;

    // The device's downloader; none when the platform offers none.
    static IExpansionDownloader* Current();
    static void Install(std::shared_ptr<IExpansionDownloader> downloader);
};

class FakeExpansionDownloader final : public IExpansionDownloader {
public:
    bool ExternalStorageAvailable() override { return externalStorage; }
    std::optional<std::string> MainExpansionPath() override { return mainPath; }
    void FetchMainExpansion() override { ++fetches; }

    bool externalStorage = true;
    std::optional<std::string> mainPath;
    int fetches = 0;
};

}  // namespace sdk
