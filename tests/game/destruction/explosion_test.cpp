/*
 * Checks how two kinds of blast hurt, push, sound and clean up after themselves, and how two
 * short-lived components remove their objects. A test typically places targets with damage
 * recorders, sets off a blast, advances the world and reads what arrived. explosionForce delivers
 * a flat amount through Damage, while ExplosionDamage delivers a distance-scaled amount through
 * ApplyDamage, so a recorder's two lists tell them apart. Time is counted in frames of 1/60 s.
 */
#include "destruction/explosion_damage.h"
#include "destruction/explosion_force.h"
#include "destruction/timed_destroy.h"
#include "destruction_fixture.h"
#include "render/particle_system.h"

namespace pavouk::destruction_test {
namespace {

struct ExplosionTest : DestructionWorld {
    /// An explosionForce at `at`, set up by `prepare` before its start.
    explosionForce& blast(const Vec3& at, const std::function<void(explosionForce&)>& prepare = {}) {
        SceneObject& o = object("Blast", at);
        // The object stays inactive while its components are added, so that values set by prepare,
        // such as waitTime or the sounds, are in place before setActive(true) lets the blast
        // start.
        o.setActive(false);
        auto& source = o.addComponent<AudioSource>();
        source.playOnAwake = false;
        auto& e = o.addComponent<explosionForce>();
        if (prepare) prepare(e);
        o.setActive(true);
        return e;
    }
    // Unlike blast(), this builds the object active, so a caller that changes fields through the
    // returned reference must do it before the next step.
    ExplosionDamage& softBlast(const Vec3& at, bool remote = false) {
        SceneObject& o = object("SoftBlast", at);
        auto& e = o.addComponent<ExplosionDamage>();
        e.isRemote = remote;
        return e;
    }
};

// A box 1 wide whose near face lies `gap` beyond the blast radius (negative: inside the reach).
struct ReachCase {
    const char* what;
    float gap;
    std::size_t hits;
};

TEST_F(ExplosionTest, FullDamageToEverythingInReachWhateverTheDistance) {
    const ReachCase cases[] = {
        {"at the centre", -5.5f, 1},
        {"half way", -2.5f, 1},
        {"just inside the rim", -0.01f, 1},
        {"beyond the rim", 0.2f, 0},
    };
    std::vector<DamageRecorder*> recorders;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each target on its own ray from the centre, so none shields another.
        const Vec3 dir = glm::normalize(Vec3(std::cos(1.3f * i), 0, std::sin(1.3f * i)));
        // Adds the radius of 5, the gap and the box's half width: a gap of -2.5 puts the centre at
        // 3 and the near face at 2.5, and -5.5 puts the box right on the blast.
        const float centreDistance = std::max(0.0f, 5 + cases[i].gap + 0.5f);
        BoxCollider& b = box(cases[i].what, dir * centreDistance, Vec3(1));
        // Turns the near face square to the ray, which makes gap the true distance to the rim.
        // Left unturned, the last box, centred 5.7 away on a diagonal, would have a corner about
        // 4.99 from the centre and be within reach.
        b.object().transform().setRotation(lookRotation(dir));
        recorders.push_back(&recorder(b.object()));
    }
    steps(1);
    blast(Vec3(0));
    steps(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_EQ(recorders[i]->damage.size(), cases[i].hits);
        for (float d : recorders[i]->damage) EXPECT_EQ(d, 150.0f);
        EXPECT_TRUE(recorders[i]->applied.empty());
    }
}

TEST_F(ExplosionTest, OneDamagePerColliderSentUpwards) {
    SceneObject& spider = object("Spider", {2, 0, 0});
    DamageRecorder& whole = recorder(spider);
    box("Leg", {2, 0, 0.5f}, Vec3(0.3f), &spider);
    box("Body", {2, 0, -0.5f}, Vec3(0.3f), &spider);
    // The leg has its own recorder below the spider's: its message is counted in both lists, while
    // the body's message reaches the spider alone. That gives two entries of 40 above and one
    // below.
    DamageRecorder& leg = recorder(*spider.find("Leg"));
    steps(1);
    blast(Vec3(0), [](explosionForce& e) { e.damage = 40; });
    steps(1);
    EXPECT_EQ(whole.damage, (std::vector<float>{40, 40})) << "each collider sends its own message upwards";
    EXPECT_EQ(leg.damage, (std::vector<float>{40}));
}

TEST_F(ExplosionTest, PushesLooseBodiesAwayAndUpButNotFrozenOnes) {
    RigidBody& loose = body(box("Crate", {3, 0, 0}, Vec3(1)));
    RigidBody& parked = body(box("Parked", {-3, 0, 0}, Vec3(1)));
    parked.isKinematic = true;
    steps(1);
    blast(Vec3(0));
    steps(2);
    EXPECT_GT(loose.velocity().x, 0.5f) << "away from the centre";
    EXPECT_GT(loose.velocity().y, 0.1f) << "lifted by the upward modifier";
    EXPECT_NEAR(parked.object().transform().position().x, -3, 1e-4f);
}

TEST_F(ExplosionTest, RemovesItselfAfterWaitTimeUnlessTimeoff) {
    DamageRecorder& target = recorder(box("Target", {1, 0, 0}, Vec3(1)).object());
    steps(1);
    explosionForce& timed = blast(Vec3(0), [](explosionForce& e) { e.waitTime = 1; });
    const ObjectRef timedObject = &timed.object();
    explosionForce& kept = blast(Vec3(0), [](explosionForce& e) {
        e.waitTime = 1;
        e.Timeoff = true;
    });
    const ObjectRef keptObject = &kept.object();
    // Half a second, short of the waitTime of 1; the 40 further frames bring it to 1.17 s.
    steps(30);
    EXPECT_TRUE(timedObject);
    steps(40);
    EXPECT_FALSE(timedObject) << "gone after its waitTime";
    steps(300);
    ASSERT_TRUE(keptObject) << "Timeoff keeps the object";
    EXPECT_EQ(target.damage.size(), 2u) << "each blast acted once, the kept one never again";
}

TEST_F(ExplosionTest, NeverPicksTheFirstSound) {
    explosionForce& e = blast(Vec3(0), [](explosionForce& x) { x.Timeoff = true; });
    e.explodeSounds = {{"sounds/explosion_1.json"}, {"sounds/explosion_2.json"}, {"sounds/explosion_3.json"}};
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 600; ++i) {
        const int pick = e.chooseSound();
        ASSERT_GE(pick, 1);
        ASSERT_LE(pick, 2);
        ++seen[static_cast<std::size_t>(pick)];
    }
    // An even choice between indices 1 and 2 gives about 300 of the 600 picks; 200 leaves wide
    // room for chance.
    EXPECT_GT(seen[1], 200);
    EXPECT_GT(seen[2], 200);
}

TEST_F(ExplosionTest, PlaysTheChosenSoundAtAPitchNearOne) {
    explosionForce& e = blast(Vec3(0), [](explosionForce& x) {
        x.explodeSounds = {{"sounds/explosion_1.json"}, {"sounds/explosion_2.json"}};
    });
    steps(1);
    ASSERT_TRUE(e.myaudio);
    // With two sounds and the first left out of the choice, index 1 is the sole candidate, so the
    // clip can be named in advance.
    EXPECT_EQ(e.myaudio->clip.path, "sounds/explosion_2.json");
    EXPECT_GE(e.myaudio->pitch, 0.9f);
    EXPECT_LE(e.myaudio->pitch, 1.0f);
    EXPECT_TRUE(e.myaudio->isPlaying());
}

TEST_F(ExplosionTest, FewerThanTwoSoundsStillExplode) {
    DamageRecorder& target = recorder(box("Target", {1, 0, 0}, Vec3(1)).object());
    steps(1);
    explosionForce& one =
        blast(Vec3(0), [](explosionForce& x) { x.explodeSounds = {{"sounds/explosion_3.json"}}; });
    explosionForce& none = blast(Vec3(0));
    steps(1);
    EXPECT_EQ(one.myaudio->clip.path, "sounds/explosion_3.json") << "a single sound is played as it is";
    EXPECT_FALSE(none.myaudio->isPlaying());
    // Both blasts reach the target, so a short or empty sound list neither stops the damage nor
    // logs an error.
    EXPECT_EQ(target.damage.size(), 2u);
    EXPECT_EQ(errors(), 0u);
}

// ---- ExplosionDamage ----

TEST_F(ExplosionTest, SoftBlastFallsOffWithTheNearestPointOfEachBox) {
    struct Case {
        const char* what;
        Vec3 position;
        // Follows 100 * (1 - d / 5), with d the distance to the box's nearest point: 2.5 gives 50
        // and 4 gives 20. The last box is nearest at its corner (-1, 0, 1), so d is 1.41 and the
        // result about 71.7.
        float expected;
    };
    // Unit boxes on separate rays; their near face is 0.5 closer than their centre.
    const Case cases[] = {
        {"box around the centre", {0, 0, 0}, 100},
        {"near face 2.5 away", {3, 0, 0}, 50},
        {"near face 4 away", {0, 0, -4.5f}, 20},
        {"near face 1 away, off-axis corner", {-1.5f, 0, 1.5f}, 100 * (1 - std::sqrt(2.0f) / 5)},
    };
    std::vector<DamageRecorder*> recorders;
    for (const Case& c : cases) recorders.push_back(&recorder(box(c.what, c.position, Vec3(1)).object()));
    steps(1);
    softBlast(Vec3(0));
    steps(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_EQ(recorders[i]->applied.size(), 1u);
        EXPECT_NEAR(recorders[i]->applied[0], cases[i].expected, 1e-3f);
        EXPECT_TRUE(recorders[i]->damage.empty()) << "the soft blast sends ApplyDamage, not Damage";
    }
}

TEST_F(ExplosionTest, RemoteSoftBlastOnlyPushes) {
    BoxCollider& crate = box("Crate", {2, 0, 0}, Vec3(1));
    RigidBody& rb = body(crate);
    DamageRecorder& r = recorder(crate.object());
    steps(1);
    softBlast(Vec3(0), true).explosionPower = 50;
    steps(2);
    EXPECT_TRUE(r.applied.empty());
    EXPECT_GT(rb.velocity().x, 0.1f);
}

TEST_F(ExplosionTest, SoftBlastEmitsHalfASecondThenRemovesItselfAfterItsTimeout) {
    ExplosionDamage& e = softBlast(Vec3(0));
    e.explosionTimeout = 1;
    auto& particles = e.object().addComponent<ParticleSystem>();
    // Starts switched off, so the emission seen two frames later must have been started by the
    // blast.
    particles.emitting = false;
    const ObjectRef blastObject = &e.object();
    steps(2);
    EXPECT_TRUE(particles.isEmitting());
    steps(30);  // 0.53 s
    EXPECT_FALSE(particles.isEmitting());
    steps(55);  // 1.45 s: the timeout counts from the end of the emission
    EXPECT_TRUE(blastObject);
    steps(10);
    EXPECT_FALSE(blastObject);
}

TEST_F(ExplosionTest, ShortLivedObjectsRemoveThemselves) {
    SceneObject& c = object("Case");
    c.addComponent<shell>().waitTime = 0.5f;
    SceneObject& dust = object("Dust");
    dust.addComponent<Time_destroy>().cas = 1;
    const ObjectRef caseRef = &c, dustRef = &dust;
    // The checks after 25, 35 and 65 frames fall at 0.42, 0.58 and 1.08 s, on either side of the
    // case's 0.5 and just past the dust's 1.
    steps(25);
    EXPECT_TRUE(caseRef);
    steps(10);
    EXPECT_FALSE(caseRef);
    EXPECT_TRUE(dustRef);
    steps(30);
    EXPECT_FALSE(dustRef);
}

}  // namespace
}  // namespace pavouk::destruction_test
