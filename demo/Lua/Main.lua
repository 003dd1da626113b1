-- Main.lua: the demo game's entry. The host runs it after Common/Global.lua and then calls
-- Main with the settings component's debug flag.

-- CONTENT_VERSION: 1 in the packaged scripts, 2 once the update package has replaced them.
require("Version")

function Main(debugFlg)
    Say("{0} script version {1}: Main ran with debugFlg={2}", GAME_NAME, SCRIPT_VERSION,
        debugFlg)
    Say("Main: content version {0}", CONTENT_VERSION)
    print("Main: the host runs " .. _VERSION .. " with cjson " .. require("cjson")._VERSION)
end

-- The demo ends itself once the game server has answered, or after DEMO_FRAMES frames
-- without an answer.
DEMO_FRAMES = 300

function OnUpdate(deltaTime, unscaledDeltaTime)
    FrameCount = FrameCount + 1
    if FrameCount == 30 then
        Say("Main: {0} frames so far", FrameCount)
    end
    if (DemoReplied and DemoTweenEnded ~= false and DemoEffectsDone ~= false) or
        FrameCount == DEMO_FRAMES then
        if not DemoReplied then
            Say("Main: no answer from the game server after {0} frames", FrameCount)
        end
        DemoReplied = false
        DemoRunTime()
        Say("Main: done, quitting")
        Application.Quit()
    end
end

function DisposeGame()
    Say("DisposeGame after {0} frames", FrameCount)
end

function OnApplicationQuit()
    Say("OnApplicationQuit")
end

-- A walk on the demo map: the terrain service loads the map "demo" (built from
-- Maps/demo.txt) and finds a path around its wall; the path text is logged.
function DemoWalk()
    local scene = Solvane and Solvane.Scene
    if not (scene and scene.MapTerrain) then
        Say("Main: this host has no terrain service")
        return nil
    end
    local terrain = scene.MapTerrain.GetInstance()
    terrain:InitTerrain("demo")
    local path = terrain:FindPath(Vector3(2, 0, 3), Vector3(9, 0, 3))
    Say("Main: demo walk path {0}", path)
    return path
end

local mainBeforeWalk = Main
function Main(debugFlg)
    mainBeforeWalk(debugFlg)
    DemoWalk()
end

-- The world's presentation services (WorldDemo.lua).
require("WorldDemo")
local mainBeforeWorld = Main
function Main(debugFlg)
    mainBeforeWorld(debugFlg)
    WorldDemo()
end

-- A round trip with the game server: scripts/run-demo starts the test game server and passes
-- its address in the environment variable SOLVANE_GAMESERVER ("host:port"). Once connected,
-- the demo sends one command; the server echoes it back into SocketClientLua.DataIn.
DEMO_COMMAND = 7001

SocketClientLua = SocketClientLua or {}

function SocketClientLua.NetStatuHandler(status, err)
    Say("Main: game connection {0}", status)
    if status == "event_connection_succeed" then
        DemoNet:SendMessage(DEMO_COMMAND, "hello from the demo")
        Say("Main: sent command {0} to the game server", DEMO_COMMAND)
    end
end

function SocketClientLua.DataIn(cmd, body)
    Say("Main: game server replied to command {0}: {1}", cmd, body or "(no body)")
    if cmd == DEMO_COMMAND then
        DemoReplied = true
    end
end

function DemoConnect()
    local address = os.getenv("SOLVANE_GAMESERVER")
    local host, port = (address or ""):match("^(.+):(%d+)$")
    if not host then
        Say("Main: no game server given (SOLVANE_GAMESERVER)")
        return
    end
    if not TcpGameClientForLua then
        Say("Main: this host has no game connection facade")
        return
    end
    DemoNet = TcpGameClientForLua()
    DemoNet:Connect(host, tonumber(port))
end

-- The letterbox: the main camera keeps the picture between 3:2 and 16:9.
function DemoLetterbox()
    local letterbox = AspectUtility and AspectUtility.instance
    if not letterbox then
        Say("Main: this host has no letterbox camera")
        return
    end
    letterbox:UpdateLayout()
    local r = AspectUtility.screenRect
    Say("Main: picture {0}x{1} at ({2}, {3})", r.width, r.height, r.x, r.y)
end

local mainBeforeConnect = Main
function Main(debugFlg)
    mainBeforeConnect(debugFlg)
    DemoLetterbox()
    DemoConnect()
end
require("PlatformDemo")

-- The script utilities: the run time through TimeUtil, the md5 of the version text, and a
-- tween that moves an object; the demo waits for the tween before it quits.
function DemoUtilities()
    local T = Core and Core.Utilities and Core.Utilities.TimeUtil
    if not (T and LuaTween) then
        Say("Main: this host has no script utilities")
        return
    end
    DemoStartSeconds = T.GetTime()
    Say("Main: started at {0} (TimeUtil)", T.GetStrForTime(T.GetTimeStr(), "yyyy-MM-dd HH:mm:ss"))
    local versionText = GAME_NAME .. " scripts " .. SCRIPT_VERSION .. " content " .. CONTENT_VERSION
    Say("Main: md5 of the version text \"{0}\" is {1}", versionText,
        Core.Utilities.EncryptUtil.md5(versionText))
    local mover = GameObject("DemoMover")
    DemoTweenEnded = false
    LuaTween.DOMove(mover.transform, Vector3(3, 0, 4), 0.25):OnComplete(function()
        local p = mover.transform.position
        Say("Main: the tween ended at ({0}, {1}, {2})", p.x, p.y, p.z)
        DemoTweenEnded = true
    end)
end

function DemoRunTime()
    if DemoStartSeconds then
        local T = Core.Utilities.TimeUtil
        Say("Main: ran for {0} (TimeUtil)", T.SecondToHourMinSecString(T.GetTime() - DemoStartSeconds))
    end
end

local mainBeforeUtilities = Main
function Main(debugFlg)
    mainBeforeUtilities(debugFlg)
    DemoUtilities()
end
require("SplitDemo")
require("PanelsDemo")
require("TextDemo")
require("EffectsDemo")
require("VideoDemo")
