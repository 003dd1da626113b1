// Values crossing between host and scripts, both ways.

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

// Most of the work is done by a table of Lua expressions that call host functions registered under
// Test.Probe, whose parameter and return types pick the conversions being tried. Eval runs one
// expression and gives back its tostring text or the logged error, which the table test compares
// with what it expects. The remaining tests leave the probe aside: scripts assert on values
// themselves, or the host writes with Set and reads with Global. The steps within a test share one
// Lua state, so globals defined by a Run are what later reads find, while SetUp builds a new state
// for the next test.
enum class Kind { Zero = 0, Two = 2 };

// Has no members because it only gives the static functions a host type to be registered under; no
// Probe is ever created here.
struct Probe {};

class ConversionTest : public LuaTest {
protected:
    void SetUp() override {
        // Has to come first: it creates state_, which state() dereferences in the registration
        // below.
        LuaTest::SetUp();
        using luabind::Bytes;
        // The parameter type of a lambda selects the script-to-host conversion and its return type
        // the way back. UInt8 and View return int instead of their own type, so their results
        // print as plain numbers: View('abcd') gives 4, the length seen by the host.
        luabind::Class<Probe>(state(), "Test.Probe")
            .Static("Int", [](int v) { return v; })
            .Static("UInt8", [](std::uint8_t v) { return static_cast<int>(v); })
            .Static("Int64", [](std::int64_t v) { return v; })
            .Static("Float", [](float v) { return v; })
            .Static("Double", [](double v) { return v; })
            .Static("Bool", [](bool v) { return v; })
            .Static("Text", [](const std::string& v) { return v; })
            .Static("View", [](std::string_view v) { return static_cast<int>(v.size()); })
            .Static("Bytes", [](const Bytes& v) { return v; })
            .Static("Array", [](std::vector<int> v) { return v; })
            .Static("Names",
                    [] {
                        return std::vector<std::string>{"a", "b"};
                    })
            .Static("Map", [](const std::map<std::string, int>& m) { return m; })
            .Static("Vector3", [](luabind::Vector3 v) { return v; })
            .Static("Color", [](luabind::Color c) { return c; })
            .Static("Rect", [](luabind::Rect r) { return r; })
            .Static("Quaternion", [](luabind::Quaternion q) { return q; })
            .Static("Echo", [](luabind::Variant v) { return v; })
            .Static("Kind", [](const luabind::Variant& v) { return v.TypeName(); })
            .Static("Optional",
                    [](std::optional<int> v) { return v ? std::to_string(*v) : "none"; })
            .Static("Enum", [](Kind k) { return k; })
            .Static("Three", [] { return std::make_tuple(1, 2.5, std::string("three")); })
            .Static("Join", [](luabind::Varargs<std::string> parts) {
                std::string out;
                // A comma goes in only when out already holds text, so 'a', 'b', 'c' grows as "a",
                // "a,b", "a,b,c". With no arguments the loop does not run and the result is an
                // empty string.
                for (const auto& p : parts.values)
                    out += (out.empty() ? "" : ",") + p;
                return out;
            });
    }

    // Evaluates a Lua expression and answers tostring of it, or the error text.
    std::string Eval(const std::string& expression) {
        // LastError searches the whole capture from the newest entry back, so errors of earlier
        // expressions have to go before this one runs.
        engine::Log::ClearCapture();
        // Wrapping the expression in tostring lets every result type be compared as text. The
        // value travels through the global "result", which the next call overwrites; a failing
        // chunk returns here before that global is read, so a value left by an earlier expression
        // cannot pass for this one's.
        if (!state().DoString("result = tostring(" + expression + ")", "=eval"))
            return "error: " + LastError();
        return state().Get<std::string>("result").value_or("<none>");
    }
};

// One row of the table test. The "error: " prefix in expected decides how the row is judged: with
// it the text after the prefix is searched for, without it the whole result must match.
struct Case {
    const char* expression;
    const char* expected;  // the result, or a fragment of the error after "error: "
};

TEST_F(ConversionTest, ScriptToHostAndBack) {
    // Rows sit at the edges of each type. For int, 2^31 is one too large and is refused while
    // -2^31 just fits, and 2.7 and -2.7 both drop their fraction towards zero. Bool(nil) passes
    // one argument and reads false, Bool() passes none and fails the count, but Optional takes
    // both. Int64 is printed with '%.0f' to compare all sixteen digits instead of tostring's own
    // number format. The backslash in 'a\\0b' is doubled so that Lua makes the zero byte; in C++
    // it would end the const char* early.
    const Case cases[] = {
        {"Test.Probe.Int(2)", "2"},
        {"Test.Probe.Int(2.7)", "2"},
        {"Test.Probe.Int(-2.7)", "-2"},
        {"Test.Probe.Int(0/0)", "error: has no integer representation"},
        {"Test.Probe.Int(2^31)", "error: has no integer representation"},
        {"Test.Probe.Int(-2^31)", "-2147483648"},
        {"Test.Probe.Int('3')", "error: number expected, got string"},
        {"Test.Probe.UInt8(255)", "255"},
        {"Test.Probe.UInt8(256)", "error: has no integer representation"},
        {"Test.Probe.UInt8(-1)", "error: has no integer representation"},
        {"string.format('%.0f', Test.Probe.Int64(2^53))", "9007199254740992"},
        {"Test.Probe.Float(0.5)", "0.5"},
        {"Test.Probe.Float(1e39)", "error: no float representation"},
        {"Test.Probe.Double(1e300)", "1e+300"},
        {"Test.Probe.Bool(true)", "true"},
        {"Test.Probe.Bool(nil)", "false"},
        {"Test.Probe.Bool()",
         "error: wrong number of arguments to 'Test.Probe.Bool' (expected 1, got 0)"},
        {"Test.Probe.Bool(1)", "error: boolean expected, got number"},
        {"#Test.Probe.Text('a\\0b')", "3"},
        {"Test.Probe.View('abcd')", "4"},
        {"Test.Probe.Text(1)", "error: string expected, got number"},
        {"Test.Probe.Bytes('xyz')", "xyz"},
        {"Test.Probe.Bytes(ByteArray.New('ab'))", "ab"},
        {"type(Test.Probe.Bytes('q'))", "string"},
        {"table.concat(Test.Probe.Array({1, 2, 3}), '+')", "1+2+3"},
        {"#Test.Probe.Array({})", "0"},
        {"Test.Probe.Array({1, 'x'})", "error: entry 2: number expected, got string"},
        {"table.concat(Test.Probe.Names(), ',')", "a,b"},
        {"Test.Probe.Map({a = 1, b = 2}).b", "2"},
        {"Test.Probe.Vector3({x = 1, y = 2, z = 3})", "Vector3(1.000, 2.000, 3.000)"},
        {"Test.Probe.Vector3(Vector3.New(1, 2, 3)) == Vector3(1, 2, 3)", "true"},
        {"getmetatable(Test.Probe.Vector3({x = 1, y = 2, z = 3})) == Vector3", "true"},
        {"Test.Probe.Vector3({x = 1, y = 2})", "error: without number field 'z'"},
        {"Test.Probe.Color(Color.New(1, 0, 0)).a", "1"},
        {"Test.Probe.Rect({x = 1, y = 2, width = 3, height = 4}).width", "3"},
        {"Test.Probe.Quaternion(Quaternion.Identity()).w", "1"},
        {"Test.Probe.Echo({1, 2, {x = 'y'}})[3].x", "y"},
        {"Test.Probe.Echo(nil)", "nil"},
        {"Test.Probe.Kind({1, 2})", "array"},
        {"Test.Probe.Kind({a = 1})", "map"},
        {"Test.Probe.Kind(3)", "integer"},
        {"Test.Probe.Kind(3.5)", "double"},
        {"Test.Probe.Kind('s')", "text"},
        {"Test.Probe.Kind(print)", "function"},
        {"Test.Probe.Optional(nil)", "none"},
        {"Test.Probe.Optional()", "none"},
        {"Test.Probe.Optional(4)", "4"},
        {"Test.Probe.Enum(2)", "2"},
        {"select('#', Test.Probe.Three())", "3"},
        {"select(3, Test.Probe.Three())", "three"},
        {"Test.Probe.Join('a', 'b', 'c')", "a,b,c"},
        {"Test.Probe.Join()", ""},
        {"Test.Probe.Join('a', 2)", "error: argument #2: string expected, got number"},
    };
    for (const auto& c : cases) {
        std::string got = Eval(c.expression);
        std::string expected = c.expected;
        // rfind with start position 0 can match only at the beginning, so this is a starts-with
        // test.
        if (expected.rfind("error: ", 0) == 0) {
            // Checked apart from the fragment, so a successful result that happens to contain the
            // same words does not pass.
            EXPECT_EQ(got.rfind("error: ", 0), 0u) << c.expression << " gave " << got;
            // substr(7) cuts off the seven characters of "error: ". The rest may appear anywhere
            // in got, as the logged message can carry more text around it: "entry 2: number
            // expected, got string" is enough for the Array row.
            EXPECT_NE(got.find(expected.substr(7)), std::string::npos)
                << c.expression << " gave " << got;
        } else {
            EXPECT_EQ(got, expected) << c.expression;
        }
    }
}

TEST_F(ConversionTest, HostReadsScriptValues) {
    Run(R"(
        n = 42; f = 2.5; s = 'hi'; b = true
        list = {3, 4, 5}; dict = {one = 1, two = 2}
        v = Vector3(1, 2, 3); plain = {x = 4, y = 5, z = 6}
        nested = {a = {b = {c = 'deep'}}}
    )");
    // Global answers an optional, and an empty optional is unequal to any plain value, so these
    // comparisons fail on a missing global as well as on a wrong one.
    EXPECT_EQ(Global<int>("n"), 42);
    EXPECT_EQ(Global<double>("f"), 2.5);
    EXPECT_EQ(Global<std::string>("s"), "hi");
    EXPECT_EQ(Global<bool>("b"), true);
    EXPECT_EQ(Global<std::vector<int>>("list"), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ((Global<std::map<std::string, int>>("dict")),
              (std::map<std::string, int>{{"one", 1}, {"two", 2}}));
    EXPECT_EQ(Global<luabind::Vector3>("v"), (luabind::Vector3{1, 2, 3}));
    // A plain table with number fields x, y and z reads as a Vector3 just like the value made by
    // Vector3(1, 2, 3) above.
    EXPECT_EQ(Global<luabind::Vector3>("plain"), (luabind::Vector3{4, 5, 6}));
    // The dotted name is followed through the nested tables, from nested to a to b, and ends at
    // the string c.
    EXPECT_EQ(Global<std::string>("nested.a.b.c"), "deep");
    EXPECT_FALSE(Global<int>("s").has_value());  // a string is not a number
    // An undefined global gives an empty optional instead of a default such as 0, so the caller
    // can tell the two apart.
    EXPECT_FALSE(Global<int>("missing").has_value());
}

TEST_F(ConversionTest, VariantRoundTripKeepsKindsAndOrder) {
    using luabind::Variant;
    Variant::Map map;
    map.emplace_back("name", "box");
    map.emplace_back("count", 3);
    map.emplace_back("ratio", 0.25);
    map.emplace_back("tags", Variant::Array{"a", "b"});
    // Starts with a zero byte on purpose: the script sees three bytes only if the length is
    // carried along and not found by looking for a terminator.
    map.emplace_back("raw", luabind::Bytes{0, 1, 2});
    map.emplace_back("flag", false);
    ASSERT_TRUE(state().Set("value", Variant(map)));
    Run(R"(
        assert(value.name == 'box' and value.count == 3 and value.ratio == 0.25)
        assert(#value.tags == 2 and value.tags[2] == 'b')
        assert(#value.raw == 3 and value.raw:byte(3) == 2)
        assert(value.flag == false)
    )");
    auto back = Global<Variant>("value");
    // Stops the test here, because the lines below dereference back.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->kind(), Variant::Kind::Map);
    EXPECT_EQ(back->Find("count")->AsInteger(), 3);
    EXPECT_EQ(back->Find("ratio")->AsDouble(), 0.25);
    // Host arrays count from 0 and Lua tables from 1, so at(1) is the same "b" that the script
    // checked as tags[2].
    EXPECT_EQ(back->Find("tags")->AsArray().at(1).AsText(), "b");
    EXPECT_EQ(back->Find("raw")->AsText(), std::string("\0\1\2", 3));  // Lua strings are text
}

TEST_F(ConversionTest, VariantRefusesCyclesAndBuildsOnAnyThread) {
    // The table contains itself, so copying it entry by entry would have no end; the read has to
    // give an empty optional instead.
    Run("loop = {}; loop.self = loop");
    EXPECT_FALSE(Global<luabind::Variant>("loop").has_value());

    luabind::Variant built;
    // Building a Variant needs no Lua state, which is why another thread may do it. join() ends
    // that thread before built is read, so no lock is needed, and the state itself is used only by
    // the test's own thread.
    std::thread([&] { built = luabind::Variant(luabind::Variant::Array{1, "two", 3.5}); }).join();
    ASSERT_TRUE(state().Set("fromThread", built));
    Run("assert(fromThread[2] == 'two' and fromThread[3] == 3.5)");
}

TEST_F(ConversionTest, ValueTypesHaveArithmeticAndPrinting) {
    // The numbers are small and exact, so == needs no tolerance: Dot is 1*1 + 2*1 + 3*1 = 6 and
    // the magnitude of (3, 4) is the root of 9 + 16, which is 5. Color is given three components
    // and prints 1.000 as the fourth, and Quaternion(0, 0, 0, 1) is the identity, so the product
    // stays the identity.
    Run(R"(
        local a, b = Vector3(1, 2, 3), Vector3.New(1, 1, 1)
        assert(a + b == Vector3(2, 3, 4))
        assert(a - b == Vector3(0, 1, 2))
        assert(a * 2 == Vector3(2, 4, 6) and 2 * a == a * 2)
        assert(-a == Vector3(-1, -2, -3))
        assert(Vector3.Dot(a, b) == 6)
        assert(Vector2(3, 4):Magnitude() == 5)
        assert(tostring(Color(1, 0.5, 0)) == 'Color(1.000, 0.500, 0.000, 1.000)')
        local q = Quaternion.Identity() * Quaternion(0, 0, 0, 1)
        assert(q == Quaternion.Identity())
        assert(Rect(0, 0, 2, 2):Contains(Vector2(1, 1)))
    )");
}

}  // namespace
}  // namespace luabind_test
