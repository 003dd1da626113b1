#pragma once
// First-start extraction on Android: the host activity copies the packaged content into the
// local cache ("StartCopy"), and the job polls its status ("GetCopyStatus": empty while
// copying, "ok" when done, anything else an error) and count ("GetCopyNum").

#include "delivery/DecodeApp.h"
#include "engine/NativeSide.h"

#include <optional>

class DecodeAppAndroid final : public DecodeApp {
protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // The host activity, fetched on first use; none (logged) when the bridge has none.
    std::optional<engine::NativeObject> JavaObject();
    // Calls the activity; a failing call ends the job with its text.
    std::optional<engine::NativeValue> CallActivity(const std::string& method,
                                                    const std::vector<engine::NativeArg>& args);

    std::optional<engine::NativeObject> _javaObject;
    bool _fetched = false;
};
