// The dormant utilities: easing curves against values worked by hand, the parse helpers, the
// list growth rule and the server clock on a stepped clock.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "host/core/CallAllCodeManager.h"
#include "host/core/EaseUtil.h"
#include "host/core/ListExtension.h"
#include "host/core/ModuleName.h"
#include "host/core/SafeParse.h"
#include "host/core/TimeManager.h"

namespace {

using Core::Utilities::EaseUtil;
using Type = EaseUtil::EaseType;

// One point on a curve: v is the progress passed in and want the expected result.
struct EaseCase {
    Type type;
    float v;
    float want;  // for start 0, end 1
};

// In-out curves run the in curve at double speed and half height in their first half:
// easeInOutQuad at 0.25 is 0.5^2 / 2 = 0.125. Linear clamps its progress, so 1.5 gives 1 and -1
// gives 0. The back and elastic curves leave the range 0 to 1 on purpose, so their results must
// not be clamped.
TEST(EaseUtilTest, CurvesMatchValuesWorkedByHand) {
    // Each worked from the curve's formula with c = 1: e.g. out-cubic at 0.25 is
    // (-0.75)^3 + 1 = 0.578125, out-bounce at 0.5 is 7.5625 (0.5 - 1.5/2.75)^2 + 0.75.
    const EaseCase cases[] = {
        {Type::easeInQuad, 0.25f, 0.0625f},
        {Type::easeOutQuad, 0.25f, 0.4375f},
        {Type::easeInOutQuad, 0.25f, 0.125f},
        {Type::easeInOutQuad, 0.5f, 0.5f},
        {Type::easeInCubic, 0.25f, 0.015625f},
        {Type::easeOutCubic, 0.25f, 0.578125f},
        {Type::easeInOutCubic, 0.25f, 0.0625f},
        {Type::easeInOutCubic, 0.5f, 0.5f},
        {Type::easeInQuart, 0.25f, 0.00390625f},
        {Type::easeOutQuart, 0.25f, 0.68359375f},
        {Type::easeInOutQuart, 0.25f, 0.03125f},
        {Type::easeInQuint, 0.25f, 0.0009765625f},
        {Type::easeOutQuint, 0.25f, 0.7626953125f},
        {Type::easeInOutQuint, 0.25f, 0.015625f},
        {Type::easeInSine, 0.5f, 0.29289322f},
        {Type::easeOutSine, 0.5f, 0.70710678f},
        {Type::easeInOutSine, 0.25f, 0.14644661f},
        {Type::easeInOutSine, 0.5f, 0.5f},
        {Type::easeInExpo, 0.5f, 0.03125f},
        {Type::easeOutExpo, 0.5f, 0.96875f},
        {Type::easeInOutExpo, 0.25f, 0.015625f},
        {Type::easeInOutExpo, 0.5f, 0.5f},
        {Type::easeInCirc, 0.5f, 0.13397460f},
        {Type::easeOutCirc, 0.5f, 0.86602540f},
        {Type::easeInOutCirc, 0.5f, 0.5f},
        {Type::linear, 0.25f, 0.25f},
        {Type::linear, 1.5f, 1.0f},
        {Type::linear, -1.0f, 0.0f},
        {Type::spring, 1.0f, 1.0f},
        {Type::spring, 0.0f, 0.0f},
        {Type::easeOutBounce, 0.25f, 0.47265625f},
        {Type::easeOutBounce, 0.5f, 0.765625f},
        {Type::easeOutBounce, 1.0f, 1.0f},
        {Type::easeInBounce, 0.25f, 0.02734375f},
        {Type::easeInOutBounce, 0.25f, 0.1171875f},
        {Type::easeInOutBounce, 0.5f, 0.5f},
        {Type::easeInBack, 0.5f, -0.0876975f},
        {Type::easeOutBack, 0.5f, 1.0876975f},
        {Type::easeInOutBack, 0.5f, 0.5f},
        {Type::easeInElastic, 0.5f, -0.015625f},
        {Type::easeOutElastic, 0.5f, 1.015625f},
        {Type::easeInOutElastic, 0.5f, 0.5f},
    };
    // The tolerance covers float rounding in the sine, power and root curves.
    for (const auto& c : cases)
        EXPECT_NEAR(EaseUtil::Curve(0, 1, c.v, c.type), c.want, 2e-6)
            << "type " << static_cast<int>(c.type) << " at " << c.v;
}

TEST(EaseUtilTest, EveryCurveStartsAtStartAndEndsAtEnd) {
    // Types are passed as plain numbers, and 0 to 31 is the whole valid range; the next test takes
    // the values on either side of it.
    for (int type = 0; type <= 31; ++type) {
        // The exponential curves are 2^-10 of the way off at their ends, by their formulas.
        bool expo = type >= 15 && type <= 17;
        // The error scales with the distance covered: from 2 to 6 it is 4, so 2^-10 becomes
        // 4/1024, about 0.0039, plus a little for rounding.
        double slack = expo ? 4.0 / 1024 + 1e-6 : 1e-4;
        EXPECT_NEAR(EaseUtil::Curve(2, 6, 0, type), 2.0f, slack) << type;
        EXPECT_NEAR(EaseUtil::Curve(2, 6, 1, type), 6.0f, slack) << type;
    }
    // 0.3 and 0.7 have no exact float form, so start plus the difference could miss the end by a
    // rounding step. Exact equality requires the ends to be returned as given.
    EXPECT_EQ(EaseUtil::easeInElastic(0.3f, 0.7f, 0), 0.3f);
    EXPECT_EQ(EaseUtil::easeInElastic(0.3f, 0.7f, 1), 0.7f) << "exactly end";
    EXPECT_EQ(EaseUtil::easeOutElastic(0.3f, 0.7f, 1), 0.7f);
    EXPECT_EQ(EaseUtil::easeInOutElastic(0.3f, 0.7f, 1), 0.7f);
    EXPECT_EQ(EaseUtil::easeOutBounce(0, 10, 1), 10.0f);
}

TEST(EaseUtilTest, OutOfRangeTypesPunchSpringAndAngles) {
    // A type just past either end of the range gives 0 here instead of throwing.
    EXPECT_EQ(EaseUtil::Curve(0, 1, 0.5f, 32), 0.0f);
    EXPECT_EQ(EaseUtil::Curve(0, 1, 0.5f, -1), 0.0f);
    // With no overshoot the curve is 1 - 0.5^3 = 0.875.
    EXPECT_EQ(EaseUtil::easeOutBack(0, 1, 0.5f, 0.0f), 0.875f) << "no overshoot: out-cubic";
    float w = 0.5f;  // spring at 0.5, from its formula
    float spring =
        (w + std::sin(w * 3.14159265f * (0.2f + 2.5f * w * w * w)) * std::pow(1.0f - w, 2.2f)) *
        (1.0f + 1.2f * (1.0f - w));
    EXPECT_NEAR(EaseUtil::spring(0, 1, 0.5f), spring, 1e-6);
    // A fixed number beside the recomputed formula catches a mistake made alike in both; the
    // looser tolerance allows for its rounding.
    EXPECT_NEAR(EaseUtil::spring(0, 1, 0.5f), 1.0510666f, 1e-4);
    // A punch starts and ends at rest, so both ends are exactly 0 whatever the amplitude.
    EXPECT_EQ(EaseUtil::Punch(3, 0), 0.0f);
    EXPECT_EQ(EaseUtil::Punch(3, 1), 0.0f);
    EXPECT_NEAR(EaseUtil::Punch(1, 0.5f), -0.027063294f, 1e-6) << "2^-5 sin(4π/3)";
    // The amplitude only scales the wave: 2 times 2^(-10 * 0.25) times the sine, with a period of
    // 0.3.
    EXPECT_NEAR(EaseUtil::Punch(2, 0.25f),
                2 * std::pow(2.0f, -2.5f) * std::sin(0.25f * 2 * 3.14159265f / 0.3f), 1e-6);
    // From 350 to 10 the direct difference is -340, more than half a turn, so the path goes 20
    // degrees forward; halfway is 360, which is not wrapped back to 0. The next line is the mirror
    // case: 20 degrees backward from 10, halfway at 0.
    EXPECT_EQ(EaseUtil::clerp(350, 10, 0.5f), 360.0f) << "the short way across 0";
    EXPECT_EQ(EaseUtil::clerp(10, 350, 0.5f), 0.0f);
    EXPECT_EQ(EaseUtil::clerp(10, 50, 0.25f), 20.0f);
    EXPECT_EQ(EaseUtil::clerp(0, 180, 0.5f), 90.0f) << "180 exactly goes the direct way";
    // NaN compares false with both bounds, so an ordinary clamp could let it through and spoil the
    // result; treated as 0 it gives the start value, 2.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(EaseUtil::linear(2, 6, nan), 2.0f) << "NaN in the clamp reads as 0";
    EXPECT_EQ(EaseUtil::spring(2, 6, nan), 2.0f);
}

TEST(SafeParseTest, NumbersBoolsAndDefaults) {
    using CommonComponent::SafeParse;
    struct IntCase {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    // A text that is refused yields the default, 7. Blanks around the number and a leading sign
    // are accepted; a decimal point, a hexadecimal prefix, trailing letters and digits outside
    // ASCII are not. The limits are tested at the last value that fits and one beyond.
    const IntCase ints[] = {{"42", true, 42},
                            {" -7 ", true, -7},
                            {"+3", true, 3},
                            {"12a", false, 7},
                            {"", false, 7},
                            {"1.0", false, 7},
                            {"2147483647", true, 2147483647},
                            {"2147483648", false, 7},
                            {"-2147483648", true, INT32_MIN},
                            {"٣", false, 7},
                            {"0x10", false, 7}};
    for (const auto& c : ints) {
        // No case expects -1, so a parser that failed without writing the default would be caught.
        std::int32_t result = -1;
        EXPECT_EQ(SafeParse::ParseToInt(c.text, 7, result), c.ok) << c.text;
        EXPECT_EQ(result, c.value) << c.text;
    }
    std::uint32_t u = 0;
    // A negative number must be refused, not wrapped round to 4294967295.
    EXPECT_FALSE(SafeParse::ParseToUint("-1", 9, u));
    EXPECT_EQ(u, 9u);
    EXPECT_TRUE(SafeParse::ParseToUint("4294967295", 9, u));
    EXPECT_EQ(u, 4294967295u);
    std::int64_t l = 0;
    EXPECT_TRUE(SafeParse::ParseToInt64("-9223372036854775808", 1, l));
    EXPECT_EQ(l, INT64_MIN);
    // One past the largest signed value; the result falls back to the default, 1, rather than to
    // the negative end.
    EXPECT_FALSE(SafeParse::ParseToInt64("9223372036854775808", 1, l));
    EXPECT_EQ(l, 1);
    std::uint64_t ul = 0;
    EXPECT_TRUE(SafeParse::ParseToUint64("18446744073709551615", 1, ul));
    EXPECT_EQ(ul, UINT64_MAX);
    EXPECT_FALSE(SafeParse::ParseToUint64("18446744073709551616", 1, ul));
    EXPECT_EQ(ul, 1u);

    struct FloatCase {
        const char* text;
        bool ok;
        float value;
    };
    // 1e39 is a valid double but lies beyond the largest float, about 3.4e38, so it is refused
    // rather than turned into infinity. A comma is not a decimal separator, and an exponent needs
    // digits both before it and after it.
    const FloatCase floats[] = {{"1.5", true, 1.5f},        {"1.005e2", true, 100.5f},
                                {".5", true, 0.5f},         {"-2", true, -2.0f},
                                {"1e39", false, 0.25f},     {"NaN", false, 0.25f},
                                {"Infinity", false, 0.25f}, {"1,5", false, 0.25f},
                                {"e5", false, 0.25f},       {"1e", false, 0.25f}};
    for (const auto& c : floats) {
        float result = -1;
        EXPECT_EQ(SafeParse::ParseToFloat(c.text, 0.25f, result), c.ok) << c.text;
        EXPECT_EQ(result, c.value) << c.text;
    }
    bool b = false;
    EXPECT_TRUE(SafeParse::ParseToBool(" TRUE ", false, b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(SafeParse::ParseToBool("fAlSe", true, b));
    EXPECT_FALSE(b);
    // b is false before this call, so finding it true afterwards proves that the default was
    // written.
    EXPECT_FALSE(SafeParse::ParseToBool("1", true, b));
    EXPECT_TRUE(b) << "the default";
}

// Values start at 1 so that a number is seen to match by value and not by position: "1" must give
// Apple, while position 1 would be Pear.
enum class Fruit { Apple = 1, Pear = 2 };
ENGINE_ENUM(Fruit, "Tests.Fruit").Value("Apple", Fruit::Apple).Value("Pear", Fruit::Pear);

TEST(SafeParseTest, EnumsByNameOrNumber) {
    using CommonComponent::SafeParse;
    Fruit f = Fruit::Apple;
    EXPECT_TRUE(SafeParse::ParseToEnum("Pear", false, Fruit::Apple, f));
    EXPECT_EQ(f, Fruit::Pear);
    // Case matters unless the second argument is true; the next call passes it and finds Pear from
    // the same text.
    EXPECT_FALSE(SafeParse::ParseToEnum("pear", false, Fruit::Apple, f));
    EXPECT_EQ(f, Fruit::Apple);
    EXPECT_TRUE(SafeParse::ParseToEnum("pear", true, Fruit::Apple, f));
    EXPECT_EQ(f, Fruit::Pear);
    // The default is Pear here, so Apple can only have come from reading the number.
    EXPECT_TRUE(SafeParse::ParseToEnum("1", false, Fruit::Pear, f));
    EXPECT_EQ(f, Fruit::Apple);
    EXPECT_FALSE(SafeParse::ParseToEnum("Plum", true, Fruit::Pear, f));
    EXPECT_EQ(f, Fruit::Pear);
    // 300 does not fit in 8 bits, and a plain cast would turn it into 44, so the range has to be
    // checked before converting.
    enum class Small : std::uint8_t { A };
    Small s = Small::A;
    EXPECT_FALSE(SafeParse::ParseToEnum("300", false, Small::A, s)) << "out of the type's range";
}

// When the new items don't fit, the capacity becomes the largest of the size needed, twice the old
// capacity and 4. So 8 full plus 20 gives 28, since 28 is more than 16; 8 full plus 1 gives 16;
// and an empty list gets 4. When they fit, as with 2 + 6 in 8, nothing changes.
TEST(ListExtensionTest, GrowIfMustTable) {
    struct Case {
        std::size_t capacity, count, newCount, want;
    };
    const Case cases[] = {{0, 0, 1, 4}, {8, 8, 20, 28}, {8, 8, 1, 16}, {8, 2, 6, 8}, {3, 3, 0, 3}};
    for (const auto& c : cases) {
        std::vector<int> list;
        // Reserving before resizing sets the starting capacity apart from the count. The exact
        // checks below rely on the library allocating just what is asked, though the standard lets
        // it allocate more.
        list.reserve(c.capacity);
        list.resize(c.count);
        ListExtension::GrowIfMust(list, c.newCount);
        EXPECT_EQ(list.capacity(), c.want) << c.capacity << " " << c.count << " " << c.newCount;
        EXPECT_EQ(list.size(), c.count);
    }
}

TEST(ModuleNameTest, ConstantsAndTheEmptyClass) {
    EXPECT_EQ(Core::ModuleName::MAIN, "main");
    EXPECT_EQ(Core::ModuleName::LOGIN, "login");
    Plexcode::CallAllCodeManager manager;
    manager.CallAllGarbageCode();
    EXPECT_EQ(manager.index, 0);
}

// The clock, the time zone and the log capture are process-wide and the time manager is a shared
// instance, so the fixture resets the first three around each test and every test sets its own
// startup time.
class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        // The test and the engine share this one object, so advancing it here moves the time the
        // manager reads.
        clock = std::make_shared<engine::SteppedClock>();
        engine::Clock::Install(clock);
    }
    void TearDown() override {
        engine::Clock::Install(nullptr);
        // One test sets an offset of 120 minutes, which would otherwise shift local dates in later
        // tests.
        engine::Clock::SetTimeZoneOffsetMinutes(0);
        engine::Log::Reset();
    }
    std::shared_ptr<engine::SteppedClock> clock;
};

TEST_F(TimeManagerTest, NowSecondAgreesWithNowMillisecondOnASteppedClock) {
    auto& time = Core::Manager::TimeManager::instance();
    // These 12.5 s pass before the startup time is set and must not be counted: elapsed time runs
    // from the SetStartupTime call.
    clock->Advance(12.5);
    time.SetStartupTime(1767225600999);  // 999 ms past a whole second
    EXPECT_EQ(time.nowMillisecond(), 1767225600999);
    EXPECT_EQ(time.nowSecond(), 1767225600) << "the carry of 999 ms is not lost";
    // One more millisecond completes the second. Adding whole seconds of the start and of the
    // elapsed time separately would give 1767225600 + 0 and miss it, so the sum has to be made in
    // milliseconds before dividing.
    clock->Advance(0.001);
    EXPECT_EQ(time.nowMillisecond(), 1767225601000);
    EXPECT_EQ(time.nowSecond(), 1767225601);
    EXPECT_EQ(time.GetNowMillisecondSince(1767225600000), 1000);
    EXPECT_EQ(time.GetNowSecondSince(1767225600000), 1);
    // Measured from the startup time, not from now: 1767225602999 - 1767225600999 = 2000.
    EXPECT_EQ(time.GetMillisecondSinceStartup(1767225602999), 2000);
    EXPECT_EQ(time.GetSecondSinceStartup(1767225602999), 2);
}

TEST_F(TimeManagerTest, ElapsedTimeBeyondTwentyFiveDaysDoesNotWrap) {
    auto& time = Core::Manager::TimeManager::instance();
    time.SetStartupTime(1000);
    // Thirty days are 2,592,000,000 ms, more than a signed 32-bit count can hold; that limit is
    // reached after about 24.8 days.
    clock->Advance(30.0 * 86400);
    // The LL suffix makes the product 64-bit, since in plain int the expected value itself would
    // overflow.
    EXPECT_EQ(time.nowMillisecond(), 1000 + 30LL * 86400 * 1000);
    EXPECT_EQ(time.nowSecond(), 1 + 30LL * 86400);
}

TEST_F(TimeManagerTest, ServerDateInTheLocalZoneAndTheSecondInstanceLogs) {
    auto& time = Core::Manager::TimeManager::instance();
    engine::Clock::SetTimeZoneOffsetMinutes(120);
    time.SetStartupTime(0);
    clock->Advance(61.5);
    auto now = time.GetServerDateTime();
    ASSERT_TRUE(now);
    // 61.5 s after the epoch is 00:01:01.500, and the offset of 120 minutes moves it to
    // 02:01:01.500.
    EXPECT_EQ((Core::DateTimeParts{1970, 1, 1, 2, 1, 1, 500}), *now);
    // Exactly one day after the epoch, shown in the same zone as 2 January, 02:00.
    auto at = time.GetDateTime(86400000);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->day, 2);
    EXPECT_EQ(at->hour, 2);
    EXPECT_FALSE(time.GetDateTime(INT64_MAX)) << "outside years 1 to 9999";
    time.SetStartupTime(INT64_MAX);  // a server time beyond reason is held, not wrapped
    EXPECT_EQ(time.nowMillisecond(), INT64_MAX);
    EXPECT_FALSE(time.GetServerDateTime());
    // The true differences don't fit in 64 bits, so they stop at the nearest limit: the lowest
    // value here and the highest on the next line.
    EXPECT_EQ(time.GetMillisecondSinceStartup(INT64_MIN), INT64_MIN);
    EXPECT_EQ(time.GetNowMillisecondSince(INT64_MIN), INT64_MAX);
    // The shared instance outlives this test, so the extreme startup time is taken back.
    time.SetStartupTime(0);
    EXPECT_EQ(time.gmt, Core::DateTimeParts{});
    // The shared instance already exists, so building another one directly logs the error once,
    // but does not throw.
    Core::Manager::TimeManager second;
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error,
                                         "Error: Please use instance to get TimeManager."),
              1u);
}

}  // namespace
