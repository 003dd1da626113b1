#pragma once
// The host component reaches parts that are built on top of it (sound channels, the
// start-up front end, the connection facade, the log panel) through
// these slots. Each part fills its slot when it is set up; an empty slot does nothing.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Component;
}

namespace Core {

// A script function held by a host object. The binding layer implements it; the holder
// owns it and disposes it.
class IScriptFunction {
public:
    virtual ~IScriptFunction() = default;
    // False once disposed or once the script state it came from is gone.
    virtual bool IsAlive() const = 0;
    virtual void CallWithBool(bool flag) = 0;
    virtual void Dispose() = 0;
};

// The asset switches the settings component hands to asset loading when it wakes.
struct AssetSwitches {
    bool appSplit = true;         // the application ships without its split parts
    bool forceLz4Stream = false;  // set when splitting is off
    bool changeSize = false;      // the four variant-bundle flags
    bool changeName = false;
    bool xorBody = false;
    bool cipherVariant = false;
    std::string variantKey;  // never logged
};

struct HostLinks {
    // Content delivery's package source and remote version record URLs.
    std::function<void(const std::string& webUrl, const std::string& versionUrl)> setDeliveryUrls;
    // Asset loading's switches, and the asset cache's use printing.
    std::function<void(const AssetSwitches&)> setAssetSwitches;
    std::function<void(bool)> setPrintUseAssets;

    // Starts the sound channels at start-up.
    std::function<void()> initSoundChannels;
    // Closes the start-up front end's dialogs when the game is cleared.
    std::function<void()> closeFrontEndDialogs;
    // Clears the scripts' connection facade (both game connections) when it exists.
    std::function<void()> clearConnectionFacade;
    // Creates the log panel under the interface layer; answers whether one is open.
    std::function<bool()> openLogPanel;
    // Whether the remembered log panel is still open.
    std::function<bool()> logPanelOpen;
    // The open log panel's component, or none (scripts read it as Engine._logPanel).
    std::function<engine::Component*()> logPanel;
    // Content delivery's lzma file helpers behind FileTool::Compress and
    // DeCompressedBytesAndSave: (input path, output path, progress (size, done)) → success.
    using LzmaFileFunc = std::function<bool(const std::string& in, const std::string& out,
                                            std::function<void(std::int64_t, std::int64_t)>)>;
    LzmaFileFunc lzmaCompressFile;
    LzmaFileFunc lzmaDecompressFile;
    // Content delivery's cache clear (the scripts' Util.ClearCache).
    std::function<void()> clearCache;

    static HostLinks& Get();
};

}  // namespace Core
