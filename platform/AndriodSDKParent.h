#pragma once
// The bridge of Android editions without a channel SDK, and the base of the Android channel
// bridges: it calls methods of the host activity through the engine's native side, reads the
// battery and network state, and finds a writable persistent folder for the local cache.
// The native side answers through SdkMessage strings sent to SDKHelper::OnMessage on the
// object that Init names.
//
// Folders are looked for under a device root ("" on a device, so the candidates are "/storage/
// ..."); tests set a temporary one. The folder list and the package name are fetched once per
// process. While the bridge lives it is the host core's Core::AndroidStorage.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/NativeSide.h"
#include "platform/SDKParent.h"

class AndriodSDKParent : public SDKParent {
public:
    // The failure text of a payment on a bridge without a pay SDK.
    static constexpr const char* PAY_NOT_SUPPORTED = "pay not supported";

    void Awake() override;
    void OnDestroy() override;

    void Init(const std::string& callBackObjectName) override;
    void SetUserInfo(const std::string& data) override;  // the crash-report agent's user id
    void SetChannelVersion(const std::string& data) override;
    void OnSignalStrengthsChanged(const std::string& text) override;
    float GetBatteryLevel() override;
    float GetSignalStrength() override;
    std::string GetCpuInfo() override;
    std::string CallStringMethod(const std::string& className, const std::string& methodName,
                                 const std::string& json) override;
    void CopyTextToClipboard(const std::string& text) override;
    std::string GetNotchInfoStr() override;
    // No pay SDK here: the payment fails at once (a bridge with one overrides it).
    void Pay(const std::string& payData) override;

    std::int32_t netStrength() const { return _netStrength; }

    // Folders (static, computed once).
    static std::optional<std::string> persistentDataPath();
    static const std::vector<std::string>& persistentDataPaths();
    static std::optional<std::string> GetPersistentFile(const std::string& relativePath);
    static bool FileExists(const std::string& folder, const std::string& relativePath);
    static const std::string& bundleName();
    static std::optional<std::string> GetPersistentDataPath(
        const std::vector<std::string>& components);
    static bool IsDirectoryWritable(const std::string& path);

    // Tests: where the device's file system starts, and forgetting the fetched folders and name.
    static void SetDeviceRoot(std::string root);
    static void ResetForTests();

protected:
    // The host activity, fetched at first use and kept; NativeCallError when there is none.
    const engine::NativeObject& Activity();
    engine::NativeValue CallActivity(const std::string& method,
                                     const std::vector<engine::NativeArg>& args = {});
    std::string CallActivityText(const std::string& method,
                                 const std::vector<engine::NativeArg>& args = {});
    std::int32_t CallActivityInt(const std::string& method,
                                 const std::vector<engine::NativeArg>& args = {});

private:
    static std::optional<std::string> InternalFolder();
    static std::optional<std::string> ExternalFolder();

    std::optional<engine::NativeObject> _javaObject;
    std::int32_t _netStrength = -1;
    bool installedStorage_ = false;
};
