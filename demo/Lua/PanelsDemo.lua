-- PanelsDemo.lua: the host's log panel, opened once through the host component as five taps
-- on a start-up dialog's title would; the panel saves the error log to "/log.txt", whose size
-- the host's summary gives.

local mainBeforePanels = Main
function Main(debugFlg)
    mainBeforePanels(debugFlg)
    local host = Engine and Engine.instance
    if not host then
        Say("Main: this host has no host component to open the log panel")
        return
    end
    host:ShowLogPanel()
    host:ShowLogPanel() -- a second request while it is open keeps the one panel
    if host._logPanel then
        Say("Main: the log panel is open")
    else
        Say("Main: the log panel did not open")
    end
end
