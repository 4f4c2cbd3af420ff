/*
 * Exercises the life of objects in a World: copying a tree, finding objects by name, tag and type,
 * unloading a scene, keeping prototypes, placing children, and reading references after their
 * target is gone. Each test builds a small tree in a fresh World from the fixture. References are
 * held as ObjectRef or Ref where a test needs to ask about a target that may have been destroyed.
 */
#include <gtest/gtest.h>

#include "core/world_internal.h"
#include "recorder.h"

namespace pavouk::testing {
namespace {

// Holds references of every kind, to check how copies remap them.
class Linker : public Component {
public:
    static constexpr std::string_view kTypeName = "Linker";
    // The copy carries over the fields listed here, so a member left out, such as unreflected,
    // starts from its default in the copy.
    static void describe(TypeBuilder<Linker>& t) {
        t.field("inside", &Linker::inside)
            .field("outside", &Linker::outside)
            .field("peer", &Linker::peer)
            .field("list", &Linker::list)
            .field("speed", &Linker::speed);
    }
    ObjectRef inside, outside;
    Ref<Quiet> peer;
    std::vector<ObjectRef> list;
    float speed = 1;
    int unreflected = 0;
};

struct ObjectsTest : ::testing::Test {
    Log log;
    World world{log};
};

// A reference to something within the copied tree must point at the matching part of the copy, and
// one to anything else must keep its target.
TEST_F(ObjectsTest, CopiesRemapReferencesInsideTheTree) {
    SceneObject& outside = world.createObject("outside");
    SceneObject& root = world.createObject("root");
    SceneObject& arm = world.createObject("arm", &root);
    arm.transform().setLocalPosition({1, 2, 3});
    auto& quiet = arm.addComponent<Quiet>();
    auto& link = root.addComponent<Linker>();
    link.inside = &arm;
    link.outside = &outside;
    link.peer = &quiet;
    // One entry for each case: a child in the tree, an object outside it, and the copied root
    // itself.
    link.list = {&arm, &outside, &root};
    link.speed = 7;
    // Neither 7 nor 5 is the member's default, so the values in the copy tell whether each was
    // copied.
    link.unreflected = 5;

    SceneObject& copy = world.instantiate(root, Vec3(10, 0, 0), identityRotation());
    auto* c = copy.getComponent<Linker>();
    ASSERT_NE(c, nullptr);
    // Searches below the copy, so the original arm of the same name isn't picked up.
    SceneObject* copyArm = copy.find("arm");
    ASSERT_NE(copyArm, nullptr);
    EXPECT_NE(copyArm, &arm);
    EXPECT_EQ(c->inside.get(), copyArm);
    EXPECT_EQ(c->outside.get(), &outside) << "references out of the tree stay";
    EXPECT_EQ(c->peer.get(), copyArm->getComponent<Quiet>());
    EXPECT_EQ(c->list[0].get(), copyArm);
    EXPECT_EQ(c->list[1].get(), &outside);
    EXPECT_EQ(c->list[2].get(), &copy);
    EXPECT_EQ(c->speed, 7);
    EXPECT_EQ(c->unreflected, 0) << "only described fields are copied";
    // The arm keeps its local offset (1, 2, 3) under a root now at (10, 0, 0) with no rotation,
    // which gives (11, 2, 3).
    EXPECT_EQ(copyArm->transform().position(), Vec3(11, 2, 3));
}

TEST_F(ObjectsTest, FindingSeesActiveObjectsInSceneOrder) {
    SceneObject& a = world.createObject("a");
    SceneObject& b = world.createObject("b", &a);
    SceneObject& c = world.createObject("c");
    for (SceneObject* o : {&a, &b, &c}) o->setTag("Enemy");
    b.addComponent<Quiet>();
    c.addComponent<Quiet>();
    // A parent comes before its child, and roots follow the order they were made in.
    EXPECT_EQ(world.findObjectsWithTag("Enemy"), (std::vector<SceneObject*>{&a, &b, &c}));
    EXPECT_EQ(world.find("a/b"), &b);
    // An object can be found by its bare name even when it isn't a root.
    EXPECT_EQ(world.find("b"), &b);
    EXPECT_EQ(world.findObjectOfType<Quiet>(), b.getComponent<Quiet>());
    // Switches off b along with its parent, so c is the one match left by tag and by type.
    a.setActive(false);
    EXPECT_EQ(world.findWithTag("Enemy"), &c);
    EXPECT_EQ(world.find("b"), nullptr);
    EXPECT_EQ(world.findObjectsOfType<Quiet>().size(), 1u);
    EXPECT_EQ(world.findWithTag("enemy"), nullptr) << "tags are case-sensitive";
}

TEST_F(ObjectsTest, KeptObjectsSurviveSceneUnload) {
    SceneObject& manager = world.createObject("manager");
    SceneObject& child = world.createObject("child", &manager);
    world.keepAcrossLoads(child);  // keeps its root
    world.createObject("level");
    // These references outlive the unload and can be asked whether their target still exists,
    // which a plain pointer could not tell.
    const ObjectRef kept(&manager), level(world.find("level"));
    WorldInternal::unloadScene(world);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(level);
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(ObjectsTest, PrototypesAreNeverActiveNorFound) {
    SceneObject& proto = WorldInternal::constructObject(world, "proto", nullptr);
    WorldInternal::constructComponent(world, proto, typeOf<Recorder>());
    // Marked as a prototype before the activation step, which must then leave it inactive.
    WorldInternal::makePrototype(world, proto);
    WorldInternal::activateConstructed(world, proto);
    // The journal is shared by the whole test program, so it is emptied here and anything found
    // after the step was written by the step.
    journal().clear();
    world.step(0.1f);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(world.find("proto"), nullptr);
    SceneObject& copy = world.instantiate(proto);
    EXPECT_TRUE(copy.activeInHierarchy());
    // The copy has the prototype's name, and the search finds the copy rather than the prototype.
    EXPECT_EQ(world.find("proto"), &copy);
    WorldInternal::unloadScene(world);
    SceneObject& again = world.instantiate(proto);
    EXPECT_TRUE(again.activeInHierarchy()) << "prototypes survive scene loads";
}

TEST_F(ObjectsTest, WorldPlacementFollowsParents) {
    SceneObject& parent = world.createObject("parent");
    parent.transform().setPosition({0, 0, 5});
    parent.transform().setRotation(eulerToQuat({0, 90, 0}));
    SceneObject& kid = world.createObject("kid", &parent);
    kid.transform().setLocalPosition({0, 0, 1});
    const Vec3 p = kid.transform().position();
    // The parent's yaw of 90 degrees turns the kid's local forward (0, 0, 1) into world +x, so the
    // kid ends up at (1, 0, 5).
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.z, 5, 1e-5);
    // Once it has no parent the local values are the world values, so they have to be recomputed
    // for the kid to stay where it was.
    kid.setParent(nullptr);
    EXPECT_NEAR(kid.transform().position().x, 1, 1e-5) << "reparenting keeps the world placement";
    EXPECT_NEAR(kid.transform().eulerAngles().y, 90, 1e-3);
}

}  // namespace
}  // namespace pavouk::testing

namespace pavouk::testing {
namespace {

// A reference reads as missing once its target is destroyed; reaching through it anyway is a
// programmer error that a debug build stops at, rather than a null pointer followed somewhere later.
TEST_F(ObjectsTest, ReachingThroughAVanishedReferenceAssertsInDebugBuilds) {
    SceneObject& target = world.createObject("target");
    auto& quiet = target.addComponent<Quiet>();
    const ObjectRef object(&target);
    const Ref<Quiet> component(&quiet);
    EXPECT_EQ(&*object, &target);
    EXPECT_EQ(component.operator->(), &quiet);
    world.destroy(target);
    // From here on target and quiet refer to destroyed things, so the test goes through the two
    // references alone.
    world.step(0.016f);
    EXPECT_FALSE(object);
    EXPECT_EQ(component.get(), nullptr) << "get() is the way to ask";
#ifdef NDEBUG
    // The checks above have run in this build as well; just the death tests are left out.
    GTEST_SKIP() << "the assertion is in debug builds only";
#else
    // This style starts the test program anew for each death test instead of continuing in a
    // forked copy, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)object->name(), "dereferenced an object reference whose object is gone");
    EXPECT_DEATH((void)component->object(), "dereferenced a component reference whose component is gone");
    // A reference that was never set stops at the same assertion, whose message covers both cases.
    const ObjectRef never;
    EXPECT_DEATH((void)*never, "or was never set");
#endif
}

}  // namespace
}  // namespace pavouk::testing
