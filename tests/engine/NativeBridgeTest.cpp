// The engine's native bridge: the recording fake side and messages to registered handlers.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/FakeNativeSide.h"
#include "engine/GameObject.h"
#include "engine/NativeMessages.h"
#include "tests/engine/EngineFixture.h"

namespace {

using engine::FakeNativeSide;
using engine::NativeMessages;
using engine::NativeValue;

TEST(FakeNativeSideTest, RecordsCallsAndAnswersAsScripted) {
    FakeNativeSide side;
    side.Answer("getBattery", NativeValue(0.5f));
    // The two answers are handed out in order, one per call to the method, whatever the arguments:
    // the first call below passes a string, the others nothing.
    side.AnswerSequence("next", {NativeValue(1), NativeValue(2)});
    side.Fail("broken", "no such method");

    engine::NativeObject activity{"Activity", 1};
    EXPECT_EQ(side.Call(activity, "getBattery", {}), NativeValue(0.5f));
    EXPECT_EQ(side.CallStatic("Util", "next", {std::string("a")}), NativeValue(1));
    EXPECT_EQ(side.CallStatic("Util", "next", {}), NativeValue(2));
    EXPECT_EQ(side.CallStatic("Util", "next", {}), NativeValue(2));  // the last repeats
    // Outside strict mode a method without a script gives a default NativeValue and does not
    // throw, unlike one scripted with Fail.
    EXPECT_EQ(side.Call(activity, "unscripted", {7}), NativeValue());
    EXPECT_THROW(side.Call(activity, "broken", {}), engine::NativeCallError);

    // The six calls include the one that threw, so a call is recorded even when it fails. Index 1
    // is the first static call, whose target is the class name.
    ASSERT_EQ(side.calls().size(), 6u);
    EXPECT_EQ(side.calls()[1].target, "Util");
    EXPECT_EQ(side.calls()[1].args, (std::vector<engine::NativeArg>{std::string("a")}));
}

class NativeMessagesTest : public engine_testing::EngineFixture {
protected:
    // Handlers and queued messages are held statically, so they outlive a test. Resetting before
    // Start keeps what an earlier test left behind out of this test's frames.
    void SetUp() override {
        EngineFixture::SetUp();
        NativeMessages::Reset();
        Start();
    }
    // The handlers capture locals of the test body by reference, and those are gone by now.
    // Dropping the handlers here keeps a later frame from calling into them.
    void TearDown() override { NativeMessages::Reset(); }
    // Runs one engine frame of 1/30 s. Messages sent before it are handed to their handlers during
    // this step, on the calling thread.
    void Frame() { player->Step(1.0 / 30); }
};

TEST_F(NativeMessagesTest, MessagesFromAnyThreadReachRegisteredHandlersAtTheNextFrame) {
    std::vector<std::string> got;
    auto id = NativeMessages::Register("Bridge", "OnMessage",
                                       [&](const std::string& text) { got.push_back(text); });
    // The three sends cover a registered pair, a known object without a handler for that method,
    // and an object nobody registered. Only the first can be delivered.
    std::jthread sender([] {
        NativeMessages::Send("Bridge", "OnMessage", "one");
        NativeMessages::Send("Bridge", "Other", "not reachable");
        NativeMessages::Send("Missing", "OnMessage", "dropped");
    });
    // Joining before the next send fixes the order: "one" is surely queued before "two", which the
    // comparison below relies on.
    sender.join();
    NativeMessages::Send("Bridge", "OnMessage", "two");
    EXPECT_TRUE(got.empty());  // nothing is delivered inside the call
    Frame();
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the comma.
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
    // An undeliverable message is dropped with one warning that holds its object and method joined
    // by a dot, so a wrong name can be found in the log.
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
    // The last argument ties the handler to an owner, and it is reachable only while that object
    // lives. The handler registered without an owner below does not depend on an object's life.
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

    // With both owners destroyed, the handler without one is what remains, so the second message
    // arrives exactly once.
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
    // Delivery goes message by message, and within a message by order of registration. For "bad"
    // the first handler throws before its push_back, yet the second still gets it, and "two"
    // reaches both.
    EXPECT_EQ(got, (std::vector<std::string>{"a one", "b one", "b bad", "a two", "b two"}));
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "cannot take it"), 1u);
    // The failed message is not put back for another try: the queue is empty after the frame.
    EXPECT_EQ(NativeMessages::QueuedCount(), 0u);
}

TEST_F(NativeMessagesTest, AKeyGoesDownForTheNextFrameOnly) {
    using engine::Input;
    EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Escape));
    // The press is held back until the next frame starts, so code that runs in the current frame
    // does not see it halfway through.
    Input::SetKeyDown(engine::KeyCode::Escape);
    EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Escape));  // not before its frame
    std::vector<bool> seen;
    Frame();
    seen.push_back(Input::GetKeyDown(engine::KeyCode::Escape));
    // A key that was not pressed reads false in the same frame, which shows that the press belongs
    // to Escape and not to the keyboard as a whole.
    seen.push_back(Input::GetKeyDown('a'));
    Frame();
    seen.push_back(Input::GetKeyDown(engine::KeyCode::Escape));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}

TEST(FakeNativeSideTest, TheMostSpecificScriptAnswersAndStrictModeRaisesForTheRest) {
    FakeNativeSide side;
    engine::NativeObject activity{"UnityPlayerActivity", 1};
    side.AnswerFor("", "isSupportFunc", NativeValue(0));
    side.AnswerFor("", "isSupportFunc", NativeValue(1), std::string("logout"));
    side.AnswerFor("UnityPlayerActivity", "isSupportFunc", NativeValue(7), std::string("pay"));
    side.Answer("getApplicationContext", NativeValue(side.NewObject("Context")));
    side.AnswerFor("Context", "getPackageName", NativeValue(std::string("com.example.game")));
    // The script that names the argument "logout" wins over the one for the method alone.
    // "switchLogin" matches no argument script and falls back to 0.
    EXPECT_EQ(side.Call(activity, "isSupportFunc", {std::string("logout")}), NativeValue(1));
    EXPECT_EQ(side.Call(activity, "isSupportFunc", {std::string("switchLogin")}), NativeValue(0));
    EXPECT_EQ(side.Call(activity, "isSupportFunc", {std::string("pay")}), NativeValue(7));
    // The script for "pay" names UnityPlayerActivity as its target, so the same call on another
    // target falls back to the general answer 0 instead of 7.
    EXPECT_EQ(side.CallStatic("Other", "isSupportFunc", {std::string("pay")}), NativeValue(0));
    // std::get throws if the answer holds another type, so this line also checks that an object
    // came back. Its class name, Context, is what the getPackageName script is matched against.
    auto context = std::get<engine::NativeObject>(side.Call(activity, "getApplicationContext", {}));
    EXPECT_EQ(side.Call(context, "getPackageName", {}),
              NativeValue(std::string("com.example.game")));
    EXPECT_EQ(side.Call(activity, "getPackageName", {}), NativeValue());  // not the activity's

    side.SetStrict(true);
    // The very call that gave an empty value a moment ago now throws: strict mode changes what
    // happens when no script fits, not how scripts are matched.
    EXPECT_THROW(side.Call(activity, "getPackageName", {}), engine::NativeCallError);
    EXPECT_THROW(side.Call(activity, "unknown", {}), engine::NativeCallError);
    // Seven calls before strict mode and two that threw in it make nine.
    EXPECT_EQ(side.calls().size(), 9u);  // failed calls are logged too
}

TEST_F(NativeMessagesTest, RepliesGoWhereInitCallBackObjectSaidAfterTheirFrames) {
    FakeNativeSide side;
    engine::NativeObject activity{"UnityPlayerActivity", 1};
    std::vector<std::string> got;
    NativeMessages::Register("Bridge", "OnMessage",
                             [&](const std::string& t) { got.push_back(t); });
    // The reply holds the messages to send, the number of frames to wait after the call, and
    // whether another thread sends them.
    side.ReplyTo("Pay", {{"paySuccess::A1"}, 2, false});
    side.Call(activity, "Pay", {std::string("{}")});  // before initCallBackObject: no reply
    EXPECT_EQ(side.pendingReplies(), 0u);
    // The two arguments name the object and the method that later replies are sent to. The call to
    // Pay above came too early, and its reply is not kept for later.
    side.Call(activity, "initCallBackObject", {std::string("Bridge"), std::string("OnMessage")});
    side.Call(activity, "Pay", {std::string("{}")});
    // Taken right after the call, this is the frame that the wait counts from. One frame later
    // nothing may have arrived; the message is due two frames after the call at the earliest.
    int called = player->frameCount();
    Frame();
    EXPECT_TRUE(got.empty());
    // The limit makes a missing reply fail the test instead of running for ever.
    ASSERT_TRUE(player->RunUntil([&] { return !got.empty(); }, 10, 1.0 / 30));
    EXPECT_EQ(got, (std::vector<std::string>{"paySuccess::A1"}));
    EXPECT_GE(player->frameCount(), called + 2);
    // Index 2 is the second Pay, after the first Pay and initCallBackObject. The entry carries the
    // frame in which the call was made, not that of the reply.
    EXPECT_EQ(side.CallLog().at(2),
              "frame " + std::to_string(called) + ": UnityPlayerActivity.Pay(\"{}\")");
}

TEST_F(NativeMessagesTest, RepliesFromAnotherThreadArriveOnTheMainThread) {
    FakeNativeSide side;
    engine::NativeObject activity{"UnityPlayerActivity", 1};
    std::vector<std::string> got;
    auto main = std::this_thread::get_id();
    bool onMain = true;
    NativeMessages::Register("Bridge", "OnMessage", [&](const std::string& t) {
        // The flag is combined with its old value, so a single delivery on a wrong thread leaves
        // it false for good.
        onMain = onMain && std::this_thread::get_id() == main;
        got.push_back(t);
    });
    side.ReplyTo("login", {{"loginSuccess", "payFail::late"}, 1, true});
    side.Call(activity, "initCallBackObject", {std::string("Bridge"), std::string("OnMessage")});
    side.Call(activity, "login", {});
    // The sending thread runs at its own pace, so no fixed number of frames would do. The loop
    // steps until both messages are in, and the deadline ends it if they do not come.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        Frame();
        std::this_thread::yield();
    }
    EXPECT_EQ(got, (std::vector<std::string>{"loginSuccess", "payFail::late"}));
    EXPECT_TRUE(onMain);
}

TEST(FakeNativeSideTest, AScriptFileSetsAnswersRepliesAndStrictness) {
    FakeNativeSide side;
    // The same scripts as the calls make in code, given as JSON: "arg" narrows an answer to one
    // argument, "fail" makes the call throw, and "object" answers with a native object of that
    // class.
    ASSERT_TRUE(side.LoadScript(R"({"strict": true,
        "answers": [{"method": "GetCpuInfo", "value": "arm64"},
                    {"method": "isSupportFunc", "arg": "logout", "value": 1},
                    {"method": "GetSignalStrength", "value": 3, "type": "float"},
                    {"method": "getApplicationContext", "object": "Context"},
                    {"target": "Context", "method": "getPackageName", "value": "com.x"},
                    {"method": "broken", "fail": "gone"},
                    {"method": "initCallBackObject"}],
        "replies": [{"method": "Pay", "send": "paySuccess::1", "afterFrames": 2}]})"));
    engine::NativeObject activity{"UnityPlayerActivity", 1};
    EXPECT_EQ(side.Call(activity, "GetCpuInfo", {}), NativeValue(std::string("arm64")));
    EXPECT_EQ(side.Call(activity, "isSupportFunc", {std::string("logout")}), NativeValue(1));
    // The answer for "logout" does not serve other arguments, and with strict set by the file the
    // lack of a match throws.
    EXPECT_THROW(side.Call(activity, "isSupportFunc", {std::string("switchLogin")}),
                 engine::NativeCallError);
    // The "type" entry matters: a whole number in JSON would otherwise become an int, as with
    // isSupportFunc above, and a variant holding int 3 does not equal one holding float 3.
    EXPECT_EQ(side.Call(activity, "GetSignalStrength", {}), NativeValue(3.0f));
    EXPECT_THROW(side.Call(activity, "broken", {}), engine::NativeCallError);
    EXPECT_NO_THROW(side.Call(activity, "Pay", {std::string("{}")}));  // a reply scripts it
    // Among the faults are a root that is no object, an answer without a method, an array as a
    // value, and 99999999999, which is beyond a 32-bit int's 2147483647. LoadScript reports them
    // by returning false.
    for (const char* bad : {"", "[]", R"({"answers": [{"value": 1}]})",
                            R"({"answers": [{"method": "m", "value": [1]}]})",
                            R"({"answers": [{"method": "m", "value": 99999999999}]})",
                            R"({"replies": [{"method": "m", "send": [1]}]})"}) {
        SCOPED_TRACE(bad);
        // A new side for each script, so that no case can lean on what an earlier one loaded.
        FakeNativeSide other;
        EXPECT_FALSE(other.LoadScript(bad));
    }
}

}  // namespace
