#pragma once
// The older version stack on the legacy fixture: the settings component (its local cache
// folder is persistent/), the host component the routines run on, and a loopback HTTP server
// as the base URL. The download queue's worker runs for each test and stops after it.

#include <zlib.h>
#include <chrono>
#include <thread>

#include "engine/GameObject.h"
#include "host/core/Engine.h"
#include "host/core/GameConfig.h"
#include "legacy/DownloadManager.h"
#include "legacy/VersionManager.h"
#include "tests/legacy/LegacyFixture.h"
#include "tests/support/HttpTestServer.h"

namespace legacy_testing {

class VersionStackFixture : public LegacyFixture {
protected:
    void SetUp() override {
        LegacyFixture::SetUp();
        auto* configObject = engine::GameObject::Create("Config");
        config = configObject->AddComponent<GameConfig>();
        host = engine::GameObject::Create("Host")->AddComponent<Engine>();
        VersionManager::instance().Reset();
        VersionManager::instance().SetBaseUrl(server.Url("/"));
        DownloadManager::instance().Init();
    }
    void TearDown() override {
        DownloadManager::instance().Dispose();
        VersionManager::instance().Reset();
        LegacyFixture::TearDown();
    }

    bool RunUntil(const std::function<bool()>& done, int frames = 20000) {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }

    std::string Cache(const std::string& name) const { return dir.str() + "/persistent/" + name; }

    static std::uint32_t Crc(const std::string& bytes) {
        return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                                reinterpret_cast<const Bytef*>(bytes.data()),
                                                static_cast<uInt>(bytes.size())));
    }

    testing_support::HttpTestServer server;
    GameConfig* config = nullptr;
    Engine* host = nullptr;
};

}  // namespace legacy_testing
