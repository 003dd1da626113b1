// The recycling grid list against the list it replaces, in the same run: following the
// scroll through 10,000 entries (four to a row) with 30 slots, one row a step from the top to
// the bottom (2,500 steps of the list's late per-frame work), against placing all 10,000 item
// objects at their places once, as a list without recycling must before it can scroll. The
// same walk with the whole frame pump around each step (2,500 frames; the pump's own work,
// mostly rebuilding the draw calls of the moved panel, dominates) is reported beside them.
// Counters: steps and slots handed to the data callback.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "tests/support/TempDir.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"
#include "toolkit/scroll/UIScrollView.h"
#include "ui/UIScrollViewEx.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kSlots = 30;
constexpr int kPerRow = 4;
constexpr float kRow = 110;  // item height 100, gap 10

struct ListFixture {
    ListFixture() {
        dir.Write("app/settings.json", "{}");
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        auto* root = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
        auto* go = engine::GameObject::Create("List", root->transform());
        panel = go->AddComponent<toolkit::UIPanel>();
        panel->SetClipping(toolkit::UIPanel::Clipping::SoftClip);
        panel->SetBaseClipRegion({0, 0, 440, 660});
        go->AddComponent<toolkit::UIScrollView>()->SetMovement(
            toolkit::UIScrollView::Movement::Vertical);
        list = go->AddComponent<UIScrollViewEx>();
        list->_itemSize = {100, 100};
        list->_spaceSize = {10, 10};
        list->_gridSize = {kPerRow, kPerRow};
        item = engine::GameObject::Create("Item");
        item->AddComponent<toolkit::UISprite>()->SetDimensions(100, 100);
        item->SetActive(false);
    }
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    toolkit::UIPanel* panel = nullptr;
    UIScrollViewEx* list = nullptr;
    engine::GameObject* item = nullptr;
};

// Walks the list from the top to the bottom, one row a step; frames: with the frame pump.
void FollowScroll(benchmark::State& state, bool frames) {
    ListFixture f;
    long handed = 0;
    f.list->SetData(f.item, kEntries, kSlots,
                    [&handed](engine::GameObject*, int, int) { ++handed; });
    f.player->StepFrames(8, 1.0 / 60);
    const int rows = kEntries / kPerRow;
    long steps = 0;
    for (auto _ : state) {
        for (int row = 1; row <= rows; ++row) {
            f.panel->MoveTo({0, kRow * static_cast<float>(row), 0});
            if (frames)
                f.player->Step(1.0 / 60);
            else
                f.list->FollowScroll();
        }
        steps += rows;
        state.PauseTiming();
        f.panel->MoveTo({0, 0, 0});
        f.list->FollowScroll();  // back to the top
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["slots handed"] =
        static_cast<double>(handed) / static_cast<double>(state.iterations());
}

void BM_FollowScroll10000Entries30Slots(benchmark::State& state) {
    FollowScroll(state, false);
}
BENCHMARK(BM_FollowScroll10000Entries30Slots)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FollowScroll10000Entries30SlotsFramePumped(benchmark::State& state) {
    FollowScroll(state, true);
}
BENCHMARK(BM_FollowScroll10000Entries30SlotsFramePumped)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlaceAll10000Items(benchmark::State& state) {
    ListFixture f;
    engine::Transform* root = engine::GameObject::Create("ROOT", f.panel->transform())->transform();
    for (auto _ : state) {
        std::vector<engine::GameObject*> items;
        items.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            engine::GameObject* copy = engine::Instantiate(f.item, root);
            copy->SetActive(true);
            const float across = static_cast<float>(i % kPerRow) - (kPerRow - 1) / 2.0f;
            copy->transform()->SetLocalPosition(
                {across * 110, -static_cast<float>(i / kPerRow) * kRow - 50, 0});
            items.push_back(copy);
        }
        benchmark::DoNotOptimize(items.data());
        state.PauseTiming();
        for (engine::GameObject* go : items)
            engine::Object::DestroyImmediate(go);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaceAll10000Items)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
