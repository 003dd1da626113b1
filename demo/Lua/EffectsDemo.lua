-- EffectsDemo.lua: the visual effects on a demo button. Main fades the screen in and out
-- over a few frames and puts the interface guide mask on a button under the interface root
-- (a text entry of the target table stands for "no object"); the mask comes off once the fade
-- is done. The host's summary gives the passes and quads of the last masked frame.

local FRAMES_MASKED = 10

local function MakeButton()
    local root = GameObject.Find("UIRootPrefab")
    if not root then
        return nil
    end
    local button = GameObject("DemoButton")
    button.transform:SetParent(root.transform)
    button.layer = root.layer
    return button
end

function DemoEffects()
    if not (GuideMaskEffect and Core.ScreenEffect) then
        Say("EffectsDemo: this host has no visual effects")
        return
    end
    local button = MakeButton()
    if not button then
        Say("EffectsDemo: the scene has no interface root")
        return
    end
    DemoEffectsDone = false
    DemoMaskedFrames = 0
    Core.ScreenEffect.instance:Fade(function()
        Say("EffectsDemo: the fade is done")
        DemoFadeDone = true
    end, function()
        Say("EffectsDemo: the fade is at its middle")
    end, Color(0, 0, 0, 1), 0.1, 0.1, 0)
    GuideMaskEffect.ApplyGuideMaskEffect({button, "not an object"}, true)
    Say("EffectsDemo: the guide mask is on {0}", button.name)
end

local updateBeforeEffects = OnUpdate
function OnUpdate(deltaTime, unscaledDeltaTime)
    if DemoEffectsDone == false then
        DemoMaskedFrames = DemoMaskedFrames + 1
        if DemoFadeDone and DemoMaskedFrames >= FRAMES_MASKED then
            GuideMaskEffect.StopGuideMaskEffect()
            Say("EffectsDemo: the guide mask is off after {0} frames", DemoMaskedFrames)
            DemoEffectsDone = true
        end
    end
    updateBeforeEffects(deltaTime, unscaledDeltaTime)
end

local mainBeforeEffects = Main
function Main(debugFlg)
    mainBeforeEffects(debugFlg)
    DemoEffects()
end
