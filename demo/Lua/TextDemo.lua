-- TextDemo.lua: the interface's text work. Main loads the text table from "CONFIG/OT" (the
-- bundle config/ot), logs a text with its arguments filled in, and lays out a label with
-- inline symbols, logging how many sprites it placed.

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

function DemoSymbols()
    if not SymbolLabel then
        Say("TextDemo: this host has no symbol labels")
        return
    end
    local atlas = UIAtlas("DemoEmoji")
    atlas:AddSprite("01", 0, 0, 32, 32)
    atlas:AddSprite("02", 32, 0, 32, 32)
    local go = GameObject("DemoChat")
    local label = go:AddComponent("UILabel")
    local symbols = go:AddComponent("SymbolLabel")
    symbols.atlas = atlas
    label.text = "Hello #01# and #02#, not #99#"
    local placed = symbols:UpdateLabel()
    Say("TextDemo: the symbol label placed {0} sprites ({1})", symbols.symbolCount, tostring(placed))
end

local mainBeforeText = Main
function Main(debugFlg)
    mainBeforeText(debugFlg)
    DemoText()
    DemoSymbols()
end
