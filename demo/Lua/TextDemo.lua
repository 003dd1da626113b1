-- TextDemo.lua: the interface's text work. Main loads the text table from "CONFIG/OT" (the
-- bundle config/ot) and logs a text with its arguments filled in.

local OT = Core and Core.Manager and Core.Manager.OTManager

function DemoText()
    if not OT then
        Say("TextDemo: this host has no text table")
        return
    end
    local table = OT.instance
    table:LoadDefaultOT()
    Say("TextDemo: loaded CONFIG/OT, title {0}", table:GetOT("demo_title"))
    Say("TextDemo: {0}", table:GetOT("demo_greeting", "Ann", "town", "12"))
end

local mainBeforeText = Main
function Main(debugFlg)
    mainBeforeText(debugFlg)
    DemoText()
end
