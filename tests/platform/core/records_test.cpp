/*
 * Checks records, plain structs that list their fields through a RecordBuilder and can sit inside
 * components, other records and lists. The first test looks at the type descriptions themselves,
 * the second copies an object tree and follows its references through every level of nesting.
 * Copying goes by those descriptions, so a member missing from describe() is left behind.
 */
#include <gtest/gtest.h>

#include "recorder.h"

namespace pavouk::testing {
namespace {

// A plain record nested inside another, with references at every level and a cache that is not described.
struct Aim {
    static constexpr std::string_view kTypeName = "Aim";
    // Both members are listed, so an Aim is copied whole, and its reference is remapped wherever
    // the Aim is nested.
    static void describe(RecordBuilder<Aim>& r) { r.field("at", &Aim::at).field("weight", &Aim::weight); }
    ObjectRef at;
    float weight = 1;
};

struct Plan {
    static constexpr std::string_view kTypeName = "Plan";
    // Nests a record and a list of records next to plain values. The cache is left out, which the
    // copy test relies on.
    static void describe(RecordBuilder<Plan>& r) {
        r.field("name", &Plan::name)
            .field("aim", &Plan::aim)
            .field("aims", &Plan::aims)
            .field("helper", &Plan::helper);
    }
    std::string name;
    Aim aim;
    std::vector<Aim> aims;
    Ref<Quiet> helper;
    std::vector<ObjectRef> cache;  // run-time only
};

class Planner : public Component {
public:
    static constexpr std::string_view kTypeName = "Planner";
    // Uses a TypeBuilder, as components do, where the records above take a RecordBuilder.
    static void describe(TypeBuilder<Planner>& t) {
        t.field("plan", &Planner::plan)
            .field("plans", &Planner::plans)
            .field("second", &Planner::second)
            .field("quiets", &Planner::quiets);
    }
    Plan plan;
    // The deepest path in these tests runs through here: a list of plans, each with a list of
    // aims, each with a reference.
    std::vector<Plan> plans;
    Ref<Quiet> second;
    std::vector<Ref<Quiet>> quiets;
};

static_assert(DescribedRecord<Plan>);
// Planner also has a kTypeName and a describe(), so having those two isn't enough to make a type a
// record.
static_assert(!DescribedRecord<Planner>, "a component is never a record");
static_assert(!DescribedRecord<AssetRef>);

TEST(RecordTypes, DescribeTheirFieldsOnce) {
    const FieldType& plan = fieldTypeOf<Plan>();
    EXPECT_EQ(plan.kind, FieldKind::Record);
    // Descriptions are compared by address: there is one per type, and every user of the type must
    // point to that one. The ASSERT keeps the next lines from following a null record.
    ASSERT_EQ(plan.record, &recordOf<Plan>());
    EXPECT_EQ(plan.record->name, "Plan");
    ASSERT_NE(plan.record->findField("aim"), nullptr);
    // A nested field points to the same description that asking for Aim directly gives.
    EXPECT_EQ(plan.record->findField("aim")->type, &fieldTypeOf<Aim>());
    EXPECT_EQ(plan.record->findField("cache"), nullptr);
    // A list has its own description, whose element leads back to the one for Plan.
    EXPECT_EQ(fieldTypeOf<std::vector<Plan>>().element, &plan);
}

struct RecordsTest : ::testing::Test {
    Log log;
    World world{log};
};

// Two Quiet components on one object: every reference to the second must reach the copy's second, in
// a plain field, inside a record, a nested record and lists of records.
TEST_F(RecordsTest, CopiesRemapReferencesInsideRecordsAndKeepLabels) {
    SceneObject& outside = world.createObject("outside");
    SceneObject& root = world.createObject("root");
    SceneObject& arm = world.createObject("arm", &root);
    auto& first = arm.addComponent<Quiet>();
    auto& second = arm.addComponent<Quiet>();
    // The labels tell the two components apart, so the copy can be checked for both their order
    // and their names.
    first.setLabel("front");
    second.setLabel("rear");
    auto& p = root.addComponent<Planner>();
    // Looking up a Quiet by type on the copied arm could yield the first one, so pointing at the
    // second shows that the copy tracks the exact component.
    p.second = &second;
    p.quiets = {&first, &second};
    p.plan.name = "hunt";
    p.plan.aim = {&arm, 3};
    // One target outside the tree, which must stay, and one that is the copied root, which must
    // become the copy.
    p.plan.aims = {{&outside, 1}, {&root, 2}};
    p.plan.helper = &second;
    p.plan.cache = {&arm};
    // The first plan keeps its defaults, to show that an unset reference stays unset in the copy.
    p.plans.resize(2);
    p.plans[1].helper = &second;
    p.plans[1].aims = {{&arm, 5}};
    // Filled in the original so that an empty cache in the copy means something.
    p.plans[1].cache = {&arm};

    SceneObject& copy = world.instantiate(root);
    SceneObject* copyArm = copy.find("arm");
    ASSERT_NE(copyArm, nullptr);
    const auto quiets = copyArm->getComponents<Quiet>();
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(quiets.size(), 2u);
    EXPECT_EQ(quiets[0]->label(), "front");
    EXPECT_EQ(quiets[1]->label(), "rear");
    auto* c = copy.getComponent<Planner>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->second.get(), quiets[1]);
    ASSERT_EQ(c->quiets.size(), 2u);
    EXPECT_EQ(c->quiets[0].get(), quiets[0]);
    EXPECT_EQ(c->quiets[1].get(), quiets[1]);
    EXPECT_EQ(c->plan.name, "hunt");
    EXPECT_EQ(c->plan.aim.at.get(), copyArm);
    EXPECT_EQ(c->plan.aim.weight, 3);
    EXPECT_EQ(c->plan.helper.get(), quiets[1]);
    ASSERT_EQ(c->plan.aims.size(), 2u);
    EXPECT_EQ(c->plan.aims[0].at.get(), &outside) << "references out of the tree stay";
    EXPECT_EQ(c->plan.aims[1].at.get(), &copy);
    ASSERT_EQ(c->plans.size(), 2u);
    EXPECT_FALSE(c->plans[0].helper);
    EXPECT_EQ(c->plans[1].helper.get(), quiets[1]);
    ASSERT_EQ(c->plans[1].aims.size(), 1u);
    // The end of the deepest path: a reference within a record in a list, within a record in a
    // list.
    EXPECT_EQ(c->plans[1].aims[0].at.get(), copyArm);
    EXPECT_EQ(c->plans[1].aims[0].weight, 5);
    EXPECT_TRUE(c->plan.cache.empty()) << "undescribed members of a record are not copied";
    EXPECT_TRUE(c->plans[1].cache.empty());

    // The original is untouched.
    EXPECT_EQ(p.plan.helper.get(), &second);
    EXPECT_EQ(p.plans[1].aims[0].at.get(), &arm);
}

}  // namespace
}  // namespace pavouk::testing
