-- SplitDemo.lua: a few frames after the start the demo fetches the application's two split
-- packages through the front end (AssetsBehaviour.AppSplitLoadEx) and logs each part, the
-- download's progress and which scenes are in. A later run finds both parts in and downloads
-- nothing. The demo quits only once this is done.

SplitDemo = {started = false, done = false, progressed = false}

local function Step(text, ...)
    Say("SplitDemo: " .. text, ...)
end

function SplitDemo.Run()
    local front = AssetsBehaviour and AssetsBehaviour.instance
    if not front then
        Step("this host has no split packages")
        SplitDemo.done = true
        return
    end
    local lastQuarter = -1
    front:AppSplitLoadEx(
        function()
            Step("complete; town loaded {0}, harbour loaded {1}, parts in {2} of {3}{4}",
                 tostring(front:IsSceneLoaded("town")), tostring(front:IsSceneLoaded("harbour")),
                 front:GetSplitCompleteNum() + (front:IsSceneLoaded("harbour") and 1 or 0),
                 front:GetSplitNumber(), SplitDemo.progressed and "" or " (nothing downloaded)")
            SplitDemo.done = true
        end,
        function(part) Step("part {0} is in", part) end,
        function(done, total)
            SplitDemo.progressed = true
            local quarter = total > 0 and math.floor(done * 4 / total) or 0
            if quarter ~= lastQuarter then
                lastQuarter = quarter
                Step("progress {0}/{1}", done, total)
            end
        end,
        nil,
        function(kind, text)
            Step("error {0}: {1}", kind, text)
            SplitDemo.done = true
        end, 0)
end

-- The update machine is still ending its flow while Main runs, so the fetch starts a few
-- frames later; the game's quit waits for it.
local onUpdateBeforeSplit = OnUpdate
function OnUpdate(deltaTime, unscaledDeltaTime)
    if not SplitDemo.started and FrameCount >= 3 then
        SplitDemo.started = true
        SplitDemo.Run()
    end
    if SplitDemo.started and not SplitDemo.done then
        return
    end
    onUpdateBeforeSplit(deltaTime, unscaledDeltaTime)
end
