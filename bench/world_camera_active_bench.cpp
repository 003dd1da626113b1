// The camera-view activation registry's full update over 5,000 registered objects against a
// plain planes-versus-box loop over the same boxes, in the same run: the gap is the walk's
// liveness checks and the active-flag comparison. The counter "allocs_per_call" counts heap
// allocations per update (expected 0).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "tests/support/TempDir.h"
#include "world/CameraActiveMgr.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// The replaced global allocation functions pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kObjects = 5000;

struct Environment {
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    std::vector<engine::Bounds> boxes;

    Environment() {
        dir.Write("app/settings.json", "{}");
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.clock = std::make_shared<engine::SteppedClock>();
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>()->SetFarClipPlane(200);
        Core::CameraActiveMgr::Reset();
        Core::CameraActiveMgr::maxActive = kObjects;
        Core::CameraActiveMgr::InitScene();
        // A field of objects around the camera: about half in view.
        for (int i = 0; i < kObjects; ++i) {
            auto* go = engine::GameObject::Create("prop");
            const float x = static_cast<float>((i % 100) - 50) * 2.0f;
            const float z = static_cast<float>((i / 100) - 25) * 4.0f;
            go->transform()->SetPosition({x, 0, z});
            Core::CameraActiveMgr::AddActive(go, i % 3, i % 5 == 0);
            boxes.push_back(Core::CameraActiveMgr::GetBounds(go));
        }
    }
};

Environment& Env() {
    static Environment env;
    return env;
}

void BM_CameraActiveUpdateAll(benchmark::State& state) {
    Env();
    Core::CameraActiveMgr::UpdateAll();  // settle the active flags
    const long before = allocations.load();
    for (auto _ : state)
        Core::CameraActiveMgr::UpdateAll();
    state.counters["allocs_per_call"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(Core::CameraActiveMgr::count());
}
BENCHMARK(BM_CameraActiveUpdateAll)->UseRealTime();

void BM_PlainPlanesLoop(benchmark::State& state) {
    Environment& env = Env();
    engine::Camera* camera = engine::Camera::main();
    std::array<engine::Plane, 6> planes{};
    for (auto _ : state) {
        engine::GeometryUtility::CalculateFrustumPlanes(
            camera->projectionMatrix() * camera->worldToCameraMatrix(), planes.data(),
            planes.size());
        int visible = 0;
        for (const auto& box : env.boxes)
            visible += engine::GeometryUtility::TestPlanesAABB(planes, box) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(BM_PlainPlanesLoop)->UseRealTime();

}  // namespace
