#pragma once
// The split-package gate the asset facade passes every load through: content delivery answers
// whether all split parts of the application are present, and whether a path may load before
// them. Until content delivery installs its gate, every path may load.
// Main thread.

#include <memory>
#include <string_view>

namespace Core {

class ISplitGate {
public:
    virtual ~ISplitGate() = default;
    virtual bool AppSplitLoaded() = 0;
    virtual bool InAppSource(std::string_view path) = 0;

    // The installed gate (the open gate when none is installed). Installing none restores it.
    static ISplitGate& Installed();
    static void Install(std::shared_ptr<ISplitGate> gate);
};

// Everything is present: every path may load.
class OpenSplitGate final : public ISplitGate {
public:
    bool AppSplitLoaded() override { return true; }
    bool InAppSource(std::string_view) override { return true; }
};

}  // namespace Core
