// The nine spider kinds of content/templates/spiders/models/: every model and far model loads
// cleanly, carries the spider clips and stands on its feet; and a picture of all nine side by side
// (spider_kinds.png under <build>/render_out/) for judging their looks.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "anim/anim_types.h"
#include "anim/animation.h"
#include "anim/animator.h"
#include "core/content.h"
#include "png_reader.h"
#include "render/render_settings.h"
#include "render/skinned_mesh_renderer.h"
#include "render_fixture.h"
#include "scene/templates.h"

namespace pavouk::testing {
namespace {

namespace fs = std::filesystem;

// Alphabetical, the order of the picture.
const char* const kKinds[] = {"acid_spider", "araneus",      "black_widow",  "cicurina", "geolycos",
                              "roboling",    "robot_spider", "skull_spider", "tarantula"};

std::string modelPath(const std::string& kind, const char* suffix = "") {
    return "templates/spiders/models/" + kind + suffix + ".json";
}

std::string problems(const LogCapture& capture) {
    std::string out;
    for (const LogLine& l : capture.lines())
        if (l.level != LogLevel::Info) out += l.text + "\n";
    return out;
}

/// A render world that can spawn templates holding clip players and animators.
struct SpiderWorld {
    explicit SpiderWorld(bool headless) : r(headless, 1600, 560) {
        registerRenderTypes(r.world.types());
        registerAnimTypes(r.world.types());
        templates = std::make_unique<TemplateLibrary>(r.world, *r.world.service<Content>());
    }
    SceneObject* spawn(const std::string& path, const Vec3& position, float yaw) {
        return templates->spawn(TemplateRef{path}, position, eulerToQuat({0, yaw, 0}));
    }
    RenderWorld r;
    std::unique_ptr<TemplateLibrary> templates;
};

Bounds meshBounds(const SceneObject& root) {
    std::vector<const Renderer*> renderers;
    Bounds b{root.transform().position(), root.transform().position()};
    bool first = true;
    std::vector<const SceneObject*> stack{&root};
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        for (const SceneObject* c : o->children()) stack.push_back(c);
        for (const Renderer* rend : {static_cast<const Renderer*>(o->getComponent<SkinnedMeshRenderer>()),
                                     static_cast<const Renderer*>(o->getComponent<MeshRenderer>())}) {
            if (!rend) continue;
            if (first)
                b = rend->bounds();
            else
                b.encapsulate(rend->bounds());
            first = false;
        }
    }
    return b;
}

TEST(SpiderKinds, EveryModelLoadsWithTheSpiderClipsAndStandsOnItsFeet) {
    SpiderWorld w(true);
    std::map<std::string, float> widths;
    float x = 0;
    for (const std::string kind : kKinds) {
        SCOPED_TRACE(kind);
        SceneObject* model = w.spawn(modelPath(kind), {x, 0, 0}, 0);
        SceneObject* far = w.spawn(modelPath(kind, "_far"), {x, 0, 20}, 0);
        x += 10;
        ASSERT_NE(model, nullptr) << problems(w.r.capture);
        ASSERT_NE(far, nullptr);
        EXPECT_EQ(model->name(), "Spider model");
        auto* skin = model->getComponent<SkinnedMeshRenderer>();
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->bones.size(), skin->meshes.size());
        for (std::size_t i = 0; i < skin->bones.size(); ++i)
            EXPECT_NE(skin->bones[i].get(), nullptr) << "part " << i << " has no bone";

        // The clips: through the clip player directly, or through the animator's controller.
        auto* anim = model->getComponent<Animation>();
        auto* animator = model->getComponent<Animator>();
        ASSERT_TRUE(anim || animator) << "no clip player or animator";
        if (anim) {
            for (const char* clip : {"walk", "run", "idle", "attack", "bite", "hit", "death"})
                EXPECT_TRUE(anim->hasClip(clip)) << clip;
        } else {
            EXPECT_EQ(animator->controller.path, "anims/spider.controller.json");
        }
        // Far models are static: nothing there animates.
        EXPECT_EQ(far->getComponent<Animation>(), nullptr);
        EXPECT_EQ(far->getComponentInChildren<Animation>(), nullptr);

        w.r.step(3);  // the idle (or the animator's Idle) has moved the bones
        const Bounds near = skin->bounds();
        EXPECT_NEAR(near.min.y, 0, 0.06f) << "the feet touch the ground";
        EXPECT_GT(near.max.y, 0.3f);
        widths[kind] = near.size().x;

        // The far model is the cheaper one: fewer triangles in fewer draws.
        std::vector<RenderPart> nearParts, farParts;
        skin->gatherParts(nearParts);
        for (const MeshRenderer* m : far->getComponentsInChildren<MeshRenderer>()) m->gatherParts(farParts);
        std::size_t nearTriangles = 0, farTriangles = 0;
        for (const RenderPart& p : nearParts) nearTriangles += p.mesh->data.triangleCount();
        for (const RenderPart& p : farParts) farTriangles += p.mesh->data.triangleCount();
        EXPECT_LT(farTriangles, nearTriangles * 3 / 4) << nearTriangles << " near";
        EXPECT_LE(farParts.size(), 2u);

        // The far model has the near one's size and footprint, within a little.
        const Bounds farBounds = meshBounds(*far);
        EXPECT_NEAR(farBounds.min.y, 0, 0.06f);
        EXPECT_NEAR(farBounds.size().x, near.size().x, 0.15f * near.size().x);
        EXPECT_NEAR(farBounds.size().z, near.size().z, 0.15f * near.size().z);
    }
    // Sizes read at a glance: the big ones dwarf the small ones.
    EXPECT_GT(widths["tarantula"], 2 * widths["roboling"]);
    EXPECT_GT(widths["robot_spider"], 2 * widths["cicurina"]);
    EXPECT_EQ(problems(w.r.capture), "");
}

TEST(SpiderKinds, ClipsMoveTheLegsOfEveryKind) {
    // A spawned model walks: its feet leave the ground in turn, so the clips find its parts.
    SpiderWorld w(true);
    for (const std::string kind : kKinds) {
        SCOPED_TRACE(kind);
        SceneObject* model = w.spawn(modelPath(kind), Vec3(0), 0);
        ASSERT_NE(model, nullptr) << problems(w.r.capture);
        SceneObject* foot = model->find("LegL1/Upper/Lower");
        ASSERT_NE(foot, nullptr);
        if (auto* anim = model->getComponent<Animation>()) {
            anim->play("walk");
        } else {
            model->getComponent<Animator>()->setFloat("speed", 2);
        }
        w.r.step(2);
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 90; ++i) {
            w.r.step();
            const float y = foot->transform().localToWorld()[3].y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        EXPECT_GT(high - low, 0.01f) << "the knee of the front left leg never moves";

        // Dead, it lies on the ground, not in it: the clip drops the body by the same distance
        // whatever the kind's size.
        if (auto* anim = model->getComponent<Animation>()) {
            anim->play("death");
        } else {
            model->getComponent<Animator>()->play("Death");
        }
        w.r.step(120);
        std::vector<RenderPart> parts;
        model->getComponent<SkinnedMeshRenderer>()->gatherParts(parts);
        ASSERT_FALSE(parts.empty());
        float lowest = 1e9f;
        for (const Vec3& p : parts[0].mesh->data.positions)
            lowest = std::min(lowest, (parts[0].model * Vec4(p, 1)).y);
        EXPECT_GT(lowest, -0.02f) << "the body sinks into the ground";
        w.r.world.destroy(*model);
    }
    EXPECT_EQ(problems(w.r.capture), "");
}

TEST(SpiderKindsPicture, NineKindsSideBySide) {
    SpiderWorld w(false);
    ASSERT_NE(w.r.render, nullptr);
    w.r.render->quality().setQualityLevel(5);
    auto& settings = w.r.world.createObject("Settings").addComponent<RenderSettings>();
    settings.sunDirection = {0.45f, -0.75f, 0.4f};
    settings.fogStart = 60;
    settings.fogEnd = 200;
    MeshRenderer& ground = w.r.box({0, 0, 0}, Vec3(1), 0, "meshes/ground/ground.json");
    ground.material = {"materials/ground_grass.json"};
    ground.castShadows = false;
    // Side by side, each as wide as it is: near models in front, their far models behind.
    std::vector<std::pair<SceneObject*, SceneObject*>> row;
    float total = 0;
    for (const std::string kind : kKinds) {
        SceneObject* model = w.spawn(modelPath(kind), Vec3(0), 235);
        SceneObject* far = w.spawn(modelPath(kind, "_far"), Vec3(0), 235);
        ASSERT_TRUE(model && far) << kind << "\n" << problems(w.r.capture);
        row.emplace_back(model, far);
        total += model->getComponent<SkinnedMeshRenderer>()->bounds().size().x + 0.1f;
    }
    float x = -total / 2;
    for (auto [model, far] : row) {
        const Bounds b = model->getComponent<SkinnedMeshRenderer>()->bounds();
        x += b.size().x / 2;
        model->transform().setPosition({x - b.center().x, 0, -b.center().z});
        far->transform().setPosition({x - b.center().x, 0, 4.2f - b.center().z});
        x += b.size().x / 2 + 0.1f;
    }
    Camera& cam = w.r.camera({0, 5.2f, -8.6f}, {27, 0, 0});
    cam.fieldOfView = 52;
    const fs::path dir = fs::path(PAVOUK_BINARY_DIR) / "render_out";
    fs::create_directories(dir);
    const std::string path = (dir / "spider_kinds.png").string();
    w.r.step(2);
    w.r.render->captureScreenshot(path);
    w.r.step();
    const Image img = readPng(path);
    ASSERT_EQ(img.width, 1600);
    int magenta = 0;
    for (std::size_t p = 0; p + 3 < img.rgba.size(); p += 4)
        magenta += img.rgba[p] > 200 && img.rgba[p + 1] < 60 && img.rgba[p + 2] > 200;
    EXPECT_EQ(magenta, 0) << "a mesh or material fell back to the stand-in";

    // A close look at each, for judging the markings: spider_kinds_<kind>.png.
    cam.fieldOfView = 40;
    for (std::size_t k = 0; k < row.size(); ++k) {
        const Bounds b = row[k].first->getComponent<SkinnedMeshRenderer>()->bounds();
        const float reach = std::max(b.size().x, b.size().z);
        cam.transform().setPosition(b.center() + Vec3(0, 0.9f, -1.6f) * reach);
        cam.transform().lookAt(b.center());
        w.r.step();
        w.r.render->captureScreenshot((dir / ("spider_kinds_" + std::string(kKinds[k]) + ".png")).string());
        w.r.step();
    }
    EXPECT_EQ(problems(w.r.capture), "");
}

}  // namespace
}  // namespace pavouk::testing
