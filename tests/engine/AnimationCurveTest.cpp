// The animation curve: Hermite segments, wrap modes, key editing and scene data.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/animation/AnimationCurve.h"

namespace {

using engine::AnimationCurve;
using engine::Json;
using engine::Keyframe;
using engine::WrapMode;

// Rises from (0, 0) with slope 2 to (1, 1) with slope 0: 2u - u² between the keys.
AnimationCurve Bend(WrapMode pre, WrapMode post) {
    // Each key gives time, value, in tangent and out tangent. Only the first key's out tangent and
    // the last key's in tangent shape the segment; the outer two have no segment to act on.
    AnimationCurve c({Keyframe(0, 0, 2, 2), Keyframe(1, 1, 0, 0)});
    c.SetPreWrapMode(pre);
    c.SetPostWrapMode(post);
    return c;
}

// One row of the table: the wrap modes before and after the keys, the time asked for and the value
// due. The text is printed when the row fails.
struct CurveCase {
    const char* what;
    WrapMode pre, post;
    float time, expected;
};

class CurveCases : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveCases, Evaluates) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(Bend(c.pre, c.post).Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

constexpr WrapMode Once = WrapMode::Once, Loop = WrapMode::Loop, Ping = WrapMode::PingPong,
                   Clamp = WrapMode::ClampForever;

// Outside the keys each time is first folded into 0 to 1. Looping takes 1.25 and -0.75 to 0.25,
// giving 0.5 - 0.0625 = 0.4375. Ping-pong takes 1.25 back to 0.75, giving 1.5 - 0.5625 = 0.9375,
// while 2.25 runs forward again at 0.25.
INSTANTIATE_TEST_SUITE_P(
    All, CurveCases,
    ::testing::Values(CurveCase{"start", Once, Once, 0, 0}, CurveCase{"end", Once, Once, 1, 1},
                      CurveCase{"half", Once, Once, 0.5f, 0.75f},
                      CurveCase{"a third of 0.33 x 0.25", Once, Once, 0.0825f, 0.15819375f},
                      CurveCase{"once holds the end", Once, Once, 3, 1},
                      CurveCase{"once holds the start", Once, Once, -2, 0},
                      CurveCase{"clamp forever holds the end", Clamp, Clamp, 7.5f, 1},
                      CurveCase{"loop after", Once, Loop, 1.25f, 0.4375f},
                      CurveCase{"loop before", Loop, Once, -0.75f, 0.4375f},
                      CurveCase{"ping-pong after runs back", Once, Ping, 1.25f, 0.9375f},
                      CurveCase{"ping-pong two periods on", Once, Ping, 2.25f, 0.4375f},
                      CurveCase{"ping-pong before", Ping, Once, -0.25f, 0.4375f}));

TEST(AnimationCurveTest, FewKeysAndOddTimes) {
    // With no keys the curve is 0 everywhere, and with one key it holds that value however far
    // away the time is.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_EQ(AnimationCurve({Keyframe(2, 7)}).Evaluate(-100), 7);
    const AnimationCurve bend = Bend(Once, Once);
    // A time that is not a number gives 0, while positive infinity is held at the last key's
    // value.
    EXPECT_EQ(bend.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(bend.Evaluate(std::numeric_limits<float>::infinity()), 1);
    // An infinite tangent makes the segment a step holding the earlier value.
    AnimationCurve step(
        {Keyframe(0, 3, 0, std::numeric_limits<float>::infinity()), Keyframe(1, 5)});
    EXPECT_EQ(step.Evaluate(0.9f), 3);
    // Looping an infinite time gives a defined value, not a crash.
    EXPECT_FALSE(std::isinf(Bend(Loop, Loop).Evaluate(1e30f)));
}

TEST(AnimationCurveTest, KeysStayInTimeOrder) {
    AnimationCurve c;
    // The result is the index where the key landed. Time 0 goes in before time 1 and gets 0, and
    // 0.5 goes between them and gets 1. A refused key gives -1 and leaves the count at 3.
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 5), 0);
    EXPECT_EQ(c.AddKey(0.5f, 7), 1);
    EXPECT_EQ(c.AddKey(0.5f, 8), -1);  // a key already sits there
    EXPECT_EQ(c.AddKey(std::numeric_limits<float>::quiet_NaN(), 1), -1);
    EXPECT_EQ(c.length(), 3);
    // Moving may change the index: from times 0, 0.5 and 1, sending the first to 2 leaves 0.5, 1
    // and 2, so the moved key is now at 2. The next move is refused because time 1 is taken, and
    // the one after because index 9 doesn't exist.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 1)), 2);
    EXPECT_EQ(c.keys().front().time, 0.5f);
    EXPECT_EQ(c.MoveKey(0, Keyframe(1, 1)), -1);
    EXPECT_EQ(c.MoveKey(9, Keyframe(3, 1)), -1);
    EXPECT_TRUE(c.RemoveKey(2));
    EXPECT_FALSE(c.RemoveKey(-1));
    // Replacing all keys sorts them and drops the one at infinite time, which leaves times 1 and
    // 3.
    c.SetKeys(
        {Keyframe(3, 0), Keyframe(std::numeric_limits<float>::infinity(), 1), Keyframe(1, 0)});
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.keys()[0].time, 1);
}

TEST(AnimationCurveTest, SceneDataRoundTrips) {
    AnimationCurve c;
    std::string error;
    // A key may be a four-number array or an object with named fields, and this data mixes both.
    // The keys are also listed in reverse, so equality with the bend shows that reading sorts
    // them.
    ASSERT_TRUE(engine::FieldCodec<AnimationCurve>::Read(
        Json::parse(R"({"keys": [[1, 1, 0, 0], {"time": 0, "value": 0, "inTangent": 2,
                        "outTangent": 2}], "preWrapMode": "Once", "postWrapMode": "PingPong"})"),
        c, {}, error))
        << error;
    EXPECT_EQ(c, Bend(Once, Ping));
    AnimationCurve back;
    ASSERT_TRUE(engine::FieldCodec<AnimationCurve>::Read(
        engine::FieldCodec<AnimationCurve>::Write(c, {}), back, {}, error));
    EXPECT_EQ(back, c);
    // A key with a single number is too short, and the next read names an unknown wrap mode. Both
    // must fail.
    EXPECT_FALSE(engine::FieldCodec<AnimationCurve>::Read(Json::parse(R"({"keys": [[1]]})"), back,
                                                          {}, error));
    EXPECT_FALSE(engine::FieldCodec<AnimationCurve>::Read(
        Json::parse(R"({"postWrapMode": "Sideways"})"), back, {}, error));
    EXPECT_EQ(back, c);  // a failed read leaves the curve as it was
}

}  // namespace
