#pragma once
// The start-up road with its real parts joined: the first scene "Road" (fixtures/road/Road.json:
// the settings component with the start-up texts "[Name]", the host component, the scene root,
// the interface root with the 2D interface camera and the splash panel), the loading panel
// "MAIN/UI_LoadPanel" with its LoadingPanel, a two-button dialog that takes touches, the Lua
// host reading its scripts from the script bundle "lua/lua" through the asset facade, and the
// update machine against the loopback publisher with a real preload.
//
// Built on the front end's fixture (stepped clock, publisher, the dialog, font and shader
// bundles, the start-up count); here the splash panel alone steps the front end, once in each
// frame of the player, and the loading panel is sampled at the end of every frame.

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "assets/ResourcerScriptSource.h"
#include "engine/SceneManager.h"
#include "host/script/EventManager.h"
#include "host/script/LuaClientSLV.h"
#include "luabind/DebugLog.h"
#include "tests/delivery/FrontEndFixture.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UICamera.h"
#include "ui/LoadPanelView.h"
#include "ui/LoadingPanel.h"
#include "ui/SplashPanel.h"

namespace road_testing {

inline const std::filesystem::path kRoadSources = ROAD_FIXTURE_SOURCES;
inline const std::filesystem::path kRoadBundles = ROAD_FIXTURE_BUNDLES;

// What the loading panel showed at the end of a frame, with the state the front end had
// reported last.
struct PanelSample {
    State state = State::none;
    std::string text;  // stateDes
    float slider = 0;
    bool sliderShown = false;
    std::string version, newVersion;
    bool operator==(const PanelSample&) const = default;
};

class StartUpRoadFixture : public front_end_testing::FrontEndFixture {
protected:
    static constexpr const char* kPanelObject = "UIRoot/Camera/UI_LoadPanel(Clone)";
    static constexpr const char* kPanelAsset = "main/ui_loadpanel";

    void SetUp() override {
        FrontEndFixture::SetUp();
        Core::Manager::EventManager::Quit();
        luabind::DebugLog::SetEnabled(true);
        toolkit::UICamera::ResetInputState();

        LoadPanelView::Install();
        Core::IScriptSource::Install(std::make_shared<Core::ResourcerScriptSource>());
        // The preload loads through the asset cache as it does in the game, and is recorded.
        VersionMgr::links().preloadAsset =
            [this, load = savedLinks.preloadAsset](const std::string& path) {
                preloaded.push_back(path);
                load(path);
            };

        InstallPackaged("main/ui_loadpanel.bundle", ui_testing::kPanelBundle);
        InstallPackaged("main/ui_loadconfirmpanel2.bundle",
                        kRoadBundles / "packaged/main/ui_loadconfirmpanel2.bundle");
        InstallPackaged("lua/lua.bundle", kRoadBundles / "packaged/lua/lua.bundle");
        dir.Write("app/Resources/preloadFiles.txt", ";roles/hero,roles/mount,maps/town");
        dir.Write("app/Scenes/Road.json", ReadFile(kRoadSources / "Road.json"));
    }

    void TearDown() override {
        toolkit::UICamera::ResetInputState();
        FrontEndFixture::TearDown();
        Core::Manager::EventManager::Quit();
    }

    // A bundle as the packaged copy of the asset path.
    void InstallPackaged(const std::string& path, const std::filesystem::path& packed) {
        auto target = dir / "app/StreamingAssets/and" / path;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(packed, target,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    static std::string UpdatedBundle(const std::string& path) {
        return ReadFile(kRoadBundles / "updated" / (path + ".bundle"));
    }

    // Bytes that do not compress, so that a package carrying them downloads in several reads.
    static std::string Filler(std::size_t size) {
        std::mt19937 random(20240601);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xff);
        return bytes;
    }

    // Remote versions 1, 2, 3: update.upk1 brings two preloaded bundles and 1.5 MB of data,
    // update.upk2 the third preloaded bundle and the script bundle of content version 3.
    void PublishRoad() {
        pkg1 = MakePackage("upk1", {{"roles/hero.bundle", UpdatedBundle("roles/hero")},
                                    {"roles/mount.bundle", UpdatedBundle("roles/mount")},
                                    {"data/filler.bytes", Filler(1'500'000)}});
        pkg2 = MakePackage("upk2", {{"maps/town.bundle", UpdatedBundle("maps/town")},
                                    {"lua/lua.bundle", UpdatedBundle("lua/lua")}});
        server.Put("/and/update.upk1", pkg1);
        server.Put("/and/update.upk2", pkg2);
        server.Put("/and/versionData.txt", "and;1;1.0;1=0,2=" + std::to_string(pkg1.size()) +
                                               ",3=" + std::to_string(pkg2.size()) + ";1.0.3;1;");
    }

    // The first scene, loaded between frames as the player loads it; the splash panel starts
    // the front end in the next frame's start pass.
    void LoadFirstScene() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Road"));
        config = GameConfig::instance();
        host = Engine::instance();
        ASSERT_NE(config, nullptr);
        ASSERT_NE(host, nullptr);
        ASSERT_NE(engine::GameObject::Find("UIRoot/Splash")->GetComponent<SplashPanel>(), nullptr);
    }

    // One frame of the player (the splash panel steps the front end inside it), then the
    // panel's sample, in place of the front end fixture's frame, which steps the front end
    // itself.
    void Frame(double dt = 0) override {
        player->Step(dt);
        SamplePanel();
    }

    // The open loading panel's component under the 2D interface camera, or none.
    static LoadingPanel* OpenPanel() {
        engine::GameObject* object = engine::GameObject::Find(kPanelObject);
        return object ? object->GetComponent<LoadingPanel>() : nullptr;
    }

    void SamplePanel() {
        LoadingPanel* panel = OpenPanel();
        if (!panel)
            return;
        if (!panelObject)
            panelObject = panel->gameObject();
        else if (panelObject.get() != panel->gameObject())
            ++otherPanels;
        panelCites.push_back(Core::AssetMgr::instance().CiteOf(kPanelAsset));
        PanelSample s{front().currentState(),  panel->stateDes->text(),
                      panel->_slider->value(), panel->_slider->gameObject()->activeSelf(),
                      panel->version->text(),  panel->newVersion->text()};
        if (samples.empty() || !(samples.back() == s))
            samples.push_back(s);
    }

    std::vector<PanelSample> SamplesIn(State state) const {
        std::vector<PanelSample> out;
        for (const auto& s : samples)
            if (s.state == state)
                out.push_back(s);
        return out;
    }

    // A tap through the event camera of the 2D interface camera on a dialog's child, at the
    // screen point the camera draws it.
    static void Tap(engine::GameObject* dialog, const std::string& path) {
        engine::Transform* child = dialog ? dialog->transform()->Find(path) : nullptr;
        ASSERT_NE(child, nullptr) << path;
        engine::Camera* camera = Core::Scene::instance()->uiCamera2D.get();
        ASSERT_NE(camera, nullptr);
        const engine::Vector3 screen = camera->WorldToScreenPoint(child->position());
        const engine::Vector2 point(screen.x, screen.y);
        ASSERT_EQ(toolkit::UICamera::HitObject(point), child->gameObject()) << path;
        toolkit::UICamera::Tap(1, point);
    }

    // The lines the scripts printed that begin with "@".
    static std::vector<std::string> Printed() {
        std::vector<std::string> out;
        for (const auto& m : engine::Log::Captured())
            if (m.kind == engine::LogKind::Log && m.text.starts_with("@"))
                out.push_back(m.text);
        return out;
    }

    // Every error line logged so far.
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& m : engine::Log::Captured())
            if (m.kind == engine::LogKind::Error)
                out.push_back(m.text);
        return out;
    }

    std::vector<PanelSample> samples;
    engine::Handle<engine::GameObject> panelObject;  // the first panel seen
    int otherPanels = 0;                             // other panel objects seen after it
    std::vector<std::int32_t> panelCites;            // the panel asset's count while open
};

}  // namespace road_testing
