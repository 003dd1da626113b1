// Overload resolution: by argument count, then by Lua type, exact class before base,
// ties to registration order, and an error naming the function and the argument types.

#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

struct Animal {
    virtual ~Animal() = default;
};
// The chain is three deep on purpose. Kind has overloads for Animal and Dog but none for Puppy, so
// a Puppy argument fits both through its bases, and the test can check that one step up (Dog)
// beats two steps up (Animal).
struct Dog : Animal {};
struct Puppy : Dog {};
struct Over {};

class OverloadTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        luabind::Class<Animal>(state(), "Test.Animal").Constructor<>();
        luabind::Class<Dog, luabind::Bases<Animal>>(state(), "Test.Dog").Constructor<>();
        luabind::Class<Puppy, luabind::Bases<Dog>>(state(), "Test.Puppy").Constructor<>();
        // Registration order matters here. Pick lists double before int, yet Pick(2) must give
        // "int", which shows that type fit is weighed before order. Tie takes double, then float;
        // 1.5 fits both equally, so the earlier one must win and return "first". Swapping those
        // two lines would break the test.
        luabind::Class<Over>(state(), "Test.Over")
            .Static("Pick", [] { return std::string("none"); })
            .Static("Pick", [](double) { return std::string("double"); })
            .Static("Pick", [](int) { return std::string("int"); })
            .Static("Pick", [](const std::string&) { return std::string("text"); })
            .Static("Pick", [](const luabind::Bytes&) { return std::string("bytes"); })
            .Static("Pick", [](bool) { return std::string("bool"); })
            .Static("Pick", [](luabind::Table) { return std::string("table"); })
            .Static("Pick", [](luabind::Function) { return std::string("function"); })
            .Static("Pick", [](int, int) { return std::string("int,int"); })
            .Static("Pick", [](const std::string&, int) { return std::string("text,int"); })
            .Static("Pick", [](int, const std::string&) { return std::string("int,text"); })
            .Static("Kind", [](const Animal&) { return std::string("animal"); })
            .Static("Kind", [](const Dog&) { return std::string("dog"); })
            .Static("Tie", [](double) { return std::string("first"); })
            .Static("Tie", [](float) { return std::string("second"); })
            .Static("Value", [](luabind::Vector3) { return std::string("vector3"); })
            .Static("Value", [](luabind::Color) { return std::string("color"); })
            .Static("Maybe", [](std::optional<int>) { return std::string("optional"); })
            .Static("Maybe", [](const std::string&) { return std::string("text"); });
    }

    // Evaluates one Lua expression and returns its string result, or "error: " plus the logged
    // message when the chunk fails. The capture is cleared first so that LastError() can't pick up
    // a message from an earlier call. The global `result` survives between calls, but the failure
    // path returns before reading it, so an old value is never reported as the new one.
    std::string Call(const std::string& call) {
        engine::Log::ClearCapture();
        if (!state().DoString("result = " + call, "=call"))
            return "error: " + LastError();
        return state().Get<std::string>("result").value_or("<none>");
    }
};

TEST_F(OverloadTest, ChosenByCountThenType) {
    // Each pair is a Lua expression and the label of the overload that should run. Near misses sit
    // side by side: 2.5 has a fraction, so int is ruled out and double runs. The plain table with
    // r, g, b and a must reach Color even though the Vector3 overload is registered first, and nil
    // is taken by the optional parameter, not by the string one.
    const std::pair<const char*, const char*> cases[] = {
        {"Test.Over.Pick()", "none"},
        {"Test.Over.Pick(2)", "int"},
        {"Test.Over.Pick(-7)", "int"},
        {"Test.Over.Pick(2.5)", "double"},
        {"Test.Over.Pick(2^40)", "double"},  // integer-valued but beyond int
        {"Test.Over.Pick('x')", "text"},
        {"Test.Over.Pick(ByteArray.New('x'))", "bytes"},
        {"Test.Over.Pick(true)", "bool"},
        {"Test.Over.Pick({})", "table"},
        {"Test.Over.Pick(print)", "function"},
        {"Test.Over.Pick(1, 2)", "int,int"},
        {"Test.Over.Pick('a', 2)", "text,int"},
        {"Test.Over.Pick(1, 'b')", "int,text"},
        {"Test.Over.Kind(Test.Animal())", "animal"},
        {"Test.Over.Kind(Test.Dog())", "dog"},
        {"Test.Over.Kind(Test.Puppy())", "dog"},  // the nearer base wins
        {"Test.Over.Tie(1.5)", "first"},
        {"Test.Over.Value(Vector3(1, 2, 3))", "vector3"},
        {"Test.Over.Value(Color(1, 2, 3))", "color"},
        {"Test.Over.Value({r = 1, g = 2, b = 3, a = 1})", "color"},
        {"Test.Over.Maybe(nil)", "optional"},
        {"Test.Over.Maybe('s')", "text"},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(Call(call), expected) << call;
}

TEST_F(OverloadTest, NoMatchNamesTheFunctionAndTheArgumentTypes) {
    // Pick has a bool overload, but it takes one argument, and none of the two-argument overloads
    // starts with a bool. Neither count nor types can be met, so the call must fail instead of
    // dropping the extra argument.
    EXPECT_NE(Call("Test.Over.Pick(true, 'x')")
                  .find("no overload of 'Test.Over.Pick' matches the arguments (boolean, string)"),
              std::string::npos);
    // The argument is the class Test.Over itself, not an instance, so it's reported as a table.
    EXPECT_NE(Call("Test.Over.Kind(Test.Over)")
                  .find("no overload of 'Test.Over.Kind' matches the arguments (table)"),
              std::string::npos);
    // The longest Pick overload takes two parameters, so three numbers fail on count alone.
    EXPECT_NE(Call("Test.Over.Pick(1, 2, 3)").find("(number, number, number)"), std::string::npos);
    // A bound object is listed under its class name, which tells a script author more than
    // "userdata" would.
    EXPECT_NE(Call("Test.Over.Kind(ByteArray.New(1))").find("(ByteArray)"), std::string::npos);
}

}  // namespace
}  // namespace luabind_test
