// The frame steps that the host's parts lean on, pinned in one journal per frame: routines
// resume after the whole per-frame walk and before the late walk; at the frame's end come the
// end-of-frame routines, then the deferred destroys, then a pending scene switch, then quit.
// Also the pre-order of activation and deactivation over a subtree three levels deep.

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/AsyncOperation.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/Probe.h"

namespace engine_testing {
namespace {

using engine::GameObject;

std::vector<std::string> journal;

// An operation whose work is finished at once; the pump makes it done at the next frame.
class FinishedOperation : public engine::AsyncOperation {
public:
    FinishedOperation() { FinishWork(); }
};

// Journals its walks and runs the routines a test starts on it.
class Walker : public engine::MonoBehaviour {
public:
    engine::Routine NextFrameThenNote(std::string what) {
        co_await engine::NextFrame{};
        journal.push_back(what);
    }
    engine::Routine SecondsThenNote(float seconds, std::string what) {
        co_await engine::WaitForSeconds{seconds};
        journal.push_back(what);
    }
    engine::Routine OperationThenNote(std::shared_ptr<FinishedOperation> op, std::string what) {
        co_await op;
        journal.push_back(what);
    }
    engine::Routine RoutineThenNote(engine::RoutineHandle other, std::string what) {
        co_await other;
        journal.push_back(what);
    }
    engine::Routine EndOfFrameThenNote(std::string what) {
        co_await engine::WaitForEndOfFrame{};
        journal.push_back(what);
    }

    std::function<void()> onUpdate;

protected:
    void Update() override {
        journal.push_back(name() + ".Update");
        if (onUpdate)
            onUpdate();
    }
    void LateUpdate() override { journal.push_back(name() + ".LateUpdate"); }
    void OnDestroy() override { journal.push_back(name() + ".OnDestroy"); }
    void OnApplicationQuit() override { journal.push_back(name() + ".OnApplicationQuit"); }
};
ENGINE_COMPONENT(Walker, "Tests.Walker");

class FrameOrderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
        Probe::hook = nullptr;
    }
    void TearDown() override { Probe::hook = nullptr; }

    static Walker* AddWalker(const std::string& name) {
        return GameObject::Create(name)->AddComponent<Walker>();
    }
};

using Journal = std::vector<std::string>;

TEST_F(FrameOrderTest, RoutinesResumeAfterTheWholePerFrameWalkAndBeforeTheLateWalk) {
    Start();
    Walker* first = AddWalker("First");
    Walker* second = AddWalker("Second");
    player->Step(0.02);  // starts both
    journal.clear();

    // Every kind of wait that ends in the routine pass, started from the first walker.
    engine::RoutineHandle frames = first->StartRoutine(first->NextFrameThenNote("next frame"));
    first->StartRoutine(first->SecondsThenNote(0.01f, "seconds"));
    auto op = std::make_shared<FinishedOperation>();
    engine::AsyncOperation::Track(op);
    first->StartRoutine(first->OperationThenNote(op, "op"));
    second->StartRoutine(second->RoutineThenNote(frames, "routine ended"));
    player->Step(0.02);

    EXPECT_EQ(journal, (Journal{"First.Update", "Second.Update", "next frame", "seconds", "op",
                                "routine ended", "First.LateUpdate", "Second.LateUpdate"}));
}

TEST_F(FrameOrderTest, AFramesEndRunsEndOfFrameRoutinesThenDestroysThenTheSceneSwitchThenQuit) {
    WriteScene("Main",
               R"({"objects": [{"name": "Old", "components": [{"type": "Tests.Walker"}]}]})");
    WriteScene("Next",
               R"({"objects": [{"name": "New", "components": [{"type": "Tests.Probe"}]}]})");
    Start(R"({"firstScene": "Main"})");
    ASSERT_NE(GameObject::Find("Old"), nullptr);
    Walker* kept = AddWalker("Kept");
    engine::Object::DontDestroyOnLoad(kept->gameObject());
    AddWalker("Doomed");
    Probe::hook = [](Probe& self, std::string_view callback) {
        if (callback == "Awake" || callback == "OnApplicationQuit")
            journal.push_back(self.name() + "." + std::string(callback));
    };
    player->Step(0.02);
    journal.clear();

    // Everything asked for during one per-frame walk, in the opposite order.
    kept->onUpdate = [kept] {
        kept->onUpdate = nullptr;
        engine::Application::Quit();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Next"));
        engine::Object::Destroy(GameObject::Find("Doomed"));
        kept->StartRoutine(kept->EndOfFrameThenNote("end of frame"));
    };
    player->Step(0.02);

    EXPECT_EQ(journal, (Journal{
                           "Old.Update",
                           "Kept.Update",  // Doomed is pending: no walk calls
                           "Old.LateUpdate",
                           "Kept.LateUpdate",
                           "end of frame",      // end-of-frame routines
                           "Doomed.OnDestroy",  // deferred destroys
                           "Old.OnDestroy",     // the scene switch: the old scene goes,
                           "New.Awake",         // the new one comes
                           "Kept.OnApplicationQuit",
                           "New.OnApplicationQuit",  // then quit
                           "Kept.OnDestroy",
                       }));
    EXPECT_TRUE(player->hasQuit());
}

TEST_F(FrameOrderTest, ActivationAndDeactivationWalkASubtreeThreeLevelsDeepInPreOrder) {
    Start();
    // Root { A { A1 { A1a }, A2 }, B }, each with a probe; Root starts inactive.
    GameObject* root = GameObject::Create("Root");
    root->SetActive(false);
    auto add = [](const std::string& name, GameObject* parent) {
        return AddProbe(name, parent->transform())->gameObject();
    };
    root->AddComponent<Probe>();
    GameObject* a = add("A", root);
    GameObject* a1 = add("A1", a);
    add("A1a", a1);
    add("A2", a);
    add("B", root);
    ASSERT_TRUE(Trace().empty()) << "nothing wakes under an inactive root";

    root->SetActive(true);
    EXPECT_EQ(Trace(), (Lines{"Root.Awake", "Root.OnEnable", "A.Awake", "A.OnEnable", "A1.Awake",
                              "A1.OnEnable", "A1a.Awake", "A1a.OnEnable", "A2.Awake", "A2.OnEnable",
                              "B.Awake", "B.OnEnable"}));

    ClearTrace();
    root->SetActive(false);
    EXPECT_EQ(Trace(), (Lines{"Root.OnDisable", "A.OnDisable", "A1.OnDisable", "A1a.OnDisable",
                              "A2.OnDisable", "B.OnDisable"}));

    ClearTrace();
    a1->SetActive(false);  // a switched-off branch stays off when its root comes back
    root->SetActive(true);
    EXPECT_EQ(Trace(), (Lines{"Root.OnEnable", "A.OnEnable", "A2.OnEnable", "B.OnEnable"}))
        << "no second wake";
}

}  // namespace
}  // namespace engine_testing
