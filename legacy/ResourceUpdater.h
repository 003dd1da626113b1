#pragma once
// The kept component that runs the alternative framework's per-frame work: in the engine's
// late step it restarts the frame budget and calls every registered callback in registration
// order. A callback that throws is skipped over; the next one runs.
//
// A callback is registered once per identity (its target and method); the managers register
// their steps when first used, so earlier users spend the shared budget first.

#include <functional>
#include <vector>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "host/core/CallIdentity.h"

namespace GameResource {

class ResourceUpdater : public engine::MonoBehaviour {
public:
    struct UpdaterDelegate {
        Core::CallIdentity identity;
        std::function<void()> call;
        friend bool operator==(const UpdaterDelegate& a, const UpdaterDelegate& b) {
            return a.identity == b.identity;
        }
    };

    static constexpr const char* kObjectName = "VardelComponent-ResourceManager";

    // The component, made on first use on a kept object of its own (which also marks the
    // manifest loaded); none when no component can be made.
    static ResourceUpdater* Instance();
    // The component when one is recorded and alive; never makes one (for unregistering).
    static ResourceUpdater* Existing() { return ms_instance.get(); }

    void RegisterUpdater(const UpdaterDelegate& updater);
    void UnRegisterUpdater(const UpdaterDelegate& updater);
    std::size_t updaterCount() const { return updaters_.size(); }

    // Runs one late step now (what the engine calls each frame).
    void RunLateStep();

protected:
    void LateUpdate() override { RunLateStep(); }

private:
    static engine::Handle<ResourceUpdater> ms_instance;
    std::vector<UpdaterDelegate> updaters_;
};

}  // namespace GameResource
