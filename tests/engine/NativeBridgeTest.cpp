// The engine's native bridge: the recording fake side and messages to registered handlers.

#include <gtest/gtest.h>

#include <thread>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/NativeMessages.h"
#include "engine/NativeSide.h"
#include "tests/engine/EngineFixture.h"

namespace {

using engine::FakeNativeSide;
using engine::NativeMessages;
using engine::NativeValue;

TEST(FakeNativeSideTest, RecordsCallsAndAnswersAsScripted) {
    FakeNativeSide side;
    side.Answer("getBattery", NativeValue(0.5f));
    side.AnswerSequence("next", {NativeValue(1), NativeValue(2)});
    side.Fail("broken", "no such method");

    engine::NativeObject activity{"Activity", 1};
    EXPECT_EQ(side.Call(activity, "getBattery", {}), NativeValue(0.5f));
    EXPECT_EQ(side.CallStatic("Util", "next", {std::string("a")}), NativeValue(1));
    EXPECT_EQ(side.CallStatic("Util", "next", {}), NativeValue(2));
    EXPECT_EQ(side.CallStatic("Util", "next", {}), NativeValue(2));  // the last repeats
    EXPECT_EQ(side.Call(activity, "unscripted", {7}), NativeValue());
    EXPECT_THROW(side.Call(activity, "broken", {}), engine::NativeCallError);

    ASSERT_EQ(side.calls().size(), 6u);
    EXPECT_EQ(side.calls()[1].target, "Util");
    EXPECT_EQ(side.calls()[1].args, (std::vector<engine::NativeArg>{std::string("a")}));
}

class NativeMessagesTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
    }
    void Frame() { player->Step(1.0 / 30); }
};

TEST_F(NativeMessagesTest, MessagesFromAnyThreadReachRegisteredHandlersAtTheNextFrame) {
    std::vector<std::string> got;
    auto id = NativeMessages::Register("Bridge", "OnMessage",
                                       [&](const std::string& text) { got.push_back(text); });
    std::jthread sender([] {
        NativeMessages::Send("Bridge", "OnMessage", "one");
        NativeMessages::Send("Bridge", "Other", "not reachable");
        NativeMessages::Send("Missing", "OnMessage", "dropped");
    });
    sender.join();
    NativeMessages::Send("Bridge", "OnMessage", "two");
    EXPECT_TRUE(got.empty());  // nothing is delivered inside the call
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "Missing.OnMessage"), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "Bridge.Other"), 1u);

    NativeMessages::Unregister(id);
    NativeMessages::Send("Bridge", "OnMessage", "three");
    Frame();
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(NativeMessagesTest, EveryLiveHandlerOfTheObjectIsReachedInOrder) {
    std::vector<std::string> got;
    auto* keeper = engine::GameObject::Create("Keeper");
    auto* gone = engine::GameObject::Create("Gone");
    NativeMessages::Register(
        "Bridge", "OnMessage", [&](const std::string& t) { got.push_back("first " + t); }, keeper);
    NativeMessages::Register(
        "Bridge", "OnMessage", [&](const std::string& t) { got.push_back("dead " + t); }, gone);
    NativeMessages::Register("Bridge", "OnMessage",
                             [&](const std::string& t) { got.push_back("second " + t); });
    engine::Object::DestroyImmediate(gone);  // its owner never unregistered: still unreachable
    NativeMessages::Send("Bridge", "OnMessage", "m");
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"first m", "second m"}));

    engine::Object::DestroyImmediate(keeper);
    got.clear();
    NativeMessages::Send("Bridge", "OnMessage", "n");
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"second n"}));
}

TEST_F(NativeMessagesTest, AHandlerThatThrowsLosesNoneOfTheFramesOtherMessages) {
    std::vector<std::string> got;
    NativeMessages::Register("Bridge", "OnMessage", [&](const std::string& t) {
        if (t == "bad")
            throw std::runtime_error("cannot take it");
        got.push_back("a " + t);
    });
    NativeMessages::Register("Bridge", "OnMessage",
                             [&](const std::string& t) { got.push_back("b " + t); });
    NativeMessages::Send("Bridge", "OnMessage", "one");
    NativeMessages::Send("Bridge", "OnMessage", "bad");
    NativeMessages::Send("Bridge", "OnMessage", "two");
    EXPECT_NO_THROW(Frame());
    EXPECT_EQ(got, (std::vector<std::string>{"a one", "b one", "b bad", "a two", "b two"}));
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "cannot take it"), 1u);
    EXPECT_EQ(NativeMessages::QueuedCount(), 0u);
}

TEST_F(NativeMessagesTest, AKeyGoesDownForTheNextFrameOnly) {
    using engine::Input;
    EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Escape));
    Input::SetKeyDown(engine::KeyCode::Escape);
    EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Escape));  // not before its frame
    std::vector<bool> seen;
    Frame();
    seen.push_back(Input::GetKeyDown(engine::KeyCode::Escape));
    seen.push_back(Input::GetKeyDown('a'));
    Frame();
    seen.push_back(Input::GetKeyDown(engine::KeyCode::Escape));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}

}  // namespace
