-- WorldDemo.lua: the world's presentation services in the demo. Main calls WorldDemo once the
-- game has started: props registered for camera-view activation (how many show), the sound
-- channels (music, two overlapping interface sounds, a sound that follows an object) and
-- what each channel plays.

local function ShowActivation()
    local mgr = Core and Core.CameraActiveMgr
    if not mgr then
        Say("WorldDemo: this host has no camera-view activation")
        return
    end
    mgr.InitScene()
    local camera = Camera.main
    if not camera then
        Say("WorldDemo: no main camera for camera-view activation")
        return
    end
    local t = camera.transform
    local props = {}
    -- Five props ahead of the camera and three behind it.
    for i = 1, 8 do
        local go = GameObject("WorldDemoProp")
        local ahead = i <= 5 and 10 or -10
        go.transform.position = t.position + t.forward * ahead + t.right * (i - 3)
        props[#props + 1] = go
    end
    mgr.AddActives(props, 1, false)
    mgr.UpdateAll()
    local shown = 0
    for _, go in ipairs(props) do
        if go.activeSelf then shown = shown + 1 end
    end
    Say("WorldDemo: {0} of {1} registered objects show ({2})", shown, mgr.Count(),
        mgr.NameSummary())
end

local function ChannelText(i)
    local go = GameObject.Find("Audio_" .. i)
    local source = go and go:GetComponent("AudioSource")
    if not source then return "none" end
    return string.format("%s%s%s", source.clipName ~= "" and source.clipName or "-",
                         source.isPlaying and " playing" or "", source.mute and " muted" or "")
end

local function ShowSound()
    local sound = Solvane and Solvane.Asset and Solvane.Asset.SoundManager
    if not sound then
        Say("WorldDemo: this host has no sound channels")
        return
    end
    local s = sound.instance
    s.isMusicOpen = true
    s.isAudioOpen = true
    s:PlayMusic("town")
    s:PlayAudio("click")
    s:PlayAudio("click")
    local hero = GameObject("WorldDemoHero")
    s:PlayAudioByObject(hero, "slash")
    Say("WorldDemo: music {0}, voice {1}, interface {2}; last music {3}", ChannelText(0),
        ChannelText(1), ChannelText(2), s:GetLastMusic())
end

local function Child(name, parent)
    local go = GameObject(name)
    go.transform:SetParent(parent.transform)
    return go
end

-- A character of two parts (body and head) on one skeleton, playing the clip "idle" through
-- its override controller.
local function ShowCharacter()
    if not Avtar then
        Say("WorldDemo: this host has no character assembly")
        return
    end
    local R = Core.Utilities.Resourcer
    local hero = GameObject("WorldDemoCharacter")
    local skeleton = Child("Skeleton", hero)
    Child("Head", Child("Spine", Child("Hips", skeleton)))
    local animator = hero:AddComponent("engine.Animator")
    local avtar = hero:AddComponent("Avtar")
    Avtar.SetAnimatorController(animator, "animations/hero/herocontroller")
    avtar:SetSkeleton(skeleton)
    local body = R.Get("Roles", "BodyPart")
    local head = R.Get("Roles", "HeadPart")
    avtar:ChangeSkinnedMesh("body", body, false)
    avtar:ChangeSkinnedMesh("head", head, true)
    R.Recycle(body)
    R.Recycle(head)
    avtar:SetAnimation(animator, "hero", "")
    local played = avtar:PlayAnimation("idle")
    Say("WorldDemo: a two-part character plays {0}: {1} (state {2})", "idle", tostring(played),
        animator.currentState)
end

function WorldDemo()
    ShowActivation()
    ShowSound()
    ShowCharacter()
end
