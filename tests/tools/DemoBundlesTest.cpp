// The demo's start-up bundles, packed from their sources as the build packs them: each holds
// its main asset under the name the asset cache asks for (the last segment of its asset
// path), and the interface objects carry the children and components that the start-up code
// looks up by fixed paths. (The suite calls into each component class it checks, which also
// links the classes' registrations in.)

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/ObjectTemplate.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Shader.h"
#include "tests/engine/EngineFixture.h"
#include "toolkit/UIEventListener.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"
#include "toolkit/controls/UIButton.h"
#include "toolkit/controls/UISlider.h"
#include "toolkit/text/UILabel.h"
#include "tools/pack/BundlePacker.h"
#include "ui/LoadingPanel.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

using Check = std::function<bool(const GameObject&)>;

template <class T>
Check Has() {
    return [](const GameObject& go) { return go.GetComponent<T>() != nullptr; };
}

struct Part {
    std::string path;  // under the root; empty for the root itself
    std::vector<Check> checks;
};

// What the dialogs share: "trsContent/txt_title" is tapped (a collider for the event
// camera's hit test and a listener), the labels and "btn_ok" with its "Label".
std::vector<Part> DialogParts() {
    return {
        {"", {Has<toolkit::UIPanel>()}},
        {"trsContent/txt_title",
         {Has<toolkit::UILabel>(), Has<engine::BoxCollider>(), Has<toolkit::UIEventListener>()}},
        {"trsContent/txt_label", {Has<toolkit::UILabel>()}},
        {"trsContent/btn_ok", {Has<toolkit::UIButton>(), Has<engine::BoxCollider>()}},
        {"trsContent/btn_ok/Label", {Has<toolkit::UILabel>()}},
    };
}

class DemoBundlesTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start(R"({"layers": {"0": "Default", "5": "UI"}})");
    }

    // Packs demo/Bundles/<assetPath> and opens it.
    std::shared_ptr<engine::AssetBundle> Pack(const std::string& assetPath) {
        Solvane::Pack::PackReport report;
        const fs::path out = dir / "bundles" / (assetPath + ".bundle");
        const bool packed = Solvane::Pack::PackBundle(
            fs::path(SOLVANE_SOURCE_DIR) / "demo" / "Bundles" / assetPath, out, report);
        EXPECT_TRUE(packed) << assetPath << ": "
                            << (report.errors.empty() ? "" : report.errors.front());
        EXPECT_TRUE(report.warnings.empty()) << assetPath;
        return packed ? engine::AssetBundle::LoadFromFile(out.string()) : nullptr;
    }

    // Instantiates the bundle's main asset and checks its parts; answers the copy.
    GameObject* ExpectTemplate(const std::string& assetPath, const std::vector<Part>& parts) {
        auto bundle = Pack(assetPath);
        bundles.push_back(bundle);
        EXPECT_NE(bundle, nullptr) << assetPath;
        if (!bundle)
            return nullptr;
        auto* found =
            bundle->LoadAsset<engine::ObjectTemplate>(assetPath.substr(assetPath.rfind('/') + 1));
        EXPECT_NE(found, nullptr) << assetPath;
        GameObject* root = found ? engine::Instantiate(found) : nullptr;
        EXPECT_NE(root, nullptr) << assetPath;
        if (!root)
            return nullptr;
        EXPECT_EQ(root->layer(), 5) << assetPath;
        for (const Part& part : parts) {
            engine::Transform* t =
                part.path.empty() ? root->transform() : root->transform()->Find(part.path);
            EXPECT_NE(t, nullptr) << assetPath << ": " << part.path;
            for (std::size_t i = 0; t && i < part.checks.size(); ++i)
                EXPECT_TRUE(part.checks[i](*t->gameObject()))
                    << assetPath << ": " << part.path << " check " << i;
        }
        return root;
    }

    // Warning and error lines.
    static std::vector<std::string> Complaints() {
        std::vector<std::string> out;
        for (const auto& message : engine::Log::Captured())
            if (message.kind != engine::LogKind::Log)
                out.push_back(message.text);
        return out;
    }

    std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
};

TEST_F(DemoBundlesTest, TheDialogsHaveTheirFixedParts) {
    ExpectTemplate("main/ui_loadconfirmpanel", DialogParts());
    std::vector<Part> two = DialogParts();
    two.push_back({"trsContent/txt_label2", {Has<toolkit::UILabel>()}});
    two.push_back(
        {"trsContent/btn_cancel", {Has<toolkit::UIButton>(), Has<engine::BoxCollider>()}});
    two.push_back({"trsContent/btn_cancel/Label", {Has<toolkit::UILabel>()}});
    GameObject* dialog = ExpectTemplate("main/ui_loadconfirmpanel2", two);
    ASSERT_NE(dialog, nullptr);

    // The title keeps its own listener; a click on a button runs the button's click list.
    GameObject* title = dialog->transform()->Find("trsContent/txt_title")->gameObject();
    EXPECT_EQ(toolkit::UIEventListener::Get(title),
              title->GetComponent<toolkit::UIEventListener>());
    GameObject* cancel = dialog->transform()->Find("trsContent/btn_cancel")->gameObject();
    auto* button = cancel->GetComponent<toolkit::UIButton>();
    ASSERT_NE(button, nullptr);
    const toolkit::UIButton* clicked = nullptr;
    button->onClick.Add([&] { clicked = toolkit::UIButton::current(); });
    EXPECT_TRUE(cancel->SendMessage("OnClick"));
    EXPECT_EQ(clicked, button);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(DemoBundlesTest, TheLoadingPanelComponentFindsEveryPartItRefersTo) {
    GameObject* panel =
        ExpectTemplate("main/ui_loadpanel", {
                                                {"", {Has<toolkit::UIPanel>()}},
                                                {"bg", {Has<toolkit::UITexture>()}},
                                                {"sld_progress", {Has<toolkit::UISlider>()}},
                                                {"highLight", {Has<toolkit::UISprite>()}},
                                                {"lbl_version", {Has<toolkit::UILabel>()}},
                                                {"lbl_newVersion", {Has<toolkit::UILabel>()}},
                                                {"lbl_state", {Has<toolkit::UILabel>()}},
                                            });
    ASSERT_NE(panel, nullptr);
    auto* loading = panel->GetComponent<LoadingPanel>();
    ASSERT_NE(loading, nullptr);
    auto find = [&](const char* path) { return panel->transform()->Find(path)->gameObject(); };
    EXPECT_EQ(loading->_slider.get(), find("sld_progress")->GetComponent<toolkit::UISlider>());
    EXPECT_EQ(loading->_highLight.get(), find("highLight")->transform());
    EXPECT_EQ(loading->_highSprite.get(), find("highLight")->GetComponent<toolkit::UISprite>());
    EXPECT_EQ(loading->version.get(), find("lbl_version")->GetComponent<toolkit::UILabel>());
    EXPECT_EQ(loading->newVersion.get(), find("lbl_newVersion")->GetComponent<toolkit::UILabel>());
    EXPECT_EQ(loading->stateDes.get(), find("lbl_state")->GetComponent<toolkit::UILabel>());
    EXPECT_EQ(loading->bg.get(), find("bg")->GetComponent<toolkit::UITexture>());
    loading->SetLoading("Checking for updates");
    EXPECT_EQ(loading->stateDes->text(), "Checking for updates");
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(DemoBundlesTest, TheShaderAndFontBundlesHoldTheirAssets) {
    auto shaders = Pack("shader/shader");
    ASSERT_NE(shaders, nullptr);
    // Shaders whose names hold '/' are stored under names with '-'.
    for (const char* name : {"Custom-UIGrayMask", "Plane-NozTest"})
        EXPECT_NE(shaders->LoadAsset<engine::Shader>(name), nullptr) << name;
    auto font = Pack("font/demofont");
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->LoadAsset<engine::ObjectTemplate>("demofont"), nullptr);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

}  // namespace
