-- Main.lua: the demo game's entry. The host runs it after Common/Global.lua and then calls
-- Main with the settings component's debug flag.

function Main(debugFlg)
    Say("{0} script version {1}: Main ran with debugFlg={2}", GAME_NAME, SCRIPT_VERSION,
        debugFlg)
    print("Main: the host runs " .. _VERSION .. " with cjson " .. require("cjson")._VERSION)
end

function OnUpdate(deltaTime, unscaledDeltaTime)
    FrameCount = FrameCount + 1
    if FrameCount == 30 then
        Say("Main: {0} frames so far", FrameCount)
    end
end

function DisposeGame()
    Say("DisposeGame after {0} frames", FrameCount)
end

function OnApplicationQuit()
    Say("OnApplicationQuit")
end
