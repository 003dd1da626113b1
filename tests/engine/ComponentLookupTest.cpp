// The component registry (names, groups, bases, creation), lookups on objects and in the loaded
// scenes, and named messages.

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::ComponentRegistry;
using engine::GameObject;
using engine::Object;

}  // namespace

namespace ui {

// Each handler appends to heard, so a test can read back which messages arrived and in what order.
class Widget : public engine::MonoBehaviour {
public:
    // Shared by the whole test program and raised in the base constructor, so a new Label counts
    // too. Nothing resets it between tests: a test that reads it must set it to zero first.
    static inline int constructed = 0;
    Widget() { ++constructed; }
    std::vector<std::string> heard;
    void OnClick() { heard.push_back("click"); }
    void OnPress(bool down) { heard.push_back(down ? "press" : "release"); }
};

class Label : public Widget {
public:
    void OnText(std::string text) { heard.push_back("text " + text); }
};

// No Group call here, so the group comes from the full name: "Tests.UI.Widget" gives "Tests".
ENGINE_COMPONENT(Widget, "Tests.UI.Widget")
    .Message("OnClick", &Widget::OnClick)
    .Message("OnPress", &Widget::OnPress);
// The base named here is what passes Widget's handlers on: only OnText is registered for Label,
// yet a Label also answers OnClick and OnPress.
ENGINE_COMPONENT(Label, "Tests.UI.Label")
    .Base<Widget>()
    .Group("Toolkit")
    .Message("OnText", &Label::OnText);

}  // namespace ui

namespace {

class ComponentLookupTest : public EngineFixture {
protected:
    // The log capture is cleared before the player starts, so errors logged while starting still
    // count in a test that looks for them.
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
    }
};

TEST_F(ComponentLookupTest, ClassesAreFoundBySimpleNameFullNameAndGroup) {
    const engine::ComponentClass* label = ComponentRegistry::Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label, ComponentRegistry::Find("Tests.UI.Label"));
    EXPECT_EQ(label, ComponentRegistry::Find("Toolkit", "Label"));
    EXPECT_EQ(label, ComponentRegistry::Find("Toolkit", "Tests.UI.Label"));
    EXPECT_EQ(ComponentRegistry::Find("Tests", "Widget"), ComponentRegistry::Find("Widget"))
        << "the group defaults to the first name segment, and group.class is a full name";
    EXPECT_EQ(ComponentRegistry::Find("Tests", "Label"), nullptr) << "Label's group is Toolkit";
    EXPECT_EQ(ComponentRegistry::Find("Nope"), nullptr);
    // The chain runs from the class itself up to Component in simple names, whatever group each
    // class is in.
    EXPECT_EQ(label->chain(), (std::vector<std::string>{"Label", "Widget", "MonoBehaviour",
                                                        "Behaviour", "Component"}));
    EXPECT_EQ(ComponentRegistry::Of<engine::Transform>()->fullName(), "engine.Transform");
}

TEST_F(ComponentLookupTest, CreatingByNameConstructsExactlyOnce) {
    ui::Widget::constructed = 0;
    GameObject* go = GameObject::Create("Go");
    engine::Component* c = go->AddComponent("Tests.UI.Label");
    ASSERT_NE(c, nullptr);
    // Label has no constructor of its own, so the one count comes from its Widget part. A trial
    // instance made during creation by name would raise it to 2.
    EXPECT_EQ(ui::Widget::constructed, 1);
    EXPECT_EQ(c->className(), "Label");
    EXPECT_EQ(go->AddComponent("Nope"), nullptr);
    EXPECT_EQ(go->AddComponent("Transform"), nullptr) << "a transform is never added";
    EXPECT_EQ(go->AddComponent("MonoBehaviour"), nullptr) << "engine bases can't be created";
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "unknown component class 'Nope'"),
              1u);
}

TEST_F(ComponentLookupTest, LookupsByClassAndByNameAreIsA) {
    GameObject* go = GameObject::Create("Go");
    auto* widget = go->AddComponent<ui::Widget>();
    auto* label = go->AddComponent<ui::Label>();
    EXPECT_EQ(go->GetComponent<ui::Widget>(), widget);
    EXPECT_EQ(go->GetComponent<ui::Label>(), label);
    // Both match because a Label is a Widget, and they come in the order they were added. That is
    // also why the single lookup above answers widget and not label.
    EXPECT_EQ(go->GetComponents<ui::Widget>(), (std::vector<ui::Widget*>{widget, label}));
    EXPECT_EQ(go->GetComponent("Label"), label);
    EXPECT_EQ(go->GetComponents("Widget").size(), 2u) << "a derived class matches its base's name";
    EXPECT_EQ(go->GetComponent("MonoBehaviour"), widget);
    EXPECT_EQ(go->GetComponent("Transform"), go->transform());
    EXPECT_EQ(go->GetComponent("Unknown"), nullptr);
    EXPECT_EQ(label->GetComponent<ui::Widget>(), widget) << "components look up their object";
}

TEST_F(ComponentLookupTest, ChildrenLookupsCheckTheObjectFirstThenDescendantsDepthFirst) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* a1 = GameObject::Create("A1", a->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    // The widgets are added in the order A1, B, A, so the expected order below can only come from
    // the hierarchy and not from when each component was made.
    auto* wa1 = a1->AddComponent<ui::Widget>();
    auto* wb = b->AddComponent<ui::Widget>();
    auto* wa = a->AddComponent<ui::Widget>();

    EXPECT_EQ(root->GetComponentInChildren<ui::Widget>(), wa) << "A comes before its child A1";
    EXPECT_EQ(root->GetComponentsInChildren<ui::Widget>(), (std::vector<ui::Widget*>{wa, wa1, wb}));
    // Only A is switched off, yet A1 drops out as well, since an object under an inactive parent
    // counts as inactive. That leaves B's widget alone.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<ui::Widget>(), (std::vector<ui::Widget*>{wb}));
    EXPECT_EQ(root->GetComponentsInChildren<ui::Widget>(true).size(), 3u) << "inactive included";
    EXPECT_EQ(root->GetComponentsInChildren("Widget", true).size(), 3u);
    // A1 is still inactive through its parent here, which is why the lookup passes true.
    EXPECT_EQ(a1->GetComponentInParent<ui::Widget>(true), wa1) << "the object itself first";
    EXPECT_EQ(b->GetComponentInParent<ui::Label>(), nullptr);
}

TEST_F(ComponentLookupTest, GlobalLookupsSeeKeptObjectsButNeverPendingOnes) {
    GameObject* kept = GameObject::Create("Kept");
    auto* keptWidget = kept->AddComponent<ui::Widget>();
    Object::DontDestroyOnLoad(kept);
    GameObject* doomed = GameObject::Create("Doomed");
    doomed->SetTag("Player");
    doomed->AddComponent<ui::Label>();
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<ui::Widget>();
    off->SetActive(false);

    // The two are Kept's Widget and Doomed's Label, which matches as a derived class. Off's widget
    // makes the third once inactive objects are included.
    EXPECT_EQ(Object::FindObjectsOfType<ui::Widget>().size(), 2u);
    EXPECT_EQ(Object::FindObjectsOfType<ui::Widget>(true).size(), 3u);
    EXPECT_EQ(GameObject::FindWithTag("Player"), doomed);
    EXPECT_EQ(GameObject::Find("Off"), nullptr) << "active objects only";
    // Destroy is deferred and no frame is stepped after it, so the object still exists while the
    // next lookups run. They must leave it out because it is pending.
    Object::Destroy(doomed);
    EXPECT_EQ(Object::FindObjectsOfType<ui::Widget>(), (std::vector<ui::Widget*>{keptWidget}));
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    EXPECT_EQ(kept->scene().name, engine::kKeptSceneName);
}

TEST_F(ComponentLookupTest, MessagesReachEveryComponentWithAHandlerInComponentOrder) {
    GameObject* go = GameObject::Create("Go");
    auto* widget = go->AddComponent<ui::Widget>();
    auto* label = go->AddComponent<ui::Label>();
    EXPECT_TRUE(go->SendMessage("OnClick"));
    EXPECT_TRUE(go->SendMessage("OnPress", true));
    // One handler is enough for a true result: Widget has none for OnText, so only label records
    // the text.
    EXPECT_TRUE(go->SendMessage("OnText", std::string("hi")));
    EXPECT_FALSE(go->SendMessage("OnUnknown")) << "no handler: ignored";
    EXPECT_EQ(widget->heard, (std::vector<std::string>{"click", "press"}));
    EXPECT_EQ(label->heard, (std::vector<std::string>{"click", "press", "text hi"}));

    go->SendMessage("OnPress", std::string("wrong"));
    // Both components have an OnPress handler that takes a bool, so the single send with a string
    // logs one error for each of them.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "Message 'OnPress'"), 2u);
    go->SetActive(false);
    EXPECT_FALSE(go->SendMessage("OnClick")) << "inactive objects ignore messages";
}

}  // namespace
}  // namespace engine_testing
