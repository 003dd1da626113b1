-- PlatformDemo.lua: on a channel edition (scripts/run-demo's third run, an Android QX device
-- whose native side is scripted by demo/native/qx.json), the demo logs in through the
-- platform bridge, submits its role data, pays, and records, uploads, plays and translates a
-- voice message. The demo quits only once this is done.

PlatformDemo = {active = false, done = false}

local function Step(text, ...)
    Say("PlatformDemo: " .. text, ...)
end

local function Finish(what)
    Step("done ({0})", what)
    PlatformDemo.done = true
end

local function Voice()
    local voice = VoiceInterface.GetIns()
    voice:Init("demo-voice-app", "demo-voice-key")
    voice:SetLuaCallback(
        function(path, fileId, code)
            if not fileId then
                Finish("upload failed with " .. tostring(code))
                return
            end
            Step("uploaded the voice message as {0}", fileId)
            Step("play {0}: {1}", fileId, tostring(voice:PlayVoice(fileId)))
            voice:TranslateVoice(fileId)
        end,
        function(ok, fileId, text)
            Step("speech to text of {0}: {1} {2}", fileId, tostring(ok), tostring(text))
            PlatformDemo.translated = true
            if PlatformDemo.played then Finish("voice") end
        end,
        function(ok)
            Step("playing ended: {0}", tostring(ok))
            PlatformDemo.played = true
            if PlatformDemo.translated then Finish("voice") end
        end)
    Step("voice login: {0}", voice:Login("demo-player", 1, 60000))
    local path = voice:RecordStart()
    local stopped = voice:RecordStop()
    Step("recorded {0} seconds", stopped and stopped[2] or "no")
    voice:UnloadVoice(path)
end

local function RoleDataAndPay(sdk)
    local server = '{"serverID":1,"serverName":"Demo"}'
    sdk:SubmitExtraData(server, SDKHelper.TYPE_SELECT_SERVER)
    sdk:SubmitExtraData('{"roleName":"DemoHero"}', SDKHelper.TYPE_CREATE_ROLE)
    sdk:SubmitExtraData('{"roleName":"DemoHero"}', SDKHelper.TYPE_ENTER_GAME)
    Step("role data submitted")
    sdk:Pay('{"cpOrderId":"DEMO-ORDER-1","itemName":"gems","price":6,"coin":60}',
        function()
            Step("payment succeeded")
            Voice()
        end,
        function(why)
            Finish("payment failed: " .. tostring(why))
        end)
    Step("payment asked; waiting for the channel")
end

function PlatformDemo.Run()
    local sdk = SDKHelper.instance
    if not sdk or sdk:GetCurChannelSubName() == "" then
        return
    end
    PlatformDemo.active = true
    Step("channel {0}, sub-channel {1}, cpu {2}", sdk:GetCurChannelSubName(),
        sdk:GetSubChannelId(), sdk:GetCpuInfo())
    sdk:SetLoginHandler(
        function()
            Step("login succeeded")
            RoleDataAndPay(sdk)
        end,
        function() Finish("login failed") end)
    sdk:AutoLogin()
end

local mainBeforePlatform = Main
function Main(debugFlg)
    mainBeforePlatform(debugFlg)
    PlatformDemo.Run()
end

-- The game's quit waits for the platform demo.
local onUpdateBeforePlatform = OnUpdate
function OnUpdate(deltaTime, unscaledDeltaTime)
    if PlatformDemo.active and not PlatformDemo.done then
        return
    end
    onUpdateBeforePlatform(deltaTime, unscaledDeltaTime)
end
