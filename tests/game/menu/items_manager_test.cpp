/*
 * Checks a shop item by itself in a bare world: stepping through its looks, finding its mesh and
 * bounding size, and removing its object. The fixture supplies one object that carries the item,
 * and the tests add renderers, colliders and children as they need them. Warnings are read from
 * the captured log.
 */
#include "menu/items_manager.h"

#include <gtest/gtest.h>

#include "physics/colliders.h"
#include "render/mesh_renderer.h"

namespace pavouk {
namespace {

// The order of the members matters, as each is built from an earlier one: the world from the log,
// the object from the world and the item from the object.
struct ItemsManagerTest : ::testing::Test {
    Log log;
    LogCapture captured{log};
    World world{log};
    SceneObject& object = world.createObject("Item");
    ItemsManager& item = object.addComponent<ItemsManager>();
};

TEST_F(ItemsManagerTest, LooksCycleWithinTheList) {
    MeshRenderer& renderer = world.createObject("Model", &object).addComponent<MeshRenderer>();
    item.Materials = {{"a"}, {"b"}, {"c"}};
    // With three looks, up from 2 wraps to 0 and down from 0 wraps to 2. An index outside the
    // list, such as -1 or 7, counts as no look, so up gives 0 and down gives 2.
    const struct {
        int from;
        bool up;
        int to;
    } steps[] = {
        {-1, true, 0},  // no look yet: up shows the first
        {0, true, 1},  {2, true, 0},   {1, false, 0},
        {0, false, 2}, {-1, false, 2},  // no look yet: down shows the last
        {7, true, 0},  {7, false, 2},   // a bad editor value never indexes outside the list
    };
    for (const auto& s : steps) {
        item.materialSelected = s.from;
        item.SetNewMaterial(s.up);
        EXPECT_EQ(item.materialSelected, s.to) << s.from << (s.up ? " up" : " down");
        EXPECT_EQ(renderer.sharedMaterial(), item.Materials[static_cast<std::size_t>(s.to)]);
    }
    EXPECT_TRUE(captured.lines().empty());
}

TEST_F(ItemsManagerTest, WithoutLooksOrRendererNothingIsShown) {
    item.SetNewMaterial(true);
    EXPECT_EQ(item.materialSelected, -1) << "no looks: nothing changes";
    EXPECT_TRUE(captured.lines().empty());
    item.Materials = {{"a"}, {"b"}};
    item.SetNewMaterial(true);
    // The index moves on even though there is no renderer to show the look; the warning reports
    // that.
    EXPECT_EQ(item.materialSelected, 0);
    EXPECT_EQ(captured.count(LogLevel::Warning, "No Renderer Found"), 1u);
}

TEST_F(ItemsManagerTest, MeshAndBoundsComeFromTheFirstChildThatHasThem) {
    EXPECT_EQ(item.ItemMesh(), nullptr);
    // With no collider the size is a zero vector.
    EXPECT_EQ(item.BoundingBox(), Vec3(0));

    MeshRenderer& own = object.addComponent<MeshRenderer>();
    BoxCollider& ownBox = object.addComponent<BoxCollider>();
    ownBox.size = {1, 2, 3};
    // The item's own components serve as a fallback while no child has any. This has to be checked
    // before the children are added, since they take over.
    EXPECT_EQ(item.ItemMesh(), &own);
    EXPECT_EQ(item.BoundingBox(), Vec3(1, 2, 3));

    // Plain has neither component and is passed over. Mesh and box are looked for separately:
    // Hidden supplies the mesh but has no collider, so the box comes from Second.
    world.createObject("Plain", &object);
    SceneObject& hidden = world.createObject("Hidden", &object);
    hidden.setActive(false);
    MeshRenderer& childRenderer = hidden.addComponent<MeshRenderer>();
    SceneObject& second = world.createObject("Second", &object);
    second.addComponent<MeshRenderer>();
    second.addComponent<BoxCollider>().size = {4, 5, 6};
    EXPECT_EQ(item.ItemMesh(), &childRenderer) << "the first child in order, active or not";
    EXPECT_EQ(item.BoundingBox(), Vec3(4, 5, 6));
}

TEST_F(ItemsManagerTest, DestroyItemRemovesTheObject) {
    // A tracked reference is used because a plain pointer couldn't be tested once the object is
    // gone. The world is stepped before the check so that the removal has taken effect.
    const ObjectRef ref(&object);
    item.DestroyItem();
    world.step(1.0f / 60);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace pavouk
