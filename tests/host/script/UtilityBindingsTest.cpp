// The time, text and number utilities, Util and AppConst as scripts reach them: real Lua
// scripts through the real Lua host, real files under the player's folders, a scene file for
// the transform helpers and the stepped clock with a set time zone for dates.

#include <gtest/gtest.h>

#include <string>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "host/core/HostLinks.h"
#include "host/core/Md5.h"
#include "host/script/Util.h"
#include "tests/host/script/LuaHostFixture.h"
#include "toolkit/UIEventListener.h"
#include "tools/pack/BundlePacker.h"

namespace {

// Shared by every script: check(name, got, want), near(name, got, want) and
// fails(name, fn, fragment) collect mismatches into `failures`, which the test reads.
constexpr const char* kChecks = R"lua(
failures = {}
function check(name, got, want)
  if got ~= want then
    failures[#failures + 1] = name .. ": got " .. tostring(got) .. ", want " .. tostring(want)
  end
end
function near(name, got, want)
  if type(got) ~= "number" or math.abs(got - want) > 1e-4 then
    failures[#failures + 1] = name .. ": got " .. tostring(got) .. ", want " .. tostring(want)
  end
end
function fails(name, fn, fragment)
  local ok, err = pcall(fn)
  if ok then
    failures[#failures + 1] = name .. ": no error"
  elseif not string.find(tostring(err), fragment, 1, true) then
    failures[#failures + 1] = name .. ": error '" .. tostring(err) .. "' lacks '" .. fragment .. "'"
  end
end
function ends(name, fn, suffix)
  local ok, err = pcall(fn)
  err = tostring(err)
  if ok or err:sub(-#suffix) ~= suffix then
    failures[#failures + 1] = name .. ": error '" .. err .. "' does not end in '" .. suffix .. "'"
  end
end
function cases(list)
  for _, c in ipairs(list) do check(c[1], c[2], c[3]) end
end
)lua";

// Every test gets a running Lua host with the check helpers loaded. A test prepares its files,
// clock or platform in C++, hands a script to Failures and expects no lines back. The helpers
// collect mismatches instead of raising errors, so one run names all the cases that differ. What a
// script must see changed between two steps is set from C++ between two Run calls, with Lua
// globals carrying the earlier results over.
class UtilityBindingsTest : public LuaHostTest {
protected:
    // The static search folders are emptied before the host starts. kChecks comes last because it
    // needs the Lua state; its functions are globals, so they stay defined for each later Run of
    // the same test.
    void SetUp() override {
        LuaHostTest::SetUp();
        Util::luaPaths.clear();
        QuietEntry();
        StartHost();
        Run(kChecks);
    }
    // Clears what a test may leave in static state, such as the -90 minute offset of the Util time
    // test, before the base takes its own part down.
    void TearDown() override {
        Util::luaPaths.clear();
        engine::Clock::SetTimeZoneOffsetMinutes(0);
        LuaHostTest::TearDown();
    }
    // Runs the script and answers its failures, one a line ("" when every check held).
    std::string Failures(const std::string& code) {
        // The list is emptied first, so a test can call this more than once and each call reports
        // just its own mismatches.
        Run("failures = {}\n" + code);
        // The doubled backslash leaves \n for Lua to interpret, so the entries are joined by line
        // breaks. The joined text goes through a global because that is how Global reads a result
        // back.
        Run("collected = table.concat(failures, '\\n')");
        // If the global cannot be read the answer is "?", which shows up as a mismatch instead of
        // passing for a clean run.
        return Global<std::string>("collected").value_or("?");
    }
};

// GetTimeShort shows at most as many units as its second argument, largest first. Units that are
// zero are skipped and do not use up the limit: 86401 s with a limit of 2 gives one day and one
// second. With nothing left to show, as for a negative time or a limit of 0, it answers "0秒".
TEST_F(UtilityBindingsTest, TimeUtilDurations) {
    // SecondToHour and SecondToMinuteInt take milliseconds in spite of their names: 7199999 is
    // just under two hours and gives 1. Partial units are dropped, not rounded. The int32 minimum
    // has no positive int32 counterpart, so its minutes need a wider type: 2147483648 = 35791394 *
    // 60 + 8. Hours are padded to two digits but do not wrap into days, so 360000 s reads
    // 100:00:00.
    EXPECT_EQ(Failures(R"lua(
        local T = Core.Utilities.TimeUtil
        cases {
          {"short 1d1h1m1s len 2", T.GetTimeShort(90061, 2), "1天1时"},
          {"short 1d1s len 2", T.GetTimeShort(86401, 2), "1天1秒"},
          {"short 3600 len 4", T.GetTimeShort(3600, 4), "1时"},
          {"short 59", T.GetTimeShort(59, 4), "59秒"},
          {"short 0", T.GetTimeShort(0, 2), "0秒"},
          {"short 60 len 1", T.GetTimeShort(60, 1), "1分"},
          {"short 1 len 1", T.GetTimeShort(1, 1), "1秒"},
          {"short len 0", T.GetTimeShort(3600, 0), "0秒"},
          {"short negative", T.GetTimeShort(-30, 2), "0秒"},
          {"minute", T.SecondToMinute(125), "2:05"},
          {"minute negative", T.SecondToMinute(-125), "-2:05"},
          {"minute int32 min", T.SecondToMinute(-2147483648), "-35791394:08"},
          {"ms to hour", T.MsToHourString(5400000), "1:30"},
          {"ms just under an hour", T.MsToHourString(3599999), "0:59"},
          {"whole hours", T.SecondToHour(7199999), 1},
          {"whole minutes", T.SecondToMinuteInt(125000), 2},
          {"hour string", T.SecondToHourString(3725), "1:02"},
          {"h:m:s", T.SecondToHourMinSecString(3725), "01:02:05"},
          {"h:m:s negative", T.SecondToHourMinSecString(-3725), "-01:02:05"},
          {"h:m:s long", T.SecondToHourMinSecString(360000), "100:00:00"},
        }
        fails("int argument out of range", function() T.SecondToMinute(2^40) end, "")
    )lua"),
              "");
}

// GetTime answers the local wall clock counted as if it were UTC, with the zone offset already
// added. The formatting and parsing functions then apply no offset of their own, which is why "0"
// still formats as midnight of 1970-01-01 although the zone is eight hours ahead.
TEST_F(UtilityBindingsTest, TimeUtilDatesRoundTripOnTheInjectedClockAndTimeZone) {
    // The odd 89 milliseconds show that GetTime drops the fraction: the script expects 1772600767
    // plus the offset.
    clock->SetWallMillis(1772600767089);  // 2026-03-04 05:06:07.089 UTC
    // The offset is given in minutes, so 480 turns 05:06:07 UTC into 13:06:07 local time.
    engine::Clock::SetTimeZoneOffsetMinutes(8 * 60);
    // Seconds travel as text in both directions. Two-digit years turn over between 29 and 30,
    // giving 2029 and 1930. 01:00 PM parses to 13 * 3600 = 46800, and the first of February 1970
    // to 31 * 86400 = 2678400, with the month name matched regardless of case. The accepted range
    // runs from the first second of year 1 to the last second of year 9999; one second beyond
    // either end is an error. A day name must agree with its date, and 1970-01-01 was a Thursday.
    EXPECT_EQ(Failures(R"lua(
        local T = Core.Utilities.TimeUtil
        local now = T.GetTimeStr()
        check("local wall clock as epoch seconds", T.GetTime(), 1772600767 + 8 * 3600)
        check("text of GetTime", now, tostring(T.GetTime()))
        local text = T.GetStrForTime(now, "yyyy-MM-dd HH:mm:ss")
        check("formatted local time", text, "2026-03-04 13:06:07")
        check("parsed back", T.GetTimeForStr(text, "yyyy-MM-dd HH:mm:ss"), now)
        cases {
          {"epoch", T.GetStrForTime("0", "yyyy-MM-dd"), "1970-01-01"},
          {"short forms and 12-hour", T.GetStrForTime(now, "yy/M/d h:m:s tt"), "26/3/4 1:6:7 PM"},
          {"designator letter", T.GetStrForTime(now, "hh t"), "01 P"},
          {"midnight", T.GetStrForTime("0", "hh:mm tt"), "12:00 AM"},
          {"quoted literals", T.GetStrForTime(now, "yyyy'年'MM\"月\"dd'日' \\T HH"), "2026年03月04日 T 13"},
          {"fraction of whole seconds", T.GetStrForTime("59", "ss.fff"), "59.000"},
          {"names", T.GetStrForTime(now, "ddd dddd MMM MMMM"), "Wed Wednesday Mar March"},
          {"before 1970", T.GetStrForTime("-1", "yyyy-MM-dd HH:mm:ss"), "1969-12-31 23:59:59"},
          {"parse before 1970", T.GetTimeForStr("1969-12-31 23:59:59", "yyyy-MM-dd HH:mm:ss"), "-1"},
          {"year 1", T.GetStrForTime("-62135596800", "yyyy-MM-dd"), "0001-01-01"},
          {"year 9999", T.GetStrForTime("253402300799", "yyyy-MM-dd HH:mm:ss"), "9999-12-31 23:59:59"},
          {"parse 12-hour PM", T.GetTimeForStr("1970-01-01 01:00 PM", "yyyy-MM-dd hh:mm tt"), "46800"},
          {"parse 12 AM", T.GetTimeForStr("1970-01-01 12:00 AM", "yyyy-MM-dd hh:mm tt"), "0"},
          {"parse two-digit year 29", T.GetTimeForStr("29", "yy"), T.GetTimeForStr("2029", "yyyy")},
          {"parse two-digit year 30", T.GetTimeForStr("30", "yy"), T.GetTimeForStr("1930", "yyyy")},
          {"parse fraction dropped", T.GetTimeForStr("00:00:01.999", "HH:mm:ss.fff"), "1"},
          {"parse month name", T.GetTimeForStr("1 feb 1970", "d MMM yyyy"), "2678400"},
        }
        fails("leap day of a common year", function() T.GetTimeForStr("2026-02-29", "yyyy-MM-dd") end,
              "TimeUtil.GetTimeForStr")
        fails("month 13", function() T.GetTimeForStr("2026-13-01", "yyyy-MM-dd") end, "not a valid date")
        fails("trailing text", function() T.GetTimeForStr("2026-01-01x", "yyyy-MM-dd") end, "unexpected text")
        fails("one digit for MM", function() T.GetTimeForStr("2026-1-01", "yyyy-MM-dd") end, "expected 2 digits")
        fails("wrong day name", function() T.GetTimeForStr("Mon 1970-01-01", "ddd yyyy-MM-dd") end, "day name")
        fails("seconds not a number", function() T.GetStrForTime("abc", "yyyy") end, "TimeUtil.GetStrForTime")
        fails("after year 9999", function() T.GetStrForTime("253402300800", "yyyy") end, "outside years 1 to 9999")
        fails("before year 1", function() T.GetStrForTime("-62135596801", "yyyy") end, "outside years 1 to 9999")
        fails("unsupported letter", function() T.GetStrForTime("0", "yyyy zzz") end, "unsupported format letter 'z'")
        fails("open quote", function() T.GetStrForTime("0", "yyyy 'x") end, "unterminated")
    )lua"),
              "");
}

TEST_F(UtilityBindingsTest, EncryptUtilAndMd5FileUnderThePlayersFolders) {
    // The file holds the same three bytes as the text hashed below, so md5file and md5 must give
    // the same digest.
    dir.Write("persistent/version.txt", "abc");
    std::string persistent = engine::Application::persistentDataPath();
    // The path is pasted into a single-quoted Lua literal, which works as long as it holds no
    // quote and no backslash.
    Run("persistent = '" + persistent + "'");
    // IsNumeric goes by Unicode number categories, so fractions and Roman numerals count, while a
    // sign, a point or a malformed byte makes the answer false. "/w==" decodes to the byte 255,
    // which is not UTF-8 and becomes the replacement character, bytes 239 191 189. md5file refuses
    // a path containing ".." even where it leads back into the same folder. `ends` compares the
    // tail of the error, so the whole message is pinned down whatever position Lua puts in front.
    EXPECT_EQ(Failures(R"lua(
        local E = Core.Utilities.EncryptUtil
        cases {
          {"md5 abc", E.md5("abc"), "900150983cd24fb0d6963f7d28e17f72"},
          {"hex md5 abc", E.HashToMD5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72"},
          {"md5 empty", E.md5(""), "d41d8cd98f00b204e9800998ecf8427e"},
          {"encode utf-8", E.Encode("hé"), "aMOp"},
          {"decode utf-8", E.Decode("aMOp"), "hé"},
          {"decode malformed utf-8", E.Decode("/w=="), "\239\191\189"},
          {"numeric empty", E.IsNumeric(""), false},
          {"numeric nil", E.IsNumeric(nil), false},
          {"numeric ascii", E.IsNumeric("0123"), true},
          {"numeric arabic-indic digits", E.IsNumeric("١٢٣"), true},
          {"numeric fullwidth", E.IsNumeric("１２"), true},
          {"numeric vulgar fraction (No)", E.IsNumeric("½"), true},
          {"numeric roman numeral (Nl)", E.IsNumeric("Ⅻ"), true},
          {"numeric sign", E.IsNumeric("-1"), false},
          {"numeric point", E.IsNumeric("1.5"), false},
          {"numeric letter", E.IsNumeric("12a"), false},
          {"numeric malformed", E.IsNumeric("1\255"), false},
          {"md5file", E.md5file(persistent .. "/version.txt"), "900150983cd24fb0d6963f7d28e17f72"},
        }
        ends("md5file of a missing file", function() E.md5file(persistent .. "/missing.txt") end,
             "md5file() fail, error:could not find file '" .. persistent .. "/missing.txt'")
        ends("md5file outside the folders", function() E.md5file("/etc/hostname") end,
             "md5file() fail, error:the path is not under the data, persistent or temporary folder: /etc/hostname")
        fails("md5file climbing out", function() E.md5file(persistent .. "/../persistent/version.txt") end,
              "not under the data")
        fails("decode not base64", function() E.Decode("!!") end, "EncryptUtil.Decode")
    )lua"),
              "");
}

// Numbers halfway between two results go to the even one: 2.5 gives 2, 3.5 gives 4. Float does the
// same at two decimals, so 0.125 gives 0.12 and 0.375 gives 0.38, both being exact in binary.
// 2.675 is no real midpoint, since its stored value lies slightly below, and gives 2.67.
TEST_F(UtilityBindingsTest, MathUtilConversionsRoundMidpointsToEven) {
    // Text is parsed more strictly than numbers are converted: Int(2.6) rounds, but Int("1.5") is
    // an error. The Long text -9007199254740993 is one past 2^53 in size, so as a Lua number it
    // can only come back as -9007199254740992. Random draws integers below the upper bound for
    // whole arguments, and floats up to it for fractional ones; equal bounds give that bound. The
    // 200 draws make it likely that a value outside these limits would turn up.
    EXPECT_EQ(Failures(R"lua(
        local M = Core.Utilities.MathUtil
        cases {
          {"int 2.5", M.Int(2.5), 2}, {"int 3.5", M.Int(3.5), 4}, {"int -2.5", M.Int(-2.5), -2},
          {"int 2.6", M.Int(2.6), 3}, {"int text", M.Int("42"), 42}, {"int blanks", M.Int(" -7 "), -7},
          {"int true", M.Int(true), 1}, {"int nil", M.Int(nil), 0},
          {"int max", M.Int(2147483647), 2147483647}, {"int min text", M.Int("-2147483648"), -2147483648},
          {"long", M.Long(2^40), 2^40}, {"long 10", M.Long(10), 10}, {"long 0.5", M.Long(0.5), 0},
          {"long text", M.Long("-9007199254740993"), -9007199254740992},
        }
        near("float exponent text", M.Float("1.005e2"), 100.5)
        near("float midpoint down", M.Float(0.125), 0.12)
        near("float midpoint up", M.Float(0.375), 0.38)
        near("float below midpoint", M.Float(2.675), 2.67)
        near("float negative", M.Float(-1.234), -1.23)
        near("float int", M.Float(3), 3)
        fails("int of a decimal text", function() M.Int("1.5") end, "MathUtil.Int: '1.5' is not a whole number")
        fails("int NaN", function() M.Int(0/0) end, "MathUtil.Int: the number is not finite")
        fails("int infinite", function() M.Int(math.huge) end, "not finite")
        fails("int out of range", function() M.Int(2147483648) end, "MathUtil.Int: the value is out of range")
        fails("int of a table", function() M.Int({}) end, "MathUtil.Int: cannot convert")
        fails("float text", function() M.Float("1,5") end, "MathUtil.Float: '1,5' is not a number")
        fails("float NaN text", function() M.Float("NaN") end, "is not a number")
        fails("float out of range", function() M.Float(1e39) end, "out of the float range")
        fails("long out of range", function() M.Long("9223372036854775808") end, "MathUtil.Long")
        cases {
          {"random empty int range", M.Random(5, 5), 5},
          {"random point float range", M.Random(0.5, 0.5), 0.5},
          {"numeric", M.IsNumeric("٣"), true},
        }
        for i = 1, 200 do
          local v = M.Random(0, 3)
          if v < 0 or v >= 3 or v ~= math.floor(v) then check("random int", v, "0..2") end
          local f = M.Random(1.5, 2.5)
          if f < 1.5 or f > 2.5 then check("random float", f, "1.5..2.5") end
        end
    )lua"),
              "");
    // A seeded generator repeats its draws.
    engine::Random::InitState(7);
    // One draw through each table, kept in a Lua global so it survives until the generator has
    // been seeded again.
    Run("first = { Core.Utilities.MathUtil.Random(0, 1000), Util.Random(0.0, 1.5) }");
    engine::Random::InitState(7);
    // The draws must come in the same order as before: both tables use the one engine generator,
    // so the float depends on the integer having been drawn first.
    EXPECT_EQ(Failures(R"lua(
        check("same first int", Core.Utilities.MathUtil.Random(0, 1000), first[1])
        check("same first float", Util.Random(0.0, 1.5), first[2])
    )lua"),
              "");
}

// Being reachable and being on Wi-Fi are separate answers: a carrier connection gives true and
// false, a local network true for both, and no connection false for the first.
TEST_F(UtilityBindingsTest, OSUtilReadsTheDevicesReachability) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::ViaCarrier);
    // The answers are stored now because the reachability changes before they are checked. OSUtil
    // offers functions, while Util offers the same two as plain properties, read without a call.
    Run("carrier = { Core.Utilities.OSUtil.NetAvailable(), Core.Utilities.OSUtil.IsWifi(), "
        "Util.NetAvailable, Util.IsWifi }");
    engine::Application::SetInternetReachability(engine::NetworkReachability::ViaLocalArea);
    Run("wifi = { Core.Utilities.OSUtil.NetAvailable(), Core.Utilities.OSUtil.IsWifi() }");
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // This call also runs under NotReachable, so the last case needs no stored value. The two
    // ClearMemory calls have no result to compare; they just have to run without an error.
    EXPECT_EQ(Failures(R"lua(
        cases {
          {"carrier available", carrier[1], true}, {"carrier not wifi", carrier[2], false},
          {"util available", carrier[3], true}, {"util not wifi", carrier[4], false},
          {"wifi", wifi[2], true}, {"wifi available", wifi[1], true},
          {"unreachable", Core.Utilities.OSUtil.NetAvailable(), false},
        }
        Core.Utilities.OSUtil.ClearMemory()
        Util.ClearMemory()
    )lua"),
              "");
}

TEST_F(UtilityBindingsTest, GameUtilityAndUtilOnASceneFileTree) {
    // The tree has two objects named Leaf. The one under A lies deeper but comes first in
    // depth-first order, whereas a search level by level would find the one under B. B stands at
    // (3, 10, 4), so its distance from Root is sqrt(9 + 16) = 5 if height is left out. Loose
    // starts with its own position and scale so that resetting them can be seen.
    dir.Write("app/Scenes/Tree.json", R"({"objects": [
      {"name": "Root", "transform": {"localPosition": [0, 0, 0]}, "children": [
        {"name": "A", "children": [{"name": "Deep", "children": [{"name": "Leaf"}]}]},
        {"name": "B", "layer": 3, "transform": {"localPosition": [3, 10, 4]},
         "children": [{"name": "Leaf"}, {"name": "Item_7"}, {"name": "Item_8"}]}
      ]},
      {"name": "Target", "layer": 5, "transform": {"localPosition": [1, 2, 3],
                                                   "localRotation": [0, 90, 0]}},
      {"name": "Loose", "transform": {"localPosition": [9, 9, 9], "localScale": [2, 2, 2]},
       "children": [{"name": "Kid"}]}
    ]})");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Tree"));
    Frame();
    // Without the tree the script would stop at its first lookup, so the test ends here instead.
    ASSERT_NE(engine::GameObject::Find("Root"), nullptr);
    // The steps build on each other. Target lands at x = 5 because B was just put at 4 and the
    // offset is 1; that 5 is checked again at the end to show that a destroyed reference moves
    // nothing. Translate works along B's own axes: turned 90 degrees about y, B's forward step of
    // 1 becomes a world step along x. B is set back to that rotation and to the origin right
    // before, since the rotation checks had changed it.
    EXPECT_EQ(Failures(R"lua(
        local G = Solvane.Utils.GameUtility
        local root = GameObject.Find("Root")
        local leaf = G.FindChild(root, "Leaf")
        check("depth-first first match", leaf and leaf.parent.name, "Deep")
        check("path lookup first", G.FindChild(root, "B/Leaf").parent.name, "B")
        check("by component", G.FindChild(root.transform, "Deep").name, "Deep")
        check("missing", G.FindChild(root, "Nope"), nil)
        check("typed", G.FindChild(root, "Leaf", "Transform").gameObject.name, "Leaf")
        check("typed missing", G.FindChild(root, "Leaf", "UILabel"), nil)
        near("distance ignores height", G.Distance(root.transform, GameObject.Find("Root/B").transform), 5)

        local target = GameObject.Find("Target").transform
        local loose = GameObject.Find("Loose").transform
        G.AddChildToTarget(target, loose)
        check("parented", loose.parent, target)
        check("unit scale", loose.localScale.x, 1)
        check("zero position", loose.localPosition.z, 0)
        near("world position is the target's", loose.position.z, 3)
        check("layer", loose.gameObject.layer, 5)
        check("layer of descendants", loose:Find("Kid").gameObject.layer, 5)
        G.SetChildLayer(target, 7)
        check("set child layer", loose:Find("Kid").gameObject.layer, 7)
        fails("layer 32", function() G.SetChildLayer(target, 32) end, "outside 0 to 31")

        -- Util on the same tree
        local b = GameObject.Find("Root/B")
        check("util child", Util.Child(root, "A/Deep").name, "Deep")
        check("util peer", Util.Peer(GameObject.Find("Root/A").transform, "B").name, "B")
        check("util get", Util.Get(b, "Transform"), b.transform)
        check("util get missing", Util.Get(b, "UILabel"), nil)
        local items = { b.transform:Find("Item_7"), b.transform:Find("Leaf"), b.transform:Find("Item_8") }
        check("find for sub name: the last", Util.FindForSubName(items, "Item").gameObject.name, "Item_8")
        Util.SetPos(b, 1, 2, 3)
        near("set pos", b.transform.position.y, 2)
        Util.SetPos(b.transform, Vector3(4, 5, 6))
        near("set pos vector", b.transform.position.x, 4)
        Util.SetPos(target, b.transform, 1, 0, 0)
        near("set pos relative", target.position.x, 5)
        Util.SetLocalPos(b, 7, 8, 9)
        near("set local pos", b.transform.localPosition.z, 9)
        Util.SetLocalScale(b, 2, 2, 2)
        near("set local scale", b.transform.localScale.y, 2)
        Util.SetRotation(b, 0, 90, 0)
        near("set rotation", b.transform.eulerAngles.y, 90)
        Util.SetLocalRotation(b.transform, 0, 0, 45)
        near("set local rotation", b.transform.localEulerAngles.z, 45)
        Util.SetLocalRotation(b, 0, 90, 0)
        Util.SetPos(b, 0, 0, 0)
        Util.Translate(b.transform, 0, 0, 1)
        near("translate in own space", b.transform.position.x, 1)
        Util.RecursiveSetLayer(root, 9)
        check("recursive layer", GameObject.Find("Root/A/Deep/Leaf").layer, 9)
        fails("recursive layer -1", function() Util.RecursiveSetLayer(root, -1) end, "Util.RecursiveSetLayer")

        -- destroyed objects: every setter does nothing, lookups answer nil
        local gone = GameObject.Find("Root/A")
        local goneTransform = gone.transform
        Object.DestroyImmediate(gone)
        Util.SetPos(gone, 1, 1, 1)
        Util.SetPos(goneTransform, Vector3(1, 1, 1))
        Util.SetLocalPos(gone, 1, 1, 1)
        Util.SetRotation(gone, 1, 1, 1)
        Util.SetLocalRotation(goneTransform, 1, 1, 1)
        Util.SetLocalScale(gone, 1, 1, 1)
        Util.Translate(goneTransform, 1, 1, 1)
        Util.RecursiveSetLayer(gone, 1)
        Util.ClearChild(goneTransform)
        Util.SetPos(target, goneTransform, 1, 1, 1)
        G.AddChildToTarget(target, goneTransform)
        G.SetChildLayer(goneTransform, 1)
        check("child of destroyed", Util.Child(gone, "Deep"), nil)
        check("find under destroyed", G.FindChild(gone, "Deep"), nil)
        check("distance to destroyed", G.Distance(target, goneTransform), 0)
        check("target untouched", target.position.x, 5)

        Util.ClearChild(b.transform)
    )lua"),
              "");
    Frame();  // the children go at the end of the frame
    // ClearChild removes what lies below B, here Leaf, Item_7 and Item_8, and leaves B itself in
    // place to be found.
    EXPECT_EQ(engine::GameObject::Find("Root/B")->transform()->childCount(), 0u);
}

TEST_F(UtilityBindingsTest, UtilTextConversionsAndHashes) {
    // The first three bytes are the UTF-8 byte order mark, which GetFileText strips; the accented
    // letter and the line break must come through unchanged.
    dir.Write("app/notes.txt", "\xEF\xBB\xBFhé\n");
    Run("dataPath = '" + engine::Application::dataPath() + "'");
    // Util.Long reads hexadecimal even when given a number: 10 is taken as the digits "10" and
    // gives 16, where MathUtil.Long gives 10. It allows an 0x prefix but no sign. Uid answers what
    // follows the last underscore, or the whole text if there is none. IsNumber accepts ASCII
    // digits alone, IsNumeric other scripts' digits too. Md5Sum differs from md5 in two ways: its
    // digest is in capitals, and each character outside ASCII is hashed as a question mark.
    EXPECT_EQ(Failures(R"lua(
        cases {
          {"long of the number 10", Util.Long(10), 16},
          {"long of mathutil", Core.Utilities.MathUtil.Long(10), 10},
          {"long ff", Util.Long("ff"), 255},
          {"long 0x prefix", Util.Long("0x1F"), 31},
          {"long 16 digits", Util.Long("7fffffffffffffff"), 9223372036854775807},
          {"int midpoint", Util.Int(0.5), 0},
          {"uid", Util.Uid("a_b_42"), "42"},
          {"uid without _", Util.Uid("42"), "42"},
          {"uid trailing _", Util.Uid("a_"), ""},
          {"is number empty", Util.IsNumber(""), true},
          {"is numeric empty", Util.IsNumeric(""), false},
          {"is number", Util.IsNumber("0123"), true},
          {"is number arabic-indic", Util.IsNumber("١"), false},
          {"is numeric arabic-indic", Util.IsNumeric("١"), true},
          {"md5sum", Util.Md5Sum("abc"), "900150983CD24FB0D6963F7D28E17F72"},
          {"md5sum non-ascii as ?", Util.Md5Sum("é"), Util.Md5Sum("?")},
          {"md5", Util.md5("abc"), "900150983cd24fb0d6963f7d28e17f72"},
          {"hash md5", Util.HashToMD5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72"},
          {"encode one pass", Util.Encode("abc"), "YWJj"},
          {"decode", Util.Decode("YWJj"), "abc"},
          {"file text without its mark", Util.GetFileText(dataPath .. "/notes.txt"), "hé\n"},
          {"check environment", Util.CheckEnvironment(), true},
        }
        near("float", Util.Float("2.345"), 2.35)
        fails("long minus", function() Util.Long("-1") end, "Util.Long: '-1' is not a hexadecimal int64")
        fails("long 17 digits", function() Util.Long("10000000000000000") end, "Util.Long")
        fails("long of 1.5", function() Util.Long(1.5) end, "Util.Long")
        fails("int names util", function() Util.Int("x") end, "Util.Int:")
        fails("file text missing", function() Util.GetFileText(dataPath .. "/none.txt") end,
              "GetFileText() fail, error:could not find file")
        fails("file text outside", function() Util.GetFileText("/etc/passwd") end, "not under the data")
        fails("decode", function() Util.Decode("a") end, "Util.Decode")
    )lua"),
              "");
}

TEST_F(UtilityBindingsTest, UtilTimeReadsTheEngineClock) {
    clock->SetWallMillis(1772600767089);  // 05:06:07.089 UTC
    // A negative offset that is not a whole number of hours: 05:06:07.089 less 1:30 gives
    // 03:36:07.089.
    engine::Clock::SetTimeZoneOffsetMinutes(-90);
    // Util.GetTime stays in UTC milliseconds whatever the zone, unlike TimeUtil.GetTime, which
    // answers seconds with the offset added.
    EXPECT_EQ(Failures(R"lua(
        check("utc milliseconds", Util.GetTime(), 1772600767089)
        check("local time of day", Util.GetCurrTime(), "03:36:07.089")
    )lua"),
              "");
}

TEST_F(UtilityBindingsTest, UtilPathsPlatformAndLevels) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    // The file exists under the persistent folder alone, so a search has to pass over the data
    // folder, although that one is added first.
    dir.Write("persistent/lua/a/b.lua", "");
    std::string data = engine::Application::dataPath();
    std::string persistent = engine::Application::persistentDataPath();
    Run("data = '" + data + "'; persistent = '" + persistent + "'");
    // LuaPath drops a .lua ending in either case, turns the remaining dots into slashes and adds
    // .lua again. SearchLuaPath never signals a miss: with no folders it hands back its argument,
    // and otherwise the path under the last folder tried, so a caller has to test for the file
    // itself. AddLuaPath appends a missing slash and ignores a folder it already has, which is why
    // three calls leave two entries. RemoveLuaPath is given the stored form, slash included.
    EXPECT_EQ(Failures(R"lua(
        cases {
          {"platform", Util.GetPlatForm(), 13},
          {"not apple", Util.isApplePlatform, false},
          {"linux data path", Util.DataPath, persistent .. "/prdc/"},
          {"content path", Util.AppContentPath, data .. "/StreamingAssets/"},
          {"lua path", Util.LuaPath("a.b.lua"), data .. "/Resources/a/b.lua"},
          {"lua path upper extension", Util.LuaPath("a.b.LUA"), data .. "/Resources/a/b.lua"},
          {"lua path no extension", Util.LuaPath("ui.panel"), data .. "/Resources/ui/panel.lua"},
          {"search with no folders", Util.SearchLuaPath("a/b.lua"), "a/b.lua"},
          {"app name", AppConst.AppName, "PRDC"},
          {"app prefix", AppConst.AppPrefix, "PRDC_"},
          {"user id", AppConst.UserId, ""},
          {"socket port", AppConst.SocketPort, 0},
          {"wrap path", AppConst.LuaWrapPath, AppConst.LuaBasePath .. "LuaWrap/"},
          {"vibrate", Util.Vibrate(), nil},
          {"not login", Util.isLogin, false},
        }
        Util.AddLuaPath(data .. "/lua")
        Util.AddLuaPath(persistent .. "/lua/")
        Util.AddLuaPath(persistent .. "/lua/")
        check("paths kept once, with a slash", #Util.luaPaths, 2)
        check("slash added", Util.luaPaths[1], data .. "/lua/")
        check("search finds the second", Util.SearchLuaPath("a/b.lua"), persistent .. "/lua/a/b.lua")
        check("search misses: the last tried", Util.SearchLuaPath("c.lua"), persistent .. "/lua/c.lua")
        Util.RemoveLuaPath(data .. "/lua/")
        check("removed", #Util.luaPaths, 1)
        AppConst.UserId = "u1"
        check("user id writable", AppConst.UserId, "u1")
    )lua"),
              "");
    // The script above changed the user id, so it is put back to the value its first check
    // expects.
    Run("AppConst.UserId = ''");

    // One platform with the data path and the Apple flag expected on it. The two are listed
    // separately because neither follows from the other.
    struct PlatformCase {
        engine::RuntimePlatform platform;
        std::string dataPath;
        bool apple;
    };
    // The phones keep their data under the persistent folder, as Linux does above, while Windows
    // and the editors read the streaming folder directly. The macOS player has a fixed path of its
    // own. The Apple flag covers the macOS editor as well as the player and the iPhone.
    const PlatformCase platforms[] = {
        {engine::RuntimePlatform::Android, persistent + "/prdc/", false},
        {engine::RuntimePlatform::IPhonePlayer, persistent + "/prdc/", true},
        {engine::RuntimePlatform::WindowsPlayer, data + "/StreamingAssets/", false},
        {engine::RuntimePlatform::WindowsEditor, data + "/StreamingAssets/", false},
        {engine::RuntimePlatform::OSXEditor, data + "/StreamingAssets/", true},
        {engine::RuntimePlatform::OSXPlayer, "c:/prdc/", true},
    };
    // Both functions look at the current platform on each call, so switching it inside the loop is
    // enough. The number in the message tells which row failed.
    for (const auto& c : platforms) {
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(Util::DataPath(), c.dataPath) << static_cast<int>(c.platform);
        EXPECT_EQ(Util::isApplePlatform(), c.apple) << static_cast<int>(c.platform);
    }
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // On Android the streaming assets sit inside the application package, so the path is a jar URL
    // pointing into an archive and not a folder that ordinary file calls can open.
    EXPECT_EQ(Util::AppContentPath(), "jar:file://" + data + "!/assets/");
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Util::AppContentPath(), data + "/Raw/");

    // An empty scene is enough, since the level flags go by the name of the loaded scene. Before
    // this load isLogin was false.
    dir.Write("app/Scenes/login.json", R"({"objects": []})");
    ASSERT_TRUE(engine::SceneManager::LoadScene("login"));
    Frame();
    EXPECT_EQ(Failures(R"lua(
        cases { {"login", Util.isLogin, true}, {"main", Util.isMain, false}, {"fight", Util.isFight, false} }
    )lua"),
              "");
}

TEST_F(UtilityBindingsTest, EditorCheckLooksForTheStreamingListAndTheGeneratedBindings) {
    // Outside the editor the check answers 0 without looking at the disk: none of the files exist
    // yet.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Util::CheckEditorFiles(), 0);
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    // The files are added one at a time from here on, so each call shows the next condition. The
    // list is checked before the bindings, so -1 hides a missing bindings folder until files.txt
    // exists.
    EXPECT_EQ(Util::CheckEditorFiles(), -1) << "no streaming folder";
    dir.Write("app/StreamingAssets/other.txt", "x");
    EXPECT_EQ(Util::CheckEditorFiles(), -1) << "no files.txt";
    dir.Write("app/StreamingAssets/files.txt", "x");
    EXPECT_EQ(Util::CheckEditorFiles(), -2) << "no generated bindings";
    // One file with arbitrary content in the LuaWrap folder satisfies the check.
    dir.Write("app/Luabind/LuaWrap/Wrap.cs", "x");
    EXPECT_EQ(Util::CheckEditorFiles(), 0);
}

TEST_F(UtilityBindingsTest, CallMethodDropsCloneMarksAndPassesTheArray) {
    // The "(Clone)" mark is removed before the global table is looked up, so an instantiated
    // object's name still finds the table Panel. The array arrives as a single argument: were it
    // spread out, `args` would be the number 1 and not a table with two entries.
    EXPECT_EQ(Failures(R"lua(
        Panel = { Show = function(args) shown = args end }
        Util.CallMethod("Panel(Clone)", "Show", { 1, "two" })
        check("called", shown and shown[2], "two")
        check("one argument, the array", shown and #shown, 2)
    )lua"),
              "");
}

TEST_F(UtilityBindingsTest, AddClickCallsTheFunctionOnEachClick) {
    engine::GameObject::Create("Button");
    // select("#", ...) counts nil arguments too, so an argc of 0 shows that the click passes
    // nothing at all, not even a nil.
    Run(R"lua(
        clicks = 0
        Util.AddClick(GameObject.Find("Button"), function(...) clicks = clicks + 1; argc = select("#", ...) end)
    )lua");
    // Get reaches the listener that AddClick subscribed to, so clicks simulated from C++ run the
    // Lua function.
    auto* listener = toolkit::UIEventListener::Get(engine::GameObject::Find("Button"));
    listener->SimulateClick();
    listener->SimulateClick();
    EXPECT_EQ(Global<int>("clicks"), 2);
    EXPECT_EQ(Global<int>("argc"), 0);
}

TEST_F(UtilityBindingsTest, AddComponentFindsTheClassByGroupAndName) {
    engine::GameObject::Create("Holder");
    // The class is looked up under both arguments joined by a dot, as the error text Core.Nope
    // shows. The second argument may itself contain a dot, as in Common.LuaBehaviour.
    EXPECT_EQ(Failures(R"lua(
        local added = Util.AddComponent(GameObject.Find("Holder"), "Core", "Common.LuaBehaviour")
        check("added", added and added.gameObject.name, "Holder")
        fails("unknown class", function() Util.AddComponent(GameObject.Find("Holder"), "Core", "Nope") end,
              "Util.AddComponent: no component class Core.Nope")
    )lua"),
              "");
}

TEST_F(UtilityBindingsTest, ClearCacheReachesTheSlotTheCompositionFills) {
    int cleared = 0;
    // The slot belongs to a shared object that outlives this test, while the lambda refers to a
    // local variable.
    Core::HostLinks::Get().clearCache = [&cleared] { ++cleared; };
    Run("Util.ClearCache()");
    EXPECT_EQ(cleared, 1);
    // Emptying the slot has two uses: the next call covers the case without a handler, and no
    // later call can reach `cleared` after the test has returned.
    Core::HostLinks::Get().clearCache = nullptr;
    Run("Util.ClearCache()");  // no slot: nothing happens
    EXPECT_EQ(cleared, 1);
}

}  // namespace

namespace {

// Adds nothing to its base. It gives the loading test a suite name of its own with the same host,
// helpers and clean-up.
class UtilLoadingTest : public UtilityBindingsTest {};

TEST_F(UtilLoadingTest, LoadAssetAndLoadTemplateAnswerObjectTemplatesOnly) {
    // The template and the text file go into one bundle, so the lookups below differ in the kind
    // of asset and not in where it comes from. Assets are asked for by file name without the
    // endings: Login.template.json becomes "Login".
    dir.Write("sources/ui/Login.template.json", R"({"objects": [{"name": "Login"}]})");
    dir.Write("sources/ui/notes.txt", "just text");
    Solvane::Pack::PackReport report;
    std::string bundlePath = dir.str() + "/app/StreamingAssets/ui.bundle";
    // A failed pack or load ends the test here, since the later lines use the bundle.
    ASSERT_TRUE(Solvane::Pack::PackBundle(dir.path() / "sources/ui", bundlePath, report));
    auto bundle = engine::AssetBundle::LoadFromFile(bundlePath);
    ASSERT_TRUE(bundle);
    engine::Object* login = Util::LoadAsset(bundle.get(), "Login");
    ASSERT_NE(login, nullptr);
    // LoadAsset returns the general Object type, so the cast is what shows that a template came
    // back.
    EXPECT_NE(dynamic_cast<engine::ObjectTemplate*>(login), nullptr);
    EXPECT_EQ(Util::LoadAsset(bundle.get(), "notes"), nullptr) << "a text asset is not a template";
    EXPECT_EQ(Util::LoadAsset(bundle.get(), "missing"), nullptr);
    // A missing bundle is answered like a missing asset, with null, so callers have one case to
    // handle.
    EXPECT_EQ(Util::LoadAsset(nullptr, "Login"), nullptr);
    // `login` came out of this bundle, so it is not used past this point.
    bundle->Unload(true);

    // The same rule is checked for assets loaded by path: LoadTemplate takes a path relative to
    // the Resources folder, again without the endings.
    dir.Write("app/Resources/Panels/Help.template.json", R"({"objects": [{"name": "Help"}]})");
    dir.Write("app/Resources/Panels/readme.txt", "text");
    // The two misses are turned into booleans in Lua, because a global set to nil does not exist
    // and could not be told apart from one that was never assigned.
    Run(R"lua(
        local help = Util.LoadTemplate("Panels/Help")
        helpName = help and help.name
        textIsNil = Util.LoadTemplate("Panels/readme") == nil
        missingIsNil = Util.LoadTemplate("Panels/none") == nil
    )lua");
    EXPECT_EQ(Global<std::string>("helpName"), "Help");
    EXPECT_EQ(Global<bool>("textIsNil"), true);
    EXPECT_EQ(Global<bool>("missingIsNil"), true);
}

}  // namespace
