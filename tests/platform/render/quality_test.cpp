/*
 * Checks the table of quality levels, its reduced form for software rendering, the clamping of bad
 * level numbers and the effect of a level on live particles. The first three tests need just a log
 * and the settings object. The last one runs a headless world, where two emitters draw on one
 * particle budget held by the render service.
 */
#include <gtest/gtest.h>

#include "render/particle_system.h"
#include "render_fixture.h"

namespace pavouk::testing {
namespace {

TEST(Quality, SixNamedLevelsEachPayingForMore) {
    Log log;
    QualitySettings q(log, 0);
    EXPECT_EQ(q.names(),
              (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
    // Comparing neighbours proves the order of the whole table. The particle budget must grow at
    // each step, while resolution scale and shadows may stay equal.
    for (int i = 1; i < q.levelCount(); ++i) {
        const QualityLevel &a = q.level(i - 1), &b = q.level(i);
        EXPECT_GE(b.resolutionScale, a.resolutionScale) << "level " << i;
        EXPECT_GT(b.particleBudget, a.particleBudget) << "level " << i;
        EXPECT_GE(static_cast<int>(b.shadows), static_cast<int>(a.shadows)) << "level " << i;
    }
    EXPECT_EQ(q.level(0).shadows, ShadowQuality::Off);
    EXPECT_EQ(q.level(5).shadows, ShadowQuality::Map);
}

TEST(Quality, SoftwareRasteriserDrawsFewerPixelsButKeepsTheLevelsOrder) {
    Log log;
    QualitySettings q(log, 0);
    for (int i = 0; i < q.levelCount(); ++i) {
        SCOPED_TRACE(q.level(i).name);
        const QualityLevel& level = q.level(i);
        const QualityLevel soft = forSoftwareRasteriser(level);
        EXPECT_LT(soft.resolutionScale, level.resolutionScale);
        EXPECT_GE(soft.resolutionScale, 0.25f) << "the backend's smallest scale";
        EXPECT_EQ(soft.msaaSamples, 0);
        EXPECT_LE(soft.shadowMapSize, level.shadowMapSize);
        EXPECT_EQ(soft.shadows, level.shadows) << "the same kind of shadows";
        EXPECT_EQ(soft.particleBudget, level.particleBudget);
        // Level 0 has no lower neighbour. For the others, the reduction must not turn the order of
        // scales around.
        if (i > 0) {
            EXPECT_GE(soft.resolutionScale, forSoftwareRasteriser(q.level(i - 1)).resolutionScale);
        }
    }
}

TEST(Quality, OutOfRangeLevelsAreClampedWithAWarning) {
    Log log;
    LogCapture capture(log);
    QualitySettings q(log);
    struct Case {
        int asked, got;
    };
    for (const Case c : {Case{2, 2}, Case{9, 5}, Case{-1, 0}, Case{5, 5}, Case{0, 0}}) {
        // Drops the warnings of earlier cases, so the count below belongs to this request: asking
        // for 9 gives level 5 and one warning, asking for 2 gives none.
        capture.clear();
        q.setQualityLevel(c.asked);
        EXPECT_EQ(q.qualityLevel(), c.got) << "asked " << c.asked;
        EXPECT_EQ(capture.count(LogLevel::Warning,
                                "RENDER: quality level " + std::to_string(c.asked) + " does not exist"),
                  c.asked == c.got ? 0u : 1u);
    }
}

TEST(Quality, ALowerBudgetCutsLiveParticlesAtOnce) {
    RenderWorld r;
    r.camera({0, 0, -5});
    r.render->quality().setQualityLevel(5);
    auto& a = r.world.createObject("Dust").addComponent<ParticleSystem>();
    auto& b = r.world.createObject("Smoke").addComponent<ParticleSystem>();
    // The long lifetime and high cap per emitter keep both from limiting the count, which leaves
    // the shared budget to do so.
    for (ParticleSystem* s : {&a, &b}) {
        s->emissionRate = 3000;
        s->lifetime = 10;
        s->maxParticles = 5000;
    }
    r.step(30);  // half a second: 1500 each would be wanted, 4000 fit together
    EXPECT_EQ(a.particleCount() + b.particleCount(), 3000u);
    EXPECT_EQ(r.render->liveParticles(), 3000);

    r.render->quality().setQualityLevel(0);
    r.step();
    EXPECT_LE(a.particleCount() + b.particleCount(), 150u);
    EXPECT_EQ(static_cast<int>(a.particleCount() + b.particleCount()), r.render->liveParticles());
    EXPECT_EQ(r.render->stats().particles, r.render->liveParticles()) << "all in view";

    // No step follows, so the live count has to be right as soon as the calls return.
    a.clear();
    b.setEnabled(false);
    EXPECT_EQ(r.render->liveParticles(), 0) << "cleared and disabled emitters give their share back";
}

}  // namespace
}  // namespace pavouk::testing
