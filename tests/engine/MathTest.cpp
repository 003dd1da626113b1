// The maths conventions: left-handed, +Y up, +Z forward, Euler Z then X then Y read back in
// [0, 360), column-major matrices with column vectors, clip depth -1 to 1.

#include <gtest/gtest.h>

#include "engine/Math.h"

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

// `what` names the check in the failure text, since one test makes several. The default tolerance
// takes up float rounding of sines and cosines, which leaves tiny values where an exact quarter
// turn would have 0.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what, float eps = 1e-4f) {
    EXPECT_TRUE(Vector3::ApproxEqual(a, b, eps))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}

TEST(MathTest, AxesAndRotationDirectionsAreLeftHanded) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right(), "yaw 90");
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down(), "pitch 90");
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up(), "roll 90");
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right(),
               "angle-axis agrees");
}

TEST(MathTest, EulerAnglesApplyZThenXThenY) {
    // Rz(90) turns up to left, Rx(0) keeps it, Ry(90) turns left to forward.
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::up(), Vector3::forward(), "Z first, Y last");
    // A quaternion product applies its rightmost factor first, so the roll about forward acts
    // first, then pitch, then yaw. Euler takes the same angles in x, y, z order, hence 30, 20, 40
    // there.
    Quaternion composed = Quaternion::AngleAxis(20, Vector3::up()) *
                          Quaternion::AngleAxis(30, Vector3::right()) *
                          Quaternion::AngleAxis(40, Vector3::forward());
    EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Euler(30, 20, 40), composed));
}

TEST(MathTest, EulerRoundTripsReadBackInZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{30, 45, 60}, {30, 45, 60}},
        {{10, 200, 350}, {10, 200, 350}}, {{-30, -45, -60}, {330, 315, 300}},
        {{0, 720 + 15, 0}, {0, 15, 0}},   {{45, 0, 0}, {45, 0, 0}},
        {{300, 10, 20}, {300, 10, 20}},   {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
    };
    for (const Case& c : cases) {
        Vector3 back = Quaternion::Euler(c.in).eulerAngles();
        ExpectNear(back, c.out, "round trip", 2e-3f);
        // The tolerance of 2e-3 would accept 360 where 359.9999 is expected, so the half-open
        // range needs a check of its own.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Past ±90 of pitch the same rotation reads back with other angles; it stays the rotation.
    for (Vector3 in : {Vector3{90, 30, 0}, Vector3{-90, 10, 20}, Vector3{120, 30, 40}}) {
        // Rotations are compared here, not angles: pitch 120, yaw 30, roll 40 is the same turn as
        // 60, 210, 220. At a pitch of ±90 yaw and roll share one axis, so many angle pairs fit.
        Quaternion q = Quaternion::Euler(in);
        EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Euler(q.eulerAngles()), q))
            << in.x << "," << in.y << "," << in.z;
    }
}

TEST(MathTest, LookRotationSlerpAndInverse) {
    ExpectNear(Quaternion::LookRotation(Vector3::right()) * Vector3::forward(), Vector3::right(),
               "look right");
    ExpectNear(Quaternion::LookRotation({0, 0, -1}) * Vector3::up(), Vector3::up(), "keeps up");
    // A zero vector has no direction to look in; the result must be the identity and not the NaN
    // that dividing by its length would give.
    EXPECT_TRUE(
        Quaternion::ApproxEqual(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 350, 0);
    // 10 and 350 degrees lie 20 apart through 0, so halfway is 0; interpolating the long way round
    // would give 180.
    EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).eulerAngles().y, 0.0f, 1e-3f) << "the shortest way";
    EXPECT_TRUE(Quaternion::ApproxEqual(a * Quaternion::Inverse(a), Quaternion::identity()));
    EXPECT_NEAR(Quaternion::Angle(a, b), 20.0f, 1e-3f);
}

TEST(MathTest, MatricesAreColumnMajorWithColumnVectors) {
    Matrix4x4 t = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), Vector3::one());
    // Column-major storage puts an element at column * 4 + row, so the translation in column 3
    // starts at 3 * 4 + 0 = 12.
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f) << "(row, column)";
    EXPECT_TRUE(Vector4::ApproxEqual(t.GetColumn(3), {1, 2, 3, 1}));

    Matrix4x4 trs = Matrix4x4::TRS({1, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // (0, 0, 1) scales to (0, 0, 2), yaw 90 turns it to (2, 0, 0), and the translation makes it
    // (3, 0, 0). Another order would give another point.
    ExpectNear(trs.MultiplyPoint({0, 0, 1}), {3, 0, 0}, "scale, then rotate, then translate");
    ExpectNear(trs.MultiplyVector({0, 0, 1}), {2, 0, 0}, "directions ignore translation");
    Matrix4x4 roundTrip = trs * trs.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(roundTrip(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
}

TEST(MathTest, ProjectionsMapNearToMinusOneAndFarToPlusOneLookingDownMinusZ) {
    for (Matrix4x4 p : {Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
                        Matrix4x4::Ortho(-5, 5, -5, 5, 0.3f, 1000)}) {
        // For the perspective matrix these depths come out only after the divide by w, so
        // MultiplyPoint has to make it; for the orthographic one w stays 1.
        EXPECT_NEAR(p.MultiplyPoint({0, 0, -0.3f}).z, -1.0f, 1e-4f);
        EXPECT_NEAR(p.MultiplyPoint({0, 0, -1000}).z, 1.0f, 1e-4f);
    }
    // World to camera flips z, so a point in front of the camera has negative view z.
    Matrix4x4 view =
        Matrix4x4::WorldToCameraFlip() *
        Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), Vector3::one()).inverse();
    // The camera sits unrotated at the origin, so its inverse is the identity and the sign comes
    // from the flip alone.
    EXPECT_LT(view.MultiplyPoint({0, 0, 5}).z, 0.0f);
}

}  // namespace
