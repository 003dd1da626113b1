-- Common/Global.lua: globals the demo's scripts share. It runs before Main.lua.

GAME_NAME = "Solvane demo"
SCRIPT_VERSION = 1

-- Frames the scripts have seen, counted by OnUpdate in Main.lua.
FrameCount = 0

print("Common/Global.lua: globals set for " .. GAME_NAME)

-- Writes one line through the host's logger, so it shows at the settings' log level.
function Say(format, ...)
    Logger.LogWarning(format, ...)
end
