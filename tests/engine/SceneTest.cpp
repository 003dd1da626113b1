// Application folders and scene files: settings, the first scene with its fields and wake
// order, single-mode switches, and faulty input.

#include <string>

#include "engine/ApplicationSettings.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "engine/ObjectTree.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/Probe.h"

namespace engine_testing {

// Writes settings and scene files into a test folder, starts a player on them and checks the
// objects, fields and callbacks that result. The classes registered here give the scene text names
// to refer to: Tests.Probe runs a hook from its callbacks, and Tests.Config has fields of many
// kinds. Scenes a test loads have to be written before Start or LoadScene asks for them. Faulty
// input is checked from two sides: the captured log must hold the message the expected number of
// times, and the field or scene concerned must be as it was.
ENGINE_COMPONENT(Probe, "Tests.Probe");

namespace scenes {

// The numbers have a gap, so reading an enum by its value can't be mistaken for reading it by its
// position in the list.
enum class Mode { Off = 0, Slow = 1, Fast = 5 };

// A plain struct registered as a record, used both as a single nested field and as a list element.
struct Limits {
    int max = 0;
    std::string label;
    std::vector<float> steps;
};

class FakeAsset : public engine::Object {
public:
    FakeAsset() : Object("tex") {}
};

// Receives the fields of the scene data. The initial values matter: they are what remains when the
// scene leaves a field out or gives one that can't be used.
class Config : public engine::MonoBehaviour {
public:
    bool flag = false;
    int count = 0;
    // The narrow type gives a range to test: 200 fits and 300 doesn't.
    std::uint8_t small = 0;
    float ratio = 0;
    std::string title;
    // These two have the same type, but the scene gives one by name and the other by number.
    Mode mode = Mode::Off;
    Mode numbered = Mode::Off;
    engine::Vector2 v2;
    engine::Vector3 v3;
    engine::Vector4 v4;
    engine::Quaternion rot;
    engine::Color tint;
    engine::Rect area;
    std::vector<int> numbers;
    Limits limits;
    std::vector<Limits> tiers;
    // The scene writes the next three references alike, as the id of an object. The handle's type
    // decides whether the object itself, its Transform or its Config is stored.
    engine::Handle<engine::GameObject> target;
    engine::Handle<engine::Transform> anchor;
    engine::Handle<Config> peer;
    engine::Handle<FakeAsset> texture;
    int frameRate = 30;
    // -1 means Awake hasn't run. Awake copies count into it, which proves whether the fields were
    // set before the component woke.
    int countSeenInAwake = -1;

protected:
    void Awake() override { countSeenInAwake = count; }
};

ENGINE_ENUM(Mode, "Mode")
    .Value("Off", Mode::Off)
    .Value("Slow", Mode::Slow)
    .Value("Fast", Mode::Fast);
ENGINE_RECORD(Limits, "Limits")
    .Field("max", &Limits::max)
    .Field("label", &Limits::label)
    .Field("steps", &Limits::steps);
// The keys are the names that scene data uses; a name that isn't listed, such as noSuchField, is
// reported and skipped.
ENGINE_COMPONENT(Config, "Tests.Config")
    .Field("flag", &Config::flag)
    .Field("count", &Config::count)
    .Field("small", &Config::small)
    .Field("ratio", &Config::ratio)
    .Field("title", &Config::title)
    .Field("mode", &Config::mode)
    .Field("numbered", &Config::numbered)
    .Field("v2", &Config::v2)
    .Field("v3", &Config::v3)
    .Field("v4", &Config::v4)
    .Field("rot", &Config::rot)
    .Field("tint", &Config::tint)
    .Field("area", &Config::area)
    .Field("numbers", &Config::numbers)
    .Field("limits", &Config::limits)
    .Field("tiers", &Config::tiers)
    .Field("target", &Config::target)
    .Field("anchor", &Config::anchor)
    .Field("peer", &Config::peer)
    .Field("texture", &Config::texture)
    .Field("frameRate", &Config::frameRate, 30);

}  // namespace scenes

namespace {

using engine::GameObject;
using engine::SceneManager;
using scenes::Config;

// Start loads the scene named in firstScene. The layer keys are the layer numbers, written as
// strings because JSON keys have to be.
const char* kSettings = R"({
  "firstScene": "Main",
  "platform": "Android",
  "screen": {"width": 1920, "height": 1080},
  "targetFrameRate": 30,
  "layers": {"8": "UI", "9": "UnActiveUI", "10": "Phy"}
})";

// Mostly valid, with planted faults: the unknown names noSuchField and extra, a string for count,
// 300 for an 8-bit field and a class that doesn't exist. The first object refers to "child" and
// "host" before either appears in the text, so references can only be resolved once the objects
// are made. Vectors come as arrays and as x/y/z objects, and Report names its class without the
// prefix.
const char* kMainScene = R"({"objects": [
  {"name": "Settings", "id": "settings", "components": [{"type": "Tests.Config", "fields": {
     "flag": true, "count": 7, "small": 200, "ratio": 0.5, "title": "hello",
     "mode": "Fast", "numbered": 1,
     "v2": [1, 2], "v3": {"x": 1, "y": 2, "z": 3}, "v4": [1, 2, 3, 4], "rot": [0, 90, 0],
     "tint": "#FF000080", "area": {"x": 1, "y": 2, "width": 3, "height": 4},
     "numbers": [1, 2, 3],
     "limits": {"max": 9, "label": "cap", "steps": [0.5, 1]},
     "tiers": [{"max": 1}, {"max": 2, "extra": true}],
     "target": {"object": "child"}, "anchor": {"object": "child"}, "peer": {"object": "host"},
     "noSuchField": 1
   }}],
   "children": [{"name": "Child", "id": "child", "active": false, "layer": "UI", "tag": "Marker",
                 "transform": {"localPosition": [1, 2, 3], "localRotation": [0, 90, 0],
                               "localScale": [2, 2, 2]}}]},
  {"name": "Host", "id": "host", "components": [
     {"type": "Tests.Probe"},
     {"type": "Tests.Config", "enabled": false, "fields": {"count": "seven", "small": 300}},
     {"type": "Missing.Class"}]},
  {"name": "Report", "layer": 10, "components": [{"type": "Probe"}]}
]})";

class SceneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The hook is static and would otherwise carry over from one test to the next.
        Probe::hook = nullptr;
        dir.Write("app/settings.json", kSettings);
    }
    void TearDown() override {
        Probe::hook = nullptr;
        // A test's resolver captures its locals by reference, so it must not stay installed after
        // the test has returned.
        engine::SetAssetResolver(nullptr);
    }
};

TEST_F(SceneTest, SettingsConfigureTheApplicationAndLayers) {
    WriteScene("Main", R"({"objects": []})");
    Start();
    EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::Android);
    EXPECT_TRUE(engine::Application::isMobilePlatform());
    EXPECT_EQ(engine::Screen::width(), 1920);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(engine::Application::dataPath(), (dir / "app").string());
    EXPECT_EQ(engine::LayerMask::NameToLayer("UI"), 8);
    // Known although the settings don't list it, whereas an unknown name gives -1.
    EXPECT_EQ(engine::LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Nothing"), -1);
    // Unknown names add no bit: 256 for layer 8 and 1024 for layer 10 make 1280.
    EXPECT_EQ(engine::LayerMask::GetMask({"UI", "Phy", "Unknown"}), (1 << 8) | (1 << 10));
    EXPECT_EQ(engine::LayerMask::GetMask({"Nothing"}), 0);
    EXPECT_EQ(engine::LayerMask::LayerToName(9), "UnActiveUI");
    EXPECT_EQ(SceneManager::loadedLevelName(), "Main");
}

TEST_F(SceneTest, TheFirstSceneIsMadeInFileOrderWithItsFieldsSetBeforeWake) {
    WriteScene("Main", kMainScene);
    Start();
    // Host wakes twice because it has two components that could be made. Child has none and is
    // inactive, so it leaves no entry.
    EXPECT_EQ(Trace(), (Lines{"Settings.Awake", "Settings.OnEnable", "Host.Awake", "Host.OnEnable",
                              "Host.Awake", "Report.Awake", "Report.OnEnable"}))
        << "depth-first, components in listed order; the disabled config only wakes";

    GameObject* settings = GameObject::Find("Settings");
    ASSERT_NE(settings, nullptr);
    auto* c = settings->GetComponent<Config>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->countSeenInAwake, 7);
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->small, 200);
    EXPECT_FLOAT_EQ(c->ratio, 0.5f);
    EXPECT_EQ(c->title, "hello");
    EXPECT_EQ(c->mode, scenes::Mode::Fast);
    // The number 1 is Slow.
    EXPECT_EQ(c->numbered, scenes::Mode::Slow);
    EXPECT_EQ(c->v2, (engine::Vector2{1, 2}));
    EXPECT_EQ(c->v3, (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(c->v4, (engine::Vector4{1, 2, 3, 4}));
    // Compared with a tolerance, since the angles went through a quaternion and back.
    EXPECT_TRUE(engine::Vector3::ApproxEqual(c->rot.eulerAngles(), {0, 90, 0}, 1e-3f));
    EXPECT_FLOAT_EQ(c->tint.r, 1.0f);
    // The last two hex digits are the alpha: 0x80 is 128, and 128/255 is about 0.502.
    EXPECT_NEAR(c->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(c->area, (engine::Rect{1, 2, 3, 4}));
    EXPECT_EQ(c->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c->limits.max, 9);
    EXPECT_EQ(c->limits.label, "cap");
    EXPECT_EQ(c->limits.steps, (std::vector<float>{0.5f, 1.0f}));
    ASSERT_EQ(c->tiers.size(), 2u);
    // The element with the unknown member is still kept, with its valid member set.
    EXPECT_EQ(c->tiers[1].max, 2);
    EXPECT_EQ(c->frameRate, 30) << "fields the scene leaves out keep their defaults";

    GameObject* child = settings->transform()->Find("Child")->gameObject();
    EXPECT_EQ(c->target.get(), child) << "references inside the tree, inactive objects included";
    EXPECT_EQ(c->anchor.get(), child->transform());
    EXPECT_FALSE(child->activeSelf());
    // The scene gives this layer by name, which the settings map to 8; Report below gives its
    // layer as the number 10.
    EXPECT_EQ(child->layer(), 8);
    EXPECT_EQ(child->tag(), "Marker");
    EXPECT_TRUE(engine::Vector3::ApproxEqual(child->transform()->localPosition(), {1, 2, 3}));
    EXPECT_EQ(child->transform()->localScale(), (engine::Vector3{2, 2, 2}));
    GameObject* host = GameObject::Find("Host");
    auto* hostConfig = host->GetComponent<Config>();
    // The id names the object and the Config is picked out of its components, though it is
    // disabled and not the first in the list.
    EXPECT_EQ(c->peer.get(), hostConfig);
    EXPECT_FALSE(hostConfig->enabled());
    EXPECT_EQ(hostConfig->count, 0) << "an invalid value leaves the field alone";
    EXPECT_EQ(hostConfig->small, 0) << "out of range for its type";
    EXPECT_EQ(GameObject::Find("Report")->layer(), 10);

    // Unknown names are warnings, while bad values and missing classes are errors. Counting
    // exactly one of each also shows that nothing is reported twice.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "unknown field 'noSuchField'"),
              1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "unknown field 'extra'"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "field 'count'"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "field 'small'"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "Missing.Class"), 1u);
    player->Step(0.0);
    EXPECT_EQ(Trace().back(), "Report.Start") << "starts come in the next frame";
}

TEST_F(SceneTest, AssetReferencesGoThroughTheInstalledResolver) {
    WriteScene("Main", R"({"objects": [{"name": "A", "components": [
        {"type": "Tests.Config", "fields": {"texture": {"asset": "tex"}}}]}]})");
    WriteScene("Other", R"({"objects": [{"name": "B", "components": [
        {"type": "Tests.Config", "fields": {"texture": {"asset": "tex"}}}]}]})");
    Start();
    // Without a resolver the reference stays empty and an error is logged, yet the object and its
    // component are still made.
    EXPECT_FALSE(GameObject::Find("A")->GetComponent<Config>()->texture);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "no asset resolver"), 1u);

    scenes::FakeAsset asset;
    engine::SetAssetResolver(
        [&](const engine::Json& ref, const std::type_info&) -> engine::Object* {
            // The resolver receives the whole reference object, here {"asset": "tex"}, and answers
            // null for names it doesn't know.
            return ref.value("asset", "") == "tex" ? &asset : nullptr;
        });
    ASSERT_TRUE(SceneManager::LoadScene("Other"));
    EXPECT_EQ(GameObject::Find("B")->GetComponent<Config>()->texture.get(), &asset);
}

TEST_F(SceneTest, ASingleModeLoadDuringAFrameSwitchesAtTheFramesEndKeepingMarkedTrees) {
    WriteScene("Main", R"({"objects": [
        {"name": "KeptRoot", "children": [{"name": "KeepChild", "components": [{"type": "Tests.Probe"}]}]},
        {"name": "Old", "components": [{"type": "Tests.Probe"}]}]})");
    WriteScene("Level",
               R"({"objects": [{"name": "New", "components": [{"type": "Tests.Probe"}]}]})");
    // KeepChild marks itself from its own Awake although it isn't a root, to show that the mark
    // covers the tree it belongs to. Old asks for the switch in its second frame.
    Probe::hook = [](Probe& self, std::string_view cb) {
        if (self.is("KeepChild") && cb == "Awake")
            engine::Object::DontDestroyOnLoad(&self);
        if (self.is("Old") && cb == "Update" && engine::Time::frameCount() == 2) {
            // During a frame, true means that the load was accepted; until the frame ends it is
            // only pending.
            EXPECT_TRUE(SceneManager::LoadScene("Level"));
            EXPECT_TRUE(SceneManager::HasPendingLoad());
            EXPECT_NE(GameObject::Find("Old"), nullptr) << "nothing changes during the frame";
        }
    };
    Start();
    std::vector<std::string> loaded;
    // Added after Start, so the load of Main isn't among the recorded levels.
    int id = SceneManager::AddSceneLoadedListener([&](const std::string& level) {
        loaded.push_back(level);
        EXPECT_EQ(SceneManager::loadedLevelName(), level);
        EXPECT_NE(GameObject::Find("New"), nullptr) << "the new objects exist when the event fires";
        EXPECT_EQ(GameObject::Find("Old"), nullptr) << "and the old ones are gone";
    });
    // Lets frame 1 pass and clears its entries, so the trace below holds only the switch in frame
    // 2.
    player->Step(0.0);
    ClearTrace();
    player->Step(0.0);
    // The old objects are torn down before the new ones wake. KeepChild has no entry, as it is
    // neither disabled nor woken again.
    EXPECT_EQ(Trace(), (Lines{"Old.OnDisable", "Old.OnDestroy", "New.Awake", "New.OnEnable"}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"Level"}));
    EXPECT_NE(GameObject::Find("KeptRoot/KeepChild"), nullptr) << "the whole root tree is kept";
    // Kept trees no longer belong to the scene they came from but to one with a reserved name.
    EXPECT_EQ(GameObject::Find("KeptRoot")->scene().name, engine::kKeptSceneName);
    EXPECT_EQ(GameObject::Find("New")->scene().name, "Level");

    // Between frames a load happens inside the call; a removed listener hears nothing.
    SceneManager::RemoveSceneLoadedListener(id);
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    EXPECT_EQ(SceneManager::loadedLevelName(), "Main");
    EXPECT_EQ(GameObject::Find("New"), nullptr);
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(SceneTest, ScenesThatCantBeReadLeaveTheCurrentSceneInPlace) {
    WriteScene("Main", R"({"objects": [{"name": "Stays"}]})");
    // This text breaks off in the middle, while the next one is valid JSON without the required
    // array.
    WriteScene("Broken", R"({"objects": [ {"name": )");
    WriteScene("NoObjects", R"({"things": []})");
    Start();
    EXPECT_FALSE(SceneManager::LoadScene("Unknown"));
    EXPECT_FALSE(SceneManager::LoadScene("Broken"));
    EXPECT_FALSE(SceneManager::LoadScene("NoObjects"));
    // A name that holds a path is refused as well. It adds to neither of the two messages counted
    // below.
    EXPECT_FALSE(SceneManager::LoadScene("../app/settings"));
    EXPECT_NE(GameObject::Find("Stays"), nullptr);
    EXPECT_EQ(SceneManager::loadedLevelName(), "Main");
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "not valid JSON"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "\"objects\" array"), 1u);
}

TEST_F(SceneTest, ReferenceNumbersBeyondInt32AreRefusedNotWrapped) {
    Start();
    GameObject* live = GameObject::Create("Live");
    auto* liveConfig = live->AddComponent<Config>();
    // Live has to survive the load below, because the new scene refers to it by instance id.
    engine::Object::DontDestroyOnLoad(live);
    // 2^32 + n read as a 32-bit number would be n.
    auto wrapped = [](std::int32_t id) {
        // Widened to 64 bits before adding. An id of 5 becomes 4294967301, whose low 32 bits are 5
        // again, so a narrowing read would find the live object.
        return std::to_string(std::int64_t(id) + (std::int64_t(1) << 32));
    };
    // Near holds references that must work, and Far holds the same ones raised by 2^32. FarLive
    // repeats the case for a component's instance id.
    WriteScene("Other", R"({"objects": [
      {"name": "Two", "id": "two", "components": [{"type": "Tests.Config"}, {"type": "Tests.Config"}]},
      {"name": "Near", "components": [{"type": "Tests.Config", "fields": {
         "peer": {"object": "two", "index": 1}, "target": {"instance": )" +
                            std::to_string(live->GetInstanceID()) + R"(}}}]},
      {"name": "Far", "components": [{"type": "Tests.Config", "fields": {
         "peer": {"object": "two", "index": 4294967297}, "target": {"instance": )" +
                            wrapped(live->GetInstanceID()) + R"(}}}]},
      {"name": "FarLive", "components": [{"type": "Tests.Config", "fields": {
         "peer": {"instance": )" +
                            wrapped(liveConfig->GetInstanceID()) + R"(}}}]}]})");
    ASSERT_TRUE(SceneManager::LoadScene("Other"));

    auto twos = GameObject::Find("Two")->transform()->GetComponents<Config>();
    ASSERT_EQ(twos.size(), 2u);
    auto* near = GameObject::Find("Near")->GetComponent<Config>();
    // The index counts the components of the wanted type from 0, so 1 is the second Config on Two.
    EXPECT_EQ(near->peer.get(), twos[1]);
    EXPECT_EQ(near->target.get(), live);
    auto* far = GameObject::Find("Far")->GetComponent<Config>();
    EXPECT_FALSE(far->peer) << "index 2^32 + 1 is not index 1";
    EXPECT_FALSE(far->target) << "instance id 2^32 + n is not n";
    EXPECT_FALSE(GameObject::Find("FarLive")->GetComponent<Config>()->peer);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "\"index\" must be"), 1u);
    // One from Far's target and one from FarLive's peer.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "no live object with instance id"),
              2u);
}

TEST_F(SceneTest, NestingDeeperThanTheCapIsCutOff) {
    std::string deep = R"({"name": "Leaf"})";
    // Built from the inside out: each pass wraps the text in one more parent, which leaves Leaf
    // below kMaxDepth + 20 levels.
    for (int i = 0; i < engine::ObjectTree::kMaxDepth + 20; ++i)
        deep = R"({"name": "N", "children": [)" + deep + "]}";
    WriteScene("Main", R"({"objects": [)" + deep + "]}");
    Start();
    // One message for the whole cut, not one for each level lost.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "nest deeper"), 1u);
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
    int depth = 0;
    // Follows the first child down until GetChild gives null, counting the outermost object as
    // level 1.
    for (engine::Transform* t = GameObject::Find("N")->transform(); t; t = t->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, engine::ObjectTree::kMaxDepth);
}

TEST_F(SceneTest, APlayerNeedsAReadableSettingsFileAndIsAloneAtATime) {
    WriteScene("Main", R"({"objects": []})");
    Start();
    engine::PlayerOptions options;
    options.applicationFolder = (dir / "app").string();
    EXPECT_EQ(engine::Player::Create(options), nullptr) << "one player at a time";
    // The running player has to go first, or the next calls would be refused because of it and not
    // because of their settings.
    player.reset();

    dir.Write("app/settings.json", "{ not json");
    EXPECT_EQ(engine::Player::Create(options), nullptr);
    options.applicationFolder = (dir / "missing").string();
    EXPECT_EQ(engine::Player::Create(options), nullptr);
    // Each of the three refusals is logged once for its own reason, so none of the null results
    // hides another cause.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "another player"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "not a JSON object"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "does not exist"), 1u);

    // Parses text directly, without a player. A number where "screen" should be an object doesn't
    // make the parse fail; the width falls back to 1280.
    auto settings = engine::ApplicationSettings::Parse(
        R"({"screen": 5, "layers": {"40": "X"}, "extra": 1})", "t");
    ASSERT_TRUE(settings.has_value()) << "wrong members keep their defaults";
    EXPECT_EQ(settings->screenWidth, 1280);
}

}  // namespace
}  // namespace engine_testing
