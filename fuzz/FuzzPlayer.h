#pragma once
// One engine player for a fuzz process, on scratch application folders with an empty settings
// file and a stepped clock, so scene and bundle data can make objects and load assets.

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Clock.h"
#include "engine/Player.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz_support {

inline engine::Player& FuzzPlayer() {
    static const ScratchFolder folder("player-fuzz");
    static const std::unique_ptr<engine::Player> player = [] {
        const auto& root = folder.path();
        for (const char* name : {"app/Scenes", "persistent", "temp"})
            std::filesystem::create_directories(root / name);
        std::ofstream(root / "app" / "settings.json") << "{}";
        engine::PlayerOptions options;
        options.applicationFolder = (root / "app").string();
        options.persistentFolder = (root / "persistent").string();
        options.temporaryFolder = (root / "temp").string();
        options.clock = std::make_shared<engine::SteppedClock>();
        auto made = engine::Player::Create(options);
        Check(made != nullptr);
        return made;
    }();
    return *player;
}

}  // namespace fuzz_support
