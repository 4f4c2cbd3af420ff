// Sampling of curves and wrapping of clip time.
#include <gtest/gtest.h>

#include <algorithm>

#include "anim/clip.h"
#include "anim/clip_events.h"

namespace pavouk::testing {
namespace {

// Checks how curves are sampled, how running time folds onto a clip and which events a step
// passes, against values worked out by hand or by a second calculation. Curves are built straight
// from parallel arrays of key times and key values, so no file is read. Rotations are mostly
// compared by the absolute value of their dot product, because a quaternion and its negation are
// the same rotation and a sampler may return either. The event test flattens its result into one
// string, so names, times and order are compared together.
void expectQuatNear(const Quat& a, const Quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << "rotations differ";
}

TEST(ClipCurve, LinearHitsKeysAndInterpolatesBetween) {
    // The keys are unevenly spaced so that the fraction within a segment matters: t = 2 lies (2 -
    // 1) / (3 - 1) = 0.5 into the second segment, which gives y = 2. Times before the first key or
    // after the last take that key's value.
    Vec3Curve c{{0, 1, 3}, {Vec3(0), Vec3(2, 0, 0), Vec3(2, 4, 0)}, Interpolation::Linear};
    const struct {
        float t;
        Vec3 expected;
    } cases[] = {{-1, Vec3(0)},      {0, Vec3(0)},       {0.5f, Vec3(1, 0, 0)}, {1, Vec3(2, 0, 0)},
                 {2, Vec3(2, 2, 0)}, {3, Vec3(2, 4, 0)}, {9, Vec3(2, 4, 0)}};
    for (const auto& k : cases) EXPECT_EQ(c.sample(k.t), k.expected) << "t = " << k.t;
}

TEST(ClipCurve, StepHoldsEachKeyUntilTheNext) {
    Vec3Curve c{{0, 1}, {Vec3(0), Vec3(5)}, Interpolation::Step};
    EXPECT_EQ(c.sample(0.99f), Vec3(0));
    // A step key takes over exactly at its own time, not just after it.
    EXPECT_EQ(c.sample(1), Vec3(5));
}

TEST(ClipCurve, EulerKeysTurnTheWholeWayQuaternionKeysTheShortWay) {
    RotationCurve euler;
    euler.times = {0, 1};
    euler.euler = {Vec3(0), Vec3(0, 360, 0)};
    // Halfway between 0 and 360 degrees of yaw is 180, not the identity a quaternion blend would give.
    expectQuatNear(euler.sample(0.5f), eulerToQuat({0, 180, 0}));
    // A quarter of 360 degrees is 90, which also shows the turn's direction; the halfway sample
    // alone would look the same either way round.
    expectQuatNear(euler.sample(0.25f), eulerToQuat({0, 90, 0}));

    RotationCurve quats;
    quats.times = {0, 1};
    // A yaw of 270 is the same rotation as -90, so the short way from identity passes -45 at the
    // middle.
    quats.quats = {identityRotation(), eulerToQuat({0, 270, 0})};
    expectQuatNear(quats.sample(0.5f), eulerToQuat({0, -45, 0}));
    expectQuatNear(quats.sample(1), eulerToQuat({0, 270, 0}));
}

TEST(ClipCurve, PreparedEulerKeysSampleAsTheirAnglesInterpolated) {
    // Prepared keys take another road to the same rotation: each sample is compared with the
    // angles interpolated one by one and turned into a rotation, the curve's definition.
    const struct {
        const char* what;
        std::vector<Vec3> keys;
        Interpolation interpolation;
    } cases[] = {
        {"one angle", {Vec3(0), Vec3(20, 0, 0), Vec3(0)}, Interpolation::Linear},
        {"one angle of three at a time",
         {Vec3(10, 20, 30), Vec3(10, 65, 30), Vec3(-15, 65, 30)},
         Interpolation::Linear},
        {"two angles at once (a leg's swing)",
         {Vec3(0, -18, 0), Vec3(-9.57f, -13.5f, 0), Vec3(-25, 0, 3)},
         Interpolation::Linear},
        {"all three, negative",
         {Vec3(-30, 170, -5), Vec3(40, -170, 12), Vec3(-89, 10, 300)},
         Interpolation::Linear},
        {"a whole turn between two keys",
         {Vec3(0), Vec3(0, 360, 0), Vec3(0, 360, -720)},
         Interpolation::Linear},
        {"two equal keys", {Vec3(5, 6, 7), Vec3(5, 6, 7), Vec3(5, 6, 8)}, Interpolation::Linear},
        {"held keys", {Vec3(10, 20, 30), Vec3(-40, 50, 0), Vec3(0)}, Interpolation::Step},
    };
    for (const auto& c : cases) {
        RotationCurve curve;
        curve.times = {0, 0.4f, 1};
        curve.euler = c.keys;
        curve.interpolation = c.interpolation;
        // Only the copy is prepared. The plain curve stays as the source of key times for the
        // expected value.
        RotationCurve prepared = curve;
        prepared.prepare();
        // The sweep starts before the first key and runs past the last, so both held ends are
        // sampled too.
        for (float t = -0.1f; t <= 1.1f; t += 0.0125f) {
            Quat expected = eulerToQuat(c.keys.back());
            if (t < 1) {
                // Picks the segment by its start key. At t = 0.7 in a linear curve, i is 1 and f
                // is (0.7 - 0.4) / 0.6 = 0.5; for negative t the clamp makes f zero, which leaves
                // the first key.
                const std::size_t i = t < 0.4f ? 0 : 1;
                const float f = c.interpolation == Interpolation::Step
                                    ? 0
                                    : std::clamp((t - curve.times[i]) / (curve.times[i + 1] - curve.times[i]),
                                                 0.0f, 1.0f);
                expected = eulerToQuat(c.keys[i] + (c.keys[i + 1] - c.keys[i]) * f);
            }
            const Quat got = prepared.sample(t);
            // Components are compared one by one, so here the sign of the quaternion has to agree
            // as well.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[k], expected[k], 2e-6f) << c.what << ", t = " << t << ", component " << k;
        }
        // The accumulated float steps above need not land on 0.4 exactly, so the middle key is
        // sampled by itself and must match without tolerance.
        EXPECT_EQ(prepared.sample(0.4f), eulerToQuat(c.keys[1])) << c.what << ": a key is its own rotation";
    }
}

TEST(WrapMode, MapsRunningTimeOntoTheClip) {
    // The clip is 1 long. Loop takes 3 to 0 rather than to the end, and -0.25 to 0.75. PingPong
    // has a period of 2: 1.25 is on the way back at 2 - 1.25 = 0.75, and 2.25 is forward again at
    // 0.25.
    const struct {
        WrapMode mode;
        float time, expected;
    } cases[] = {
        {WrapMode::Once, 1.5f, 1},
        {WrapMode::ClampForever, 7, 1},
        {WrapMode::Default, -1, 0},
        {WrapMode::Loop, 1.25f, 0.25f},
        {WrapMode::Loop, 3, 0},
        {WrapMode::Loop, -0.25f, 0.75f},
        {WrapMode::PingPong, 0.25f, 0.25f},
        {WrapMode::PingPong, 1.25f, 0.75f},
        {WrapMode::PingPong, 2.25f, 0.25f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(wrapClipTime(c.mode, c.time, 1), c.expected)
            << wrapModeName(c.mode) << " at " << c.time;
    // The first mode that is not Default wins, in argument order; when all are Default the result
    // is Once.
    EXPECT_EQ(resolveWrapMode(WrapMode::Default, WrapMode::Loop), WrapMode::Loop);
    EXPECT_EQ(resolveWrapMode(WrapMode::PingPong, WrapMode::Loop), WrapMode::PingPong);
    EXPECT_EQ(resolveWrapMode(WrapMode::Default, WrapMode::Default, WrapMode::Default), WrapMode::Once);
}

TEST(ClipEvents, PassedOncePerRoundInOrder) {
    AnimationClip clip;
    clip.length = 1;
    clip.events = {{0, "start", {}, {}}, {0.5f, "mid", {}, {}}};
    auto names = [&](WrapMode mode, float from, float to, bool start) {
        std::vector<PassedEvent> out;
        collectPassedEvents(clip, mode, from, to, start, out);
        std::string s;
        // The time shown is running time, not clip time, so the second round's start reads 2.00.
        // Cutting to four characters keeps two decimals for times below 10.
        for (const auto& p : out) s += p.event->function + "@" + std::to_string(p.at).substr(0, 4) + " ";
        return s;
    };
    // The step's end is included, but its beginning counts only when the start flag is set.
    // Otherwise an event on the border of two steps would be passed twice.
    EXPECT_EQ(names(WrapMode::Once, 0, 0.5f, true), "start@0.00 mid@0.50 ");
    EXPECT_EQ(names(WrapMode::Once, 0, 0.5f, false), "mid@0.50 ");
    EXPECT_EQ(names(WrapMode::Once, 0.5f, 0.75f, false), "") << "the start of a step is not passed again";
    EXPECT_EQ(names(WrapMode::Loop, 0.75f, 2.5f, false), "start@1.00 mid@1.50 start@2.00 mid@2.50 ");
    EXPECT_EQ(names(WrapMode::PingPong, 0.75f, 1.75f, false), "mid@1.50 ")
        << "the way back passes 0.5 at 1.5";
    // With the end before the beginning, events come out in falling order of time.
    EXPECT_EQ(names(WrapMode::Loop, 1.75f, 0.75f, false), "mid@1.50 start@1.00 ") << "playing backwards";
    EXPECT_EQ(names(WrapMode::ClampForever, 1, 5, false), "") << "held at the end";
}

}  // namespace
}  // namespace pavouk::testing
