// The text table as scripts use it: OT files merged by the code-point scanner (the format's
// cases and a table of hostile texts), argument markers, the single instance, and loading
// "CONFIG/OT" from a packed bundle through the asset facade.

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBindings.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/ui/InterfaceLua.h"
#include "tests/ui/UiFixture.h"
#include "tools/pack/BundlePacker.h"
#include "ui/OTManager.h"
#include "ui/OTText.h"
#include "ui/UiBindings.h"

namespace ui_testing {
namespace {

using Core::Manager::OTManager;
using Core::Manager::OTText;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Checks a key=value text table at two levels: the scanner alone, whose callback pairs are
// collected in the order found so that order and repeats count in comparisons, and the single
// OTManager reached from Lua and from C++. The fixture clears that shared instance before and
// after each test, so entries cannot carry over. Script tests run a chunk with Run, leave their
// results in Lua globals and read them back through Text or the Lua state. The loading test must
// write and pack its bundle before the script asks for it.
Entries Merged(std::string_view text) {
    Entries entries;
    OTText::Merge(text, [&](std::string key, std::string value) {
        entries.emplace_back(std::move(key), std::move(value));
    });
    return entries;
}

class OTManagerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        OTManager::instance().Clear();
        lua = MakeInterfaceLua();
    }
    void TearDown() override {
        // The Lua state goes first, so nothing in it outlives the table's contents or the engine
        // fixture it was made on.
        lua.reset();
        OTManager::instance().Clear();
        UiFixture::TearDown();
    }
    void Run(const std::string& code) {
        // A failed ASSERT returns from Run only; the calling test goes on, and its later reads of
        // unset globals show up as further mismatches.
        ASSERT_TRUE(lua->DoString(code, "=test")) << engine::Log::Captured().back().text;
    }
    std::string Text(const std::string& global) {
        // An unset global reads as "<nil>", which differs from the empty string that a missing key
        // gives.
        return lua->Get<std::string>(global).value_or("<nil>");
    }

    // "CONFIG/OT" as the packaged bundle config/ot holding the text asset OT.
    void InstallOTBundle(const std::string& text) {
        dir.Write("sources/ot/OT.txt", text);
        Solvane::Pack::PackReport report;
        ASSERT_TRUE(Solvane::Pack::PackBundle(
            dir.path() / "sources/ot", dir.str() + "/app/StreamingAssets/and/config/ot.bundle",
            report));
    }

    std::unique_ptr<luabind::State> lua;
};

TEST_F(OTManagerTest, ScriptsMergeFilesAndReadTextsWithArguments) {
    // The chunk is a raw string, so Lua decodes the escapes: the scanner gets a real tab in
    // "Hello\tWorld" and drops it, but gets a backslash and an n in "A\\nB" and turns the pair
    // into a line break.
    Run(R"(
local OT = Core.Manager.OTManager.instance
OT:AddOT("title=Hello\tWorld\n// the name follows\nname=A\\nB")
title, name = OT:GetOT("name") and OT:GetOT("title"), OT:GetOT("name")
OT:AddOT("got=old\nkeep=1")
OT:AddOT("got=#1 got #2")
OT:AddOT("got", "ignored")
withArgs = OT:GetOT("got", "A", "B")
asTable = Core.Manager.OTManager.Get("got", {"C", "D"})
noArgs = OT:GetOT("got")
nilArgs = OT:GetOT("got", nil)
missing = OT:GetOT("absent") .. "|" .. OT:GetOT("absent", "A")
has = OT:ContainsOT("keep") and not OT:ContainsOT("absent")
OT:Clear()
cleared = not OT:ContainsOT("keep")
)");
    EXPECT_EQ(Text("title"), "HelloWorld");
    EXPECT_EQ(Text("name"), "A\nB");
    // "got" is given three times. The second merged text replaces "old", while the key and value
    // form leaves the present text alone, so "ignored" never shows.
    EXPECT_EQ(Text("withArgs"), "A got B");
    EXPECT_EQ(Text("asTable"), "C got D");
    EXPECT_EQ(Text("noArgs"), "#1 got #2");
    // A lone nil counts as no argument, so it does not replace #1 with an empty text.
    EXPECT_EQ(Text("nilArgs"), "#1 got #2");
    // An absent key gives an empty string with or without arguments, which leaves only the
    // separator.
    EXPECT_EQ(Text("missing"), "|");
    EXPECT_EQ(lua->Get<bool>("has"), true);
    EXPECT_EQ(lua->Get<bool>("cleared"), true);
    EXPECT_EQ(Errors("AddOT - Error: Duplicate got in OT files"), 1u);
}

TEST_F(OTManagerTest, ASecondTableCannotBeMade) {
    Run(R"(
ok, message = pcall(function() return Core.Manager.OTManager.New() end)
message = tostring(message)
same = Core.Manager.OTManager.instance == Core.Manager.OTManager.instance
)");
    EXPECT_EQ(lua->Get<bool>("ok"), false);
    EXPECT_NE(Text("message").find("Error: Please use instance to get OTManager."),
              std::string::npos)
        << Text("message");
    // SetUp has already called instance(), so this construction is a second one and throws in C++
    // as New() does in Lua.
    EXPECT_THROW(OTManager{}, std::logic_error);
}

TEST_F(OTManagerTest, LoadDefaultOTReadsTheTextAssetOfTheBundles) {
    InstallOTBundle("greet=Hello #1\nbye=Bye");
    // Loading the unpacked name "none" must neither stop the script nor add entries; "before"
    // proves that "greet" comes from LoadDefaultOT alone.
    Run(R"(
local OT = Core.Manager.OTManager.instance
OT:LoadOT("CONFIG", "none")
before = OT:ContainsOT("greet")
OT:LoadDefaultOT()
greet = OT:GetOT("greet", "Ann")
)");
    EXPECT_EQ(lua->Get<bool>("before"), false);
    EXPECT_EQ(Text("greet"), "Hello Ann");
    EXPECT_EQ(OTManager::instance().GetOT("bye"), "Bye");
}

TEST_F(OTManagerTest, TheScannerOnHostileTexts) {
    const std::string longValue(1 << 20, 'x');
    const std::string longWord(1 << 20, 'w');
    struct Case {
        const char* what;
        std::string text;
        Entries expected;
    };
    // A word becomes a key only if an equals follows it directly. In "a=1\nkey =v" the space stops
    // "key" from being one, so the value runs on across the dropped line break as "1key =v". In
    // "a=b=c" the word "b" touches the second equals, so it is taken as a key and "a" is left
    // empty.
    const std::vector<Case> cases = {
        {"a comment inside a value",
         "url=http://host/x\nnext=1",
         {{"url", "http:"}, {"next", "1"}}},
        {"a space before the equals", "a=1\nkey =v", {{"a", "1key =v"}}},
        {"white space around a comment",
         "a=x   // note // more\n \t b=y",
         {{"a", "x"}, {"b", "y"}}},
        {"keys in other scripts",
         "名前=値\nключ=значение\nx\xd9\xa1=y",
         {{"名前", "値"}, {"ключ", "значение"}, {"x\xd9\xa1", "y"}}},
        {"a symbol breaks a key",
         "a\xe2\x82\xac"
         "b=1",
         {{"b", "1"}}},
        {"an equals right after a value's word", "a=b=c", {{"a", ""}, {"b", "c"}}},
        {"text before the first key", "= junk here\nk=v", {{"k", "v"}}},
        {"windows line ends", "a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"a tab between backslash and n", "t=A\\\tnB", {{"t", "A\nB"}}},
        {"spaces stay, a trailing one too", "s= a b ", {{"s", " a b "}}},
        {"invalid UTF-8 around a key", "\xff\xfek=v\xc3", {{"k", "v\xc3"}}},
        {"a truncated sequence before equals", "\xe5\x90=1", {}},
        {"an overlong sequence before equals", "\xc0\xaf=1", {}},
        {"only comments", "// a\n//b=c\n   // c", {}},
        {"1 MB without a line break", "k=" + longValue, {{"k", longValue}}},
        {"a 1 MB word without equals", longWord, {}},
        {"a 1 MB key", longWord + "=v", {{longWord, "v"}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Merged(c.text), c.expected) << c.what;
}

TEST_F(OTManagerTest, MarkersWithoutAnArgumentStayAsWritten) {
    const std::vector<std::string> one = {"A"};
    const std::vector<std::string> nine = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const std::vector<std::string> self = {"#1#2"};
    EXPECT_EQ(OTText::ReplaceMarkers("#0 #1 #3 #", one), "#0 A #3 #");
    // A marker is one digit long: "#12" is #1 followed by a plain 2, not a twelfth argument.
    EXPECT_EQ(OTText::ReplaceMarkers("#12", one), "A2");
    EXPECT_EQ(OTText::ReplaceMarkers("#9#1##", nine), "91##");
    EXPECT_EQ(OTText::ReplaceMarkers("#1", self), "#1#2") << "replacements are not scanned again";
    EXPECT_EQ(OTText::ReplaceMarkers("#a#", one), "#a#");
    OTManager::instance().AddOT(std::string_view("k=#1 and #2"));
    EXPECT_EQ(OTManager::instance().GetOT("k", "x"), "x and #2");
    EXPECT_EQ(OTManager::instance().GetOT("k", "x", std::string("y")), "x and y");
}

}  // namespace
}  // namespace ui_testing
