// Registering classes: constructors, methods, properties, fields, statics, constants,
// enums, base classes and members added later.

#include <stdexcept>

#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

// Binds small C++ classes to Lua and lets scripts use them. SetUp registers a counter with members
// of many kinds, an enum, a base with a derived class, and a class with two bases. The scripts
// assert the expected values themselves, and refused operations are checked by the error text
// RunFailing returns. Later tests open a registered class again without its name to add members,
// including to a base whose objects already exist.
class Counter {
public:
    Counter() = default;
    explicit Counter(int start) : value(start) {}
    Counter(std::string label, int start) : value(start), label_(std::move(label)) {}

    int Add(int n) { return value += n; }
    int Get() const { return value; }
    std::string Label() const { return label_; }
    void SetLabel(std::string label) { label_ = std::move(label); }
    // Throws so that a test can see a C++ exception arrive as a script error with its text.
    void Fail() { throw std::runtime_error("counter broke"); }
    static int Twice(int n) { return 2 * n; }

    // Shared by the whole process and not by one Lua state, so a test that reads it must set it
    // first.
    static inline int created = 0;
    // Being const, this and the id field below are bound as read-only.
    static inline const int kLimit = 10;
    int value = 0;
    const int id = 7;

private:
    std::string label_;
};

// The gap before 5 shows that scripts get the declared values, not positions.
enum class Mode { Off = 0, Slow = 1, Fast = 5 };

// The virtual members make the type polymorphic, which lets an object returned through a base
// pointer be recognised by its dynamic class.
class Base {
public:
    virtual ~Base() = default;
    virtual std::string Who() const { return "base"; }
    std::string BaseOnly() const { return "base only"; }
    int baseValue = 1;
};
class Derived : public Base {
public:
    std::string Who() const override { return "derived"; }
    std::string DerivedOnly() const { return "derived only"; }
};
class Mixin {
public:
    int mixValue = 5;
    int Mix() const { return mixValue; }
};
// Mixin is the second base, so its part lies at an offset inside the object and calls to its
// methods need an adjusted pointer.
class Multi : public Base, public Mixin {};

class ClassTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        // The three constructors differ in the number of arguments. Leaving the setter out of a
        // property makes it read-only, as with doubled.
        luabind::Class<Counter>(state(), "Core.Utilities.Counter")
            .Constructor<>()
            .Constructor<int>()
            .Constructor<std::string, int>()
            .Method("Add", &Counter::Add)
            .Method("Get", &Counter::Get)
            .Method("Fail", &Counter::Fail)
            .Method("AddTwice", [](Counter& c, int n) { return c.Add(2 * n); })
            .Static("Twice", &Counter::Twice)
            .Property("label", &Counter::Label, &Counter::SetLabel)
            .Property("doubled", [](const Counter& c) { return c.value * 2; })
            .Field("value", &Counter::value)
            .Field("id", &Counter::id)
            .StaticField("created", &Counter::created)
            .StaticField("limit", &Counter::kLimit)
            .StaticProperty("twiceLimit", [] { return 2 * Counter::kLimit; })
            .Constant("MAX", 128)
            .Constant("NAME", "counter");
        luabind::Enum<Mode>(state(), "Core.Config.Mode")
            .Value("Off", Mode::Off)
            .Value("Slow", Mode::Slow)
            .Value("Fast", Mode::Fast);
        luabind::Class<Base>(state(), "Test.Base")
            .Constructor<>()
            .Method("Who", &Base::Who)
            .Method("BaseOnly", &Base::BaseOnly)
            .Field("baseValue", &Base::baseValue)
            .Static("Make",
                    [](bool derived) -> std::shared_ptr<Base> {
                        // Returned as a pointer to Base in both cases; the script should still see
                        // the derived class here.
                        if (derived)
                            return std::make_shared<Derived>();
                        return std::make_shared<Base>();
                    })
            .Static("Describe", [](const Base& b) { return b.Who(); });
        // Binds just the derived class's own method. Who, BaseOnly and baseValue reach scripts
        // through the listed base.
        luabind::Class<Derived, luabind::Bases<Base>>(state(), "Test.Derived")
            .Constructor<>()
            .Method("DerivedOnly", &Derived::DerivedOnly);
        // Registered without a constructor, so calling Test.Mixin() from a script is an error.
        luabind::Class<Mixin>(state(), "Test.Mixin").Method("Mix", &Mixin::Mix);
        luabind::Class<Multi, luabind::Bases<Base, Mixin>>(state(), "Test.Multi").Constructor<>();
    }
};

TEST_F(ClassTest, ConstructorsMethodsAndNamespaces) {
    // New and calling the class are two ways to construct. Starting at 5, Add(3) gives 8 and
    // AddTwice(1) adds 2 more, giving 10.
    Run(R"(
        local C = Core.Utilities.Counter
        local a, b, c = C.New(), C(5), C.New('named', 2)
        assert(a:Get() == 0 and b:Get() == 5 and c:Get() == 2 and c.label == 'named')
        assert(b:Add(3) == 8 and b:AddTwice(1) == 10)
        assert(C.Twice(21) == 42)
        assert(C.Add == b.Add)   -- one function, reachable from the class and the object
        assert(type(Core.Utilities) == 'table')
    )");
}

TEST_F(ClassTest, PropertiesFieldsAndStatics) {
    // Resets the static, so the 3 found at the end can come only from this script's write.
    Counter::created = 0;
    // Class constants are also visible through an object. Reading an unknown member gives nil,
    // whereas writing one is an error.
    Run(R"(
        local C = Core.Utilities.Counter
        local c = C(4)
        c.label = 'hello'
        assert(c.label == 'hello' and c.doubled == 8)
        c.value = 11
        assert(c:Get() == 11 and c.id == 7)
        C.created = 3
        assert(C.created == 3 and C.limit == 10 and C.twiceLimit == 20)
        assert(C.MAX == 128 and C.NAME == 'counter' and c.MAX == 128)
        assert(c.nothing == nil)
    )");
    EXPECT_EQ(Counter::created, 3);
}

TEST_F(ClassTest, RefusedWritesAreScriptErrors) {
    struct Case {
        const char* code;
        const char* error;
    };
    // The rows cover read-only members, unknown names on objects and on the class, a value of the
    // wrong type, a missing constructor, a wrong or missing self argument, and a C++ exception.
    // Names in the messages are the full registered ones.
    const Case cases[] = {
        {"Core.Utilities.Counter().doubled = 1",
         "property 'Core.Utilities.Counter.doubled' is read-only"},
        {"Core.Utilities.Counter().id = 1", "read-only"},
        {"Core.Utilities.Counter.limit = 1", "read-only"},
        {"Core.Utilities.Counter().missing = 1", "has no property 'missing'"},
        {"Core.Utilities.Counter.missing = 1", "has no static property 'missing'"},
        {"Core.Utilities.Counter().value = 'x'",
         "bad value for 'Core.Utilities.Counter.value' (number expected, got string)"},
        {"Test.Mixin()", "'Test.Mixin' has no constructor"},
        {"Core.Utilities.Counter.Get(Test.Base())",
         "bad argument #1 to 'Core.Utilities.Counter.Get' (Core.Utilities.Counter expected, got "
         "Test.Base)"},
        {"Core.Utilities.Counter.Get()", "wrong number of arguments"},
        {"Core.Utilities.Counter():Fail()", "counter broke"},
    };
    for (const auto& c : cases) {
        std::string error = RunFailing(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " gave " << error;
    }
}

TEST_F(ClassTest, EnumsAreIntegerTables) {
    Run("assert(Core.Config.Mode.Fast == 5 and Core.Config.Mode.Off == 0)");
}

TEST_F(ClassTest, BaseMembersAndDerivedObjects) {
    // Objects made through the derived class or the factory share the base's members, and passing
    // one where a Base is expected keeps its virtual behaviour.
    Run(R"(
        local d = Test.Derived()
        assert(d:Who() == 'derived' and d:BaseOnly() == 'base only' and d.baseValue == 1)
        assert(Test.Base.Describe(d) == 'derived')        -- a derived object where a base is expected
        assert(Test.Derived.BaseOnly(d) == 'base only')   -- inherited through the class table
        local made = Test.Base.Make(true)                 -- pushed as its dynamic class
        assert(made:DerivedOnly() == 'derived only')
        assert(tostring(made):find('^Test.Derived'))
        local m = Test.Multi()
        assert(m:Mix() == 5 and m:Who() == 'base')        -- the second base needs an adjusted pointer
    )");
    // The reverse is refused: a base object is not accepted as a derived one.
    std::string error = RunFailing("Test.Derived.DerivedOnly(Test.Base())");
    EXPECT_NE(error.find("Test.Derived expected, got Test.Base"), std::string::npos) << error;
}

TEST_F(ClassTest, MembersAddedLaterReachDerivedClasses) {
    // Without a name, the call opens the class registered earlier. Giving the same name again, as
    // in the next line, is also allowed.
    luabind::Class<Base>(state()).Method("Later", [](const Base& b) { return b.Who() + " later"; });
    luabind::Class<Base>(state(), "Test.Base").StaticProperty("version", [] { return 2; });
    // Hides Who for scripts only. Later calls the C++ virtual, so on a derived object it still
    // answers "derived later" and not "hidden later".
    luabind::Class<Derived>(state()).Method("Who", [](const Derived&) { return "hidden"; });
    Run(R"(
        assert(Test.Base():Later() == 'base later')
        assert(Test.Derived():Later() == 'derived later')
        assert(Test.Derived.version == 2)
        assert(Test.Derived():Who() == 'hidden')  -- a derived member hides the base's
        assert(Test.Base():Who() == 'base')
    )");
}

// A class without any property answers instance lookups straight from its class table;
// the answers are those of a class with properties, and stay right when properties are
// added later, also to a base.
struct Plain {
    int Twice(int n) const { return 2 * n; }
    int count = 3;
    static inline int shared = 9;
};
struct PlainChild : Plain {};

TEST_F(ClassTest, ClassesWithoutPropertiesAnswerLookupsTheSame) {
    // Neither the field nor the static is bound yet, so the script below reads count as nil.
    luabind::Class<Plain>(state(), "Test.Plain").Constructor<>().Method("Twice", &Plain::Twice);
    luabind::Class<PlainChild, luabind::Bases<Plain>>(state(), "Test.PlainChild").Constructor<>();
    // p and child are globals on purpose: the later scripts use these same objects after members
    // have been added.
    Run(R"(
        p, child = Test.Plain(), Test.PlainChild()
        assert(p:Twice(2) == 4 and child:Twice(3) == 6)
        assert(p.missing == nil and p[1] == nil and p.count == nil)
        assert(p.New == Test.Plain.New and child.Twice == p.Twice)
    )");
    // A static property stays out of instance lookups.
    luabind::Class<Plain>(state()).StaticField("shared", &Plain::shared);
    Run("assert(Test.Plain.shared == 9 and p.shared == nil and child.shared == nil)");
    // A field added to the base reaches objects made before, of both classes.
    luabind::Class<Plain>(state()).Field("count", &Plain::count);
    // Both objects were made before the field was bound, and the child gets it through its base.
    // Methods must keep working once the class has a property.
    Run(R"(
        assert(p.count == 3 and child.count == 3 and p:Twice(5) == 10)
        p.count = 4
        assert(p.count == 4 and p.missing == nil)
    )");
    EXPECT_NE(RunFailing("p.other = 1").find("has no property 'other'"), std::string::npos);
}

TEST_F(ClassTest, RegistrationMistakesThrow) {
    // A C++ class cannot be registered a second time under another name.
    EXPECT_THROW(luabind::Class<Counter>(state(), "Other.Name"), luabind::Error);
    // New is taken by the constructors, so a method may not use it.
    EXPECT_THROW(luabind::Class<Counter>(state()).Method("New", &Counter::Get), luabind::Error);
    // Binding a member name twice on one class is refused.
    EXPECT_THROW(luabind::Class<Counter>(state()).Field("value", &Counter::value), luabind::Error);
    // The binding needs __index for its own member lookup, so a class may not replace it.
    EXPECT_THROW(luabind::Class<Counter>(state()).Meta("__index", [](int) {}), luabind::Error);
    // A global that is not a table cannot serve as the namespace for Taken.Free.
    Run("Taken = 1");
    struct Free {};
    EXPECT_THROW(luabind::Class<Free>(state(), "Taken.Free"), luabind::Error);
    // Opening without a name requires an earlier registration, and the refused attempt above must
    // not count as one.
    EXPECT_THROW((void)luabind::Class<Free>(state()), luabind::Error);
}

TEST_F(ClassTest, ObjectsReturnedByValueAreCopies) {
    // Takes a reference but returns by value, so the script receives a separate object: adding 5
    // to the copy gives 6 while the original stays at 1.
    luabind::Class<Counter>(state()).Static("Copy", [](const Counter& c) { return c; });
    Run(R"(
        local a = Core.Utilities.Counter(1)
        local b = Core.Utilities.Counter.Copy(a)
        b:Add(5)
        assert(a:Get() == 1 and b:Get() == 6 and a ~= b)
    )");
}

}  // namespace
}  // namespace luabind_test
