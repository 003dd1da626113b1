-- VideoDemo.lua: plays the packaged video "video/intro" through VideoPlayerSetting on a new
-- object; its loop point (the last frame) calls back once, and the callback stops the player.
-- The headless video player reads the video's length from the packaged file itself
-- (docs/formats.md, "Video descriptions").

function VideoDemo()
    if not VideoPlayerSetting then
        Say("VideoDemo: this host has no video playback")
        return
    end
    local screen = GameObject("VideoDemoScreen")
    screen:AddComponent("VideoPlayer")
    local setting = screen:AddComponent("VideoPlayerSetting")
    setting:PlayVideo("intro", function(player)
        Say("VideoDemo: the loop point called back at video frame {0} of {1}", player.frame + 1,
            player.frameCount)
        player:Stop()
    end, "")
    Say("VideoDemo: playing video/intro (prepared {0})", setting._videoPlayer.isPrepared)
end

local mainBeforeVideo = Main
function Main(debugFlg)
    mainBeforeVideo(debugFlg)
    VideoDemo()
end
