#pragma once
// The report component of the first scene. When it wakes it takes the channel id from the
// edition record, picks the device-information source, reads the device description once
// and signs it: the signature is the lower-case MD5 of the device id followed by the
// report secret (the secret alone without a description). It then posts device reports as
// form posts to the edition's host under "log/": activation, the start and end of a content
// update, and the start, progress and end of the first-start extraction.
//
// Reports are fire-and-forget: nobody waits for them and their answers and failures are
// ignored. The component keeps each request until it has ended (at most
// kMaxReportsInFlight at once; a report beyond that is dropped with a warning) and cancels
// those still running when the application quits or the component goes away, without
// waiting for the network.
//
// The settings component must wake first (it loads the edition record and the secret). The
// secret is never logged; the device description is logged with its identifiers masked.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/UrlRequest.h"
#include "host/core/IDeviceInfoSource.h"

class LogHelp : public engine::MonoBehaviour {
public:
    static constexpr int kDefaultChannelId = 99999;
    static constexpr std::size_t kMaxReportsInFlight = 32;

    // The live report component, or none.
    static LogHelp* instance();

    // Fields (visible to scripts). The device fields come from the device JSON.
    std::string device_model;
    std::string os_ver;
    std::string mac_addr;
    std::string udid;
    std::string os_name;
    std::string app_ver;  // the shown application version, set by the start-up front end
    std::string network;  // not used by the reports; they ask the source at send time
    int group_id = 0;
    std::string app_channel;   // set by scripts only
    std::string platform_tag;  // set by scripts only; the reports send the edition's kind
    std::string content;       // the device JSON as received
    std::string logSign;       // 32 lower-case hexadecimal characters
    int channel_id = kDefaultChannelId;

    // The reports ("log/activation", "log/update", "log/decodeStart", "log/decode" + step,
    // "log/decodeFinish").
    void ActiveGameHttpRequest();
    // reachUpdateTime: seconds since 1970-01-01 UTC when the update started; updateStatus: 0
    // started, 1 finished, -1 failed; useTime: seconds the update took.
    void UpdateVersionHttpRequest(std::int64_t reachUpdateTime, int updateStatus, int useTime);
    // Writes the engine log line "DecodeGameStartHttp", then posts the report.
    void DecodeGameStartHttp();
    void DecodeGameFinishHttp(int step);
    void DecodeGameFinishHttpRequest();

    // Sets app_ver (the empty text in the editor).
    void SetAppVer(const std::string& version);
    void SetPlatformTag(const std::string& tag);
    std::string GetNetworkState();
    const std::string& GetDeviceInfo() const { return content; }
    void RestartApp(int delay);

    // The source picked when the component woke (logIns); none before.
    Core::IDeviceInfoSource* deviceInfoSource() const { return logIns.get(); }
    // Reports started and not yet ended (ended ones are let go each frame and at each send).
    std::size_t reportsInFlight() const;

    ~LogHelp() override;

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void _ReadDeviceInfo();
    Core::IDeviceInfoSource& _Source();
    engine::UrlForm _BaseForm();
    void _Post(std::string_view path, const engine::UrlForm& form);
    void _ReleaseEnded();
    void _CancelAll();

    std::unique_ptr<Core::IDeviceInfoSource> logIns;
    std::vector<std::shared_ptr<engine::UrlRequest>> inFlight_;
    bool isInstance_ = false;
};
