/*
 * Pins down the numeric conventions of the rotation, stepping, random and number-text helpers with
 * small inputs whose answers can be worked out by hand. Angles are in degrees, and float results
 * are compared with a tolerance unless the exact value is part of the rule.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/math.h"
#include "core/random.h"
#include "core/text.h"

namespace pavouk {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAnglesRoundTripAndAxes) {
    // Angles come back in the 0 to 360 range, so 350 must not return as -10. A rotation can be
    // written as more than one triple; the pitches (x) here stay within 90 degrees of level, which
    // leaves one answer to expect.
    for (const Vec3 e : {Vec3(10, 20, 30), Vec3(350, 90.5f, 0), Vec3(45, 180, 270), Vec3(0, 0, 0)})
        expectNear(quatToEuler(eulerToQuat(e)), e, 2e-3f);
    expectNear(eulerToQuat({0, 90, 0}) * kForward, kRight);  // yaw right
    expectNear(eulerToQuat({90, 0, 0}) * kForward, -kUp);    // pitch down
    expectNear(lookRotation({0, 0, -1}) * kForward, {0, 0, -1});
    // The direction passed in isn't of unit length. The resulting up axis is perpendicular to it
    // and leans towards world up.
    expectNear(lookRotation({1, 1, 0}) * kUp, glm::normalize(Vec3(-1, 1, 0)));
}

TEST(MathTest, StepHelpersNeverOvershoot) {
    EXPECT_EQ(moveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    // 0.9 + 0.3 would pass the target, so the result is the target itself.
    EXPECT_EQ(moveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    expectNear(moveTowards(Vec3(0), Vec3(0, 0, 10), 2), {0, 0, 2});
    const Quat a = identityRotation(), b = eulerToQuat({0, 90, 0});
    EXPECT_NEAR(angleBetween(rotateTowards(a, b, 30), a), 30, 1e-3);
    EXPECT_NEAR(angleBetween(rotateTowards(a, b, 120), b), 0, 1e-3);
    // The fraction is clamped to 1, otherwise this would give 20.
    EXPECT_EQ(lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(normalizeOrZero(Vec3(0)), Vec3(0));
    // The short way round: +20 rather than -340.
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
}

TEST(MathTest, RandomRangesFollowTheConventions) {
    Random r(42);
    std::map<int, int> seen;
    for (int i = 0; i < 200000; ++i) {
        ++seen[r.range(300, 303)];
        const float f = r.value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    // So many draws from three values make it practically impossible to miss one.
    EXPECT_EQ(seen.size(), 3u) << "the upper end is never drawn";
    EXPECT_EQ(seen.begin()->first, 300);
    EXPECT_EQ(Random::unitFromBits(0), 0.0f) << "decimal draws reach both ends";
    // 24 set bits must map to exactly 1, so the divisor is 2^24 - 1, not 2^24.
    EXPECT_EQ(Random::unitFromBits(0xFFFFFF), 1.0f);
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next());
    // An empty range returns its lower end.
    EXPECT_EQ(r.range(5, 5), 5);
}

TEST(TextTest, NumbersInShortestForm) {
    EXPECT_EQ(cat("Kill: ", 3, "x"), "Kill: 3x");
    EXPECT_EQ(toText(60.0f), "60");
    EXPECT_EQ(toText(0.1f), "0.1");
    EXPECT_EQ(toText(2500.5f), "2500.5");
    // Left unset on purpose: && reads them only after a successful parse.
    long long i;
    double d;
    EXPECT_TRUE(parseInt("42", i) && i == 42);
    EXPECT_FALSE(parseInt("4x", i));
    EXPECT_FALSE(parseInt("", i));
    EXPECT_TRUE(parseFloat("2500.5", d) && d == 2500.5);
    EXPECT_FALSE(parseFloat("nan", d));
}

}  // namespace
}  // namespace pavouk
