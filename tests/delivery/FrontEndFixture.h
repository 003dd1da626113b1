#pragma once
// The start-up front end on a stepped player: the update machine's fixture (temporary
// application, loopback publisher, packed update packages) plus the first scene's objects the
// front end works with (the settings component with its text table and fonts, the host
// component, the scene root with its two cameras), a recording loading panel installed as the
// opener, the packed dialog, font and shader bundles in the packaged copy (tests/delivery/
// fixtures, packed at build time) and the Lua host's scripts in a temporary folder.
//
// Texts of the table are the id's name in brackets ("[CheckDownload]"), so every text shows
// where it came from.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetMgr.h"
#include "assets/ISplitGate.h"
#include "assets/IUpdateQuery.h"
#include "assets/Resourcer.h"
#include "assets/Scene.h"
#include "delivery/AssetsBehaviour.h"
#include "delivery/ILoadPanel.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "host/core/Engine.h"
#include "host/core/GameConfig.h"
#include "host/core/HostLinks.h"
#include "host/script/FolderScriptSource.h"
#include "luabind/ScriptReader.h"
#include "tests/delivery/VersionMgrFixture.h"
#include "toolkit/text/UILabel.h"

namespace front_end_testing {

inline constexpr const char* kFixtureBundles = DELIVERY_FIXTURE_BUNDLES;

// Everything the front end told its loading panels, in order, as short texts:
// "open", "normal:0", "state:3", "loading:<text>", "version:<current>,<new>", "slider:<value>",
// "close".
struct PanelRecord {
    int opened = 0;
    int closed = 0;
    std::vector<std::string> calls;

    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& call : calls)
            if (call.starts_with(prefix))
                out.push_back(call.substr(prefix.size()));
        return out;
    }
};

class RecordingPanel final : public Core::ILoadPanel {
public:
    explicit RecordingPanel(std::shared_ptr<PanelRecord> record) : record_(std::move(record)) {
        ++record_->opened;
        record_->calls.push_back("open");
    }
    void SetNormalLoader(bool normal) override {
        record_->calls.push_back(std::string("normal:") + (normal ? "1" : "0"));
    }
    void SetState(VersionMgr::UpdateState state) override {
        record_->calls.push_back("state:" + std::to_string(static_cast<int>(state)));
    }
    void SetLoading(const std::string& text) override {
        record_->calls.push_back("loading:" + text);
    }
    void SetVersion(const std::string& current, const std::string& next) override {
        record_->calls.push_back("version:" + current + "," + next);
    }
    void SetSliderValue(float value) override {
        record_->calls.push_back("slider:" + std::to_string(value));
    }
    void Close() override {
        ++record_->closed;
        record_->calls.push_back("close");
    }

private:
    std::shared_ptr<PanelRecord> record_;
};

class FrontEndFixture : public VersionMgrFixture {
protected:
    void SetUp() override {
        VersionMgrFixture::SetUp();
        Core::HostLinks::Get() = {};
        Core::HostLinks::Get().initSoundChannels = [this] { ++startUps; };
        Core::HostLinks::Get().openLogPanel = [this] {
            ++logPanelsOpened;
            return true;
        };
        AssetsBehaviour::links() = {};
        AssetsBehaviour::links().loadLevel = [this](const std::string& level) {
            levelsLoaded.push_back(level);
        };
        AssetsBehaviour::links().updateApp = [this](const std::string& url) {
            appUrls.push_back(url);
        };
        VersionMgr::links().subChannelId = [this] { return subChannelId; };

        ResetAssetLoading();
        InstallBundle("main/ui_loadconfirmpanel.bundle");
        InstallBundle("main/ui_loadconfirmpanel2.bundle");
        InstallBundle("font/fzy.bundle");
        InstallBundle("shader/shader.bundle");

        luabind::ScriptReader::Install(nullptr);
        Core::IScriptSource::Install(
            std::make_shared<Core::FolderScriptSource>((dir / "scripts").string()));
        Script("Common/Global.lua", "");
        Script("Main.lua", "");

        machine = std::make_shared<VersionMgr>();
        Core::IUpdateQuery::Install(machine);
        AssetsBehaviour::ResetInstance(machine);
        AssetsBehaviour::Install();
        Core::ILoadPanel::SetOpener(
            [record = panel] { return std::make_unique<RecordingPanel>(record); });
        server.Put("/and/versionData.txt", "and;1;1.0;1;1.0.1;1;");
    }

    void TearDown() override {
        AssetsBehaviour::ClearWindow();
        AssetsBehaviour::ResetInstance();
        Core::ILoadPanel::SetOpener(nullptr);
        AssetsBehaviour::links() = {};
        ResetAssetLoading();
        Core::IUpdateQuery::Install(nullptr);
        machine.reset();
        Core::IScriptSource::Install(nullptr);
        VersionMgrFixture::TearDown();
        Core::HostLinks::Get() = {};
        engine::Application::Reset();
    }

    static void ResetAssetLoading() {
        Core::AssetMgr::instance().Clear();
        Core::AssetMgr::useUpdate = true;
        Core::ISplitGate::Install(nullptr);
        Core::Utilities::Resourcer::ClearCacheAll();
    }

    void InstallBundle(const std::string& path) {
        auto target = dir / "app/StreamingAssets/and" / path;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::filesystem::path(kFixtureBundles) / path, target,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void Script(const std::string& name, const std::string& code) {
        dir.Write("scripts/" + name, code);
    }

    static std::string Bracketed(LanguageId id) { return "[" + std::string(NameOf(id)) + "]"; }

    // The settings component (every start-up text, one font), the host component and the
    // scene root with a main camera and the 2D interface camera under its layer parent; one
    // frame lets the scene root find its cameras.
    void MakeFirstScene() {
        auto* configObject = engine::GameObject::Create("Config");
        configObject->SetActive(false);
        config = configObject->AddComponent<GameConfig>();
        LanguageConfig texts;
        for (int id = 1; id <= 20; ++id)
            texts.datas.push_back({static_cast<LanguageId>(id), Bracketed(LanguageId(id))});
        texts.fonts = {"fzy"};
        config->languageConfig.tpls = {texts};
        configObject->SetActive(true);

        host = engine::GameObject::Create("Host")->AddComponent<Engine>();

        auto* mainObject = engine::GameObject::Create("Main Camera");
        mainObject->SetTag("MainCamera");
        mainCamera = mainObject->AddComponent<engine::Camera>();
        mainCamera->SetCullingMask(1);
        uiLayer = engine::GameObject::Create("UIRoot");
        auto* uiObject = engine::GameObject::Create("UICamera", uiLayer->transform());
        uiObject->SetTag("UICamera2D");
        uiCamera = uiObject->AddComponent<engine::Camera>();
        uiCamera->SetCullingMask(256);
        engine::GameObject::Create("Scene")->AddComponent<Core::Scene>();
        Frame();
    }

    AssetsBehaviour& front() { return AssetsBehaviour::instance(); }

    // The splash panel's start: the first scene, then Init.
    void StartFrontEnd(bool useUpdate = true) {
        MakeFirstScene();
        front().Init(useUpdate);
    }

    // One frame: the player, then the front end's step (the splash panel's per-frame call).
    virtual void Frame(double dt = 0) {
        player->Step(dt);
        AssetsBehaviour::instance().Step();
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
    bool RunToStart(int count = 1) {
        return RunUntil([this, count] { return startUps >= count; });
    }

    // A label of a dialog, by its child path.
    static std::string LabelText(engine::GameObject* dialog, const std::string& path) {
        engine::Transform* child = dialog ? dialog->transform()->Find(path) : nullptr;
        auto* label = child ? child->gameObject()->GetComponent<toolkit::UILabel>() : nullptr;
        return label ? label->text() : "<no label at " + path + ">";
    }
    // A click on a dialog's child, delivered as the event camera delivers it.
    static void Click(engine::GameObject* dialog, const std::string& path) {
        engine::Transform* child = dialog ? dialog->transform()->Find(path) : nullptr;
        ASSERT_NE(child, nullptr) << path;
        child->gameObject()->SendMessage("OnClick");
    }

    std::shared_ptr<VersionMgr> machine;
    std::shared_ptr<PanelRecord> panel = std::make_shared<PanelRecord>();
    GameConfig* config = nullptr;
    Engine* host = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::GameObject* uiLayer = nullptr;
    int startUps = 0;
    int logPanelsOpened = 0;
    std::int32_t subChannelId = 7;
    std::vector<std::string> levelsLoaded;
    std::vector<std::string> appUrls;
};

}  // namespace front_end_testing
