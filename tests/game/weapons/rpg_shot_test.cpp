// The rocket launcher's shot in its order: the kick, the flash and the recoil come first, then the
// rocket leaves from where the kicked launcher points it.

#include <gtest/gtest.h>

#include "firearm_rig.h"
#include "weapons/rpg.h"

namespace pavouk::weapons_test {
namespace {

/// Takes "dorecoil" on the camera and notes what the shot had done by then.
class KickWitness : public Component {
public:
    static constexpr std::string_view kTypeName = "KickWitness";
    static void describe(TypeBuilder<KickWitness>& t) { t.operation(msg::dorecoil, &KickWitness::dorecoil); }
    SceneObject* muzzle = nullptr;
    std::size_t rocketsAtKick = 99;
    bool flashAtKick = false;
    void dorecoil(float) {
        std::size_t n = 0;
        world().forEachObject([&](SceneObject& o) { n += o.name() == "FlyingRocket"; });
        rocketsAtKick = n;
        flashAtKick = muzzle && muzzle->activeSelf();
    }
};

struct RpgShot : FirearmRig<RPG> {
    SceneObject* launch = nullptr;
    SceneObject* tube = nullptr;
    KickWitness* witness = nullptr;
    RpgShot() {
        writeTemplate("templates/flying_rocket.json", "FlyingRocket");
        gun->projectile = {"templates/flying_rocket.json"};
        launch = &world.createObject("Launch", weapon);
        launch->transform().setLocalPosition(Vec3(0, 0.1f, 1.2f));
        gun->projectilePos = launch;
        tube = &world.createObject("Rocket", weapon);
        gun->rocket = tube;
        gun->rayfirer = nullptr;
        gun->currentammo = 1;
        gun->ammo = 4;
        witness = &camera->addComponent<KickWitness>();
        witness->muzzle = muzzle;
    }
};

TEST_F(RpgShot, KickFlashAndRecoilComeBeforeTheRocketLeaves) {
    ready();
    const Vec3 unkicked = launch->transform().position();
    gun->fire();
    EXPECT_EQ(witness->rocketsAtKick, 0u) << "the recoil came before the rocket";
    EXPECT_TRUE(witness->flashAtKick) << "and after the flash";
    const auto rockets = named("FlyingRocket");
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_FALSE(tube->activeSelf());
    const Vec3 kicked = launch->transform().position();
    EXPECT_GT(glm::length(kicked - unkicked), 0.009f) << "the kick pulled the launcher back";
    EXPECT_LT(glm::length(rockets[0]->transform().position() - kicked), 1e-4f)
        << "the rocket leaves from the kicked launcher";
}

}  // namespace
}  // namespace pavouk::weapons_test
