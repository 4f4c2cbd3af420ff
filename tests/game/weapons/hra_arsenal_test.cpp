// Every weapon of the catalogue, carried into the real "Hra" through the stored slots and used at the
// range as a player would: stand in front of the concrete target, aim, hold the trigger until the
// magazine (or tank, or cell) is empty, and watch the reserve go into the next one; then walk into an
// ammunition box. The level's spiders are taken out so that nothing but the player acts.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/core/ai_behaviors.h"
#include "anim/animation.h"
#include "level_run.h"
#include "player/camerarotate.h"
#include "scene/templates.h"
#include "weapon_world.h"
#include "weapons/firearm.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_selector.h"

namespace pavouk::weapons_test {
namespace {

struct ArsenalCase {
    int index;
    const char* name;
    float distance;  // from the target's face: close for the melee weapons and the flame
    bool reloads;    // the magazine is refilled from the reserve (a pulser's cell charges from it)
    float refill;    // what an ammunition box adds to the reserve; < 0: the box is not for it
};

// The refills are those of the ammunition boxes' table: by kind, and for the generic firearm by the
// weapon's object name.
const ArsenalCase kArsenal[] = {
    {0, "Pistol", 12, true, 25},
    {1, "HeavyPistol", 12, true, 25},
    {2, "AssaultRifle", 12, true, 100},
    {3, "Rpg", 14, true, 10},
    {4, "Smg", 12, true, 50},
    {5, "Shotgun", 6, true, 10},
    {6, "CompactSmg", 12, true, 50},
    {7, "Revolver", 12, true, 25},
    {8, "Pdr", 12, true, 35},
    {9, "Carbine", 12, true, 35},
    {10, "Knife", 1.5f, false, -1},
    {11, "Sniper", 12, true, 25},
    {12, "AntiMateriel", 12, true, 35},
    {13, "BattleRifle", 12, true, 80},
    {14, "BaseballBat", 1.5f, false, -1},
    {15, "PumpShotgun", 6, true, 25},
    {16, "Crossbow", 10, true, 25},
    {17, "Minigun", 12, true, 100},
    {18, "Flamethrower", 3.5f, true, 50},
    {19, "Slugger", 12, true, 50},
    {20, "Thumper", 12, true, 25},
    {21, "Pulser", 12, true, 50},
    {22, "Chainsaw", 1.5f, false, -1},
};

/// The weapon's reserve, read through its "ammo" field (a whole number, or the flamethrower's fuel).
double reserveOf(Component& weapon) {
    const FieldInfo* f = weapon.type().findField("ammo");
    if (!f) return -1;
    if (f->type->kind == FieldKind::Int) return *static_cast<int*>(f->address(weapon));
    if (f->type->kind == FieldKind::Float) return *static_cast<float*>(f->address(weapon));
    return -1;
}

class HraArsenal : public pavouk::testing::RangeRun, public ::testing::WithParamInterface<ArsenalCase> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startAtTheRange(21, GetParam().index, 2, 4)); }
};

TEST_P(HraArsenal, CarriedFiredReloadedAndRefilledAtTheRange) {
    const ArsenalCase c = GetParam();
    const auto catalogue = WeaponCatalogue::load(engine->world());
    ASSERT_TRUE(catalogue);
    const WeaponEntry* entry = catalogue->at(c.index);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->name(), entry->object) << "the stored slot brought this weapon";
    Firearm* weapon = held()->getComponent<Firearm>();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->type().name, entry->kind);

    // Stand in front of the concrete target and aim at its middle.
    SceneObject* wall = engine->world().find("Shooting range/Target concrete/Concrete wall");
    ASSERT_NE(wall, nullptr);
    auto& hits = wall->addComponent<DamageProbe>();
    const Vec3 middle = wall->transform().position() + Vec3(0, -1.1f, 0);
    Vec3 stand = player->transform().position();
    stand.x = middle.x;
    stand.z = middle.z - 0.15f - c.distance;
    player->transform().setPosition(stand);
    runFrames(5);
    aimAt(middle);
    ASSERT_TRUE(runFor(3, [&] { return ready(); })) << "the weapon comes up";
    const int loaded = selector->currentammo;
    const double reserve = reserveOf(*weapon);
    EXPECT_DOUBLE_EQ(reserve, selector->totalammo) << "the readout shows the reserve";

    // The trigger held until the magazine is empty (a melee weapon swings for a second and a half).
    script->at(now()).keyDown("mouse 0");
    if (c.reloads)
        EXPECT_TRUE(runFor(14, [&] { return selector->currentammo == 0; })) << "the magazine empties";
    else
        runFor(1.5f, [] { return false; });
    script->at(now()).keyUp("mouse 0");
    ASSERT_TRUE(runFor(3, [&] { return !hits.amounts.empty(); })) << "the target was hit";
    for (float a : hits.amounts) EXPECT_GT(a, 0);

    if (c.reloads) {
        EXPECT_GT(loaded, 0);
        // Refilled from the reserve: a reload, or a charging cell.
        ASSERT_TRUE(runFor(6, [&] { return selector->currentammo == loaded && !weapon->isreloading; }))
            << selector->currentammo << " of " << loaded;
        EXPECT_LT(reserveOf(*weapon), reserve) << "the reserve went into the magazine";
        EXPECT_EQ(selector->totalammo, static_cast<int>(std::ceil(reserveOf(*weapon))));
    } else {
        EXPECT_EQ(selector->currentammo, 0);
        EXPECT_EQ(selector->totalammo, 0);
    }

    // An ammunition box where the player stands.
    auto* templates = engine->world().service<TemplateLibrary>();
    ASSERT_NE(templates, nullptr);
    const double before = reserveOf(*weapon);
    SceneObject* box = templates->spawn({"templates/destruction/ammo_box.json"},
                                        player->transform().position(), identityRotation());
    ASSERT_NE(box, nullptr);
    const ObjectHandle handle = box->handle();
    runFrames(10);
    if (c.refill >= 0) {
        EXPECT_NEAR(reserveOf(*weapon), before + c.refill, 1e-3) << "the box's refill for this weapon";
        runFrames(70);
        EXPECT_EQ(engine->world().get(handle), nullptr) << "the box was taken";
    } else {
        EXPECT_DOUBLE_EQ(reserveOf(*weapon), before);
        EXPECT_NE(engine->world().get(handle), nullptr) << "a box that is not for this weapon stays";
    }
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(AllTwentyThree, HraArsenal, ::testing::ValuesIn(kArsenal),
                         [](const ::testing::TestParamInfo<ArsenalCase>& i) {
                             return std::to_string(i.param.index) + i.param.name;
                         });

}  // namespace
}  // namespace pavouk::weapons_test

#endif
