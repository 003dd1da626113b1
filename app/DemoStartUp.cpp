// DemoStartUp: stands in for the start-up front end until it exists. The front end calls
// Engine::StartUp once content delivery has finished; in the demo there is no delivery yet,
// so this component calls it in its first frame and then switches itself off.

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "host/core/Engine.h"

namespace {

class DemoStartUp : public engine::MonoBehaviour {
protected:
    void Update() override {
        SetEnabled(false);
        Engine* host = Engine::instance();
        if (!host) {
            engine::Log::Error("DemoStartUp: the scene has no Engine component");
            return;
        }
        host->StartUp();
    }
};

ENGINE_COMPONENT(DemoStartUp, "DemoStartUp");

}  // namespace
