// The front end as real Lua scripts see it: the registered members, a re-check asked from Main
// (inside the frame in which the flow ends), the split-package entries, and
// the script callbacks dropped when the Lua host tears down.

#include "host/script/LuaClientSLV.h"
#include "luabind/State.h"
#include "tests/delivery/FrontEndFixture.h"

namespace {

using front_end_testing::FrontEndFixture;
using testing_support::HttpBehaviour;
using Strings = std::vector<std::string>;

// Scripts report by printing lines that start with "@", and the tests compare the whole list, so a
// missing, repeated or misordered call fails as well as a wrong value.
class FrontEndScriptTest : public FrontEndFixture {
protected:
    // The lines scripts printed that begin with "@", in order.
    static Strings Printed() {
        // The captured log builds up over the test, so the result holds what was printed since the
        // last ClearCapture.
        Strings out;
        for (const auto& m : engine::Log::Captured())
            if (m.kind == engine::LogKind::Log && m.text.starts_with("@"))
                out.push_back(m.text);
        return out;
    }
    // Runs a chunk in the live Lua state. The game must have started first, because the Lua client
    // is missing until then.
    static void Run(const std::string& code) {
        ASSERT_NE(LuaClientSLV::Instance(), nullptr);
        ASSERT_TRUE(LuaClientSLV::Instance()->state()->DoString(code, "=test"));
    }
};

TEST_F(FrontEndScriptTest, MainSeesTheFrontEndAndARecheckThereIsAnsweredAtOnce) {
    Script("Main.lua", R"(
        function Main()
            local front = AssetsBehaviour.instance
            print('@version ' .. front:GetClientVersion() .. ' ' .. front:GetVersion())
            print('@depths ' .. AssetsBehaviour.alertDepth .. ' ' .. AssetsBehaviour.alertDepth2)
            print('@split ' .. front:GetSplitNumber() .. ' ' .. front:GetSplitCompleteNum()
                  .. ' ' .. tostring(front:AppSplitLoaded()) .. ' ' .. tostring(front:GetReUpdate())
                  .. ' ' .. tostring(front:InAppSource('roles/a')))
            front:RecheckUpdate(function() print('@rechecked') end)
        end
    )");
    // Main.lua has to be in place before this, since the flow runs it when it ends.
    StartFrontEnd();
    ASSERT_TRUE(RunToStart());
    // These frames would bring out a second callback or a re-check that was put off instead of
    // refused.
    for (int i = 0; i < 5; ++i)
        Frame();
    // Whether the split packages count as loaded is read from the machine, while the other values
    // are fixed: 2 packages, 0 complete, no re-update, and roles/a in the app source.
    const std::string split =
        std::string("@split 2 0 ") + (machine->AppSplitLoaded() ? "true" : "false") + " false true";
    EXPECT_EQ(Printed(), (Strings{"@version 1.0.1 1.0.1", "@depths 160 51", split, "@rechecked"}));
    EXPECT_EQ(Logged(engine::LogKind::Error, "AssetsBehaviour.RecheckUpdate refused"), 1u)
        << "the flow was still ending when Main ran";
    EXPECT_EQ(panel->opened, 1);
    EXPECT_EQ(machine->state(), State::none);
}

TEST_F(FrontEndScriptTest, SplitLoadsReachTheUpdateMachineOneRunAtATime) {
    StartFrontEnd();
    ASSERT_TRUE(RunToStart());
    // The stalled download keeps the first split run going, so the second call in the script is
    // sure to overlap it.
    server.SetBehaviour("/and/appSpliteUpk1_1", HttpBehaviour::StallHeaders());
    Run(R"(
        local front = AssetsBehaviour.instance
        front:AppSplitLoad(nil, nil, nil, function(kind, text) print('@error ' .. kind .. ' ' .. text) end, 5)
        front:AppSplitLoadEx(nil, nil, nil, nil, function(kind, text) print('@errorEx ' .. kind .. ' ' .. text) end, 5)
        front:AppSplitLoadPuase(true)
        print('@scene ' .. tostring(front:IsSceneLoaded('town')))
    )");
    // Neither the refused second call nor the pause moves the machine out of the first run's
    // state.
    EXPECT_EQ(machine->state(), State::loadAppSplit);
    // The refusal goes to the error function of the call that was refused; the first run's own
    // handler stays silent. The error kind reaches Lua as a number, here 3.
    EXPECT_EQ(Printed(),
              (Strings{"@errorEx 3 a split-package run is already going", "@scene false"}));
    // The log line says AppSplitLoad although the refused call came through AppSplitLoadEx.
    EXPECT_EQ(Logged(engine::LogKind::Error, "AppSplitLoad: a split-package run is already going"), 1u);
    server.ReleaseStalls();
}

TEST_F(FrontEndScriptTest, SplitLoadsWithoutTheSplitSlotAnswerWithTheOtherError) {
    StartFrontEnd();
    ASSERT_TRUE(RunToStart());
    // The slot is emptied only after start-up, so the script call is the first to meet it empty
    // and must answer through its error function.
    AssetsBehaviour::links().splitLoad = nullptr;
    Run(R"(
        local front = AssetsBehaviour.instance
        front:AppSplitLoad(nil, nil, nil, function(kind, text) print('@error ' .. kind .. ' ' .. text) end, 5)
    )");
    EXPECT_EQ(Printed(), (Strings{"@error 3 split packages are not available in this build"}));
    EXPECT_EQ(Logged(engine::LogKind::Error, "AssetsBehaviour.AppSplitLoad"), 1u);
}

TEST_F(FrontEndScriptTest, TheHeldScriptCallbacksAreDroppedWhenTheLuaHostTearsDown) {
    std::optional<AssetsBehaviour::SplitRequest> request;
    StartFrontEnd();
    ASSERT_TRUE(RunToStart());
    // Taking over the slot hands the wrapped script callbacks to the test, which then plays the
    // update machine and decides when each one fires, even after the Lua host is gone.
    AssetsBehaviour::links().splitLoad = [&](AssetsBehaviour::SplitRequest r) {
        request = std::move(r);
    };
    // Holding the re-check at its version request keeps its script callback pending across the
    // teardown.
    server.SetBehaviour("/and/versionData.txt", HttpBehaviour::StallHeaders().Times(1));
    Run(R"(
        local front = AssetsBehaviour.instance
        front:RecheckUpdate(function() print('@rechecked') end)
        front:AppSplitLoadEx(function() print('@complete') end, function(p) print('@part ' .. p) end,
                             function(d, t) print('@progress ' .. d .. '/' .. t) end,
                             function(s) print('@state ' .. s) end,
                             function(k, t) print('@error ' .. k) end, 7)
    )");
    ASSERT_TRUE(request);
    ASSERT_TRUE(RunUntil([this] { return server.RequestsFor("/and/versionData.txt").size() == 2; }))
        << "the re-check's version request is waiting at the publisher";
    EXPECT_EQ(request->readSleep, 7);
    // While the host lives, each call reaches its own script function with its values: part 1, the
    // state as the number 10, and 3 of 4 as progress.
    request->onPartDone(1);
    request->onState(State::loadAppSplit);
    request->onProgress(3, 4);
    EXPECT_EQ(Printed(), (Strings{"@part 1", "@state 10", "@progress 3/4"}));
    EXPECT_TRUE(front().hasRecheckCallback());
    EXPECT_TRUE(front().hasSplitCallbacks());

    // DestroyImmediate tears the host down within the call, so the callbacks must be gone without
    // a frame in between.
    engine::Object::DestroyImmediate(LuaClientSLV::Instance());
    EXPECT_FALSE(front().hasRecheckCallback());
    EXPECT_FALSE(front().hasSplitCallbacks());

    // The re-check and the split run end later; nothing reaches the gone state.
    engine::Log::ClearCapture();
    server.ReleaseStalls();
    // The re-check's callback can no longer signal the end, so the closing of the panel is the
    // sign to wait for.
    ASSERT_TRUE(RunUntil([this] { return !front().loadPanelOpen(); }));
    // The test still holds these functions, so they can be called late; they must do nothing, as
    // the Lua state they led to no longer exists.
    request->onComplete();
    request->onError(Kind::net, "late");
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, ""), 0u);
}

}  // namespace
