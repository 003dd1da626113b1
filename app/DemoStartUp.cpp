// DemoStartUp: stands in for the start-up front end until it exists. The front end switches
// the asset cache's bundle source on (unless the settings use local assets), calls
// Engine::StartUp once content delivery has finished, and steps the asset cache and the asset
// facade every frame; in the demo there is no delivery yet, so this component starts the game
// in its first frame and then keeps stepping the two.

#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "host/core/Engine.h"
#include "host/core/GameConfig.h"

namespace {

class DemoStartUp : public engine::MonoBehaviour {
protected:
    void Update() override {
        if (!started_) {
            started_ = true;
            StartGame();
        }
        Core::AssetMgr::instance().Step();
        Core::Utilities::Resourcer::Step();
    }

private:
    static void StartGame() {
        Engine* host = Engine::instance();
        if (!host) {
            engine::Log::Error("DemoStartUp: the scene has no Engine component");
            return;
        }
        const GameConfig* config = GameConfig::instance();
        Core::AssetMgr::useUpdate = config && !config->useLocalAssets;
        host->StartUp();
    }

    bool started_ = false;
};

ENGINE_COMPONENT(DemoStartUp, "DemoStartUp");

}  // namespace
