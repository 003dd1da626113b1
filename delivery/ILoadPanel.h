#pragma once
// The loading panel as the start-up front end drives it. The interface code implements it
// (the panel object "MAIN/UI_LoadPanel" and its LoadingPanel component) and installs an
// opener; the front end only ever talks to this contract, in this order: open, the normal
// loader switch, then state, texts, versions and slider values, and finally Close.

#include <functional>
#include <memory>
#include <string>

#include "delivery/VersionMgr.h"

namespace Core {

class ILoadPanel {
public:
    virtual ~ILoadPanel() = default;
    // true hides, false shows the version labels and the state text.
    virtual void SetNormalLoader(bool normal) = 0;
    virtual void SetState(VersionMgr::UpdateState state) = 0;
    virtual void SetLoading(const std::string& text) = 0;
    virtual void SetVersion(const std::string& current, const std::string& next) = 0;
    // 0 to 1.
    virtual void SetSliderValue(float value) = 0;
    // Destroys the panel object and releases its asset from the asset cache. Called once;
    // the panel is not used afterwards.
    virtual void Close() = 0;

    // Opens a panel; none when its asset is missing (the opener logs why).
    using Opener = std::function<std::unique_ptr<ILoadPanel>()>;
    static void SetOpener(Opener opener);
    static std::unique_ptr<ILoadPanel> Open();
};

}  // namespace Core
