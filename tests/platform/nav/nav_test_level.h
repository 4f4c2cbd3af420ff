#pragma once
// The small level the navigation tests walk on, and a world with a navigation service over it.
//
//   main floor   20 × 20 m, top at y = 0, centred on the origin
//   obstacle     2 × 2 × 2 m box at (5, 1, 0), not walkable
//   linked isle  6 × 6 m platform at z 13..19, reached only by the link (0, 0, 9.8) → (0, 0, 13.2)
//   far isle     6 × 6 m platform at x 27..33, reached by nothing

#include "scratch_dir.h"
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/world.h"
#include "nav/nav_build.h"
#include "nav/nav_mesh_agent.h"
#include "nav/navigation_service.h"

namespace pavouk::nav_test {

inline constexpr Vec3 kObstacle{5, 1, 0};
inline constexpr Vec3 kLinkStart{0, 0, 9.8f};
inline constexpr Vec3 kLinkEnd{0, 0, 13.2f};
inline constexpr Vec3 kLinkedIsle{0, 0, 16};
inline constexpr Vec3 kFarIsle{30, 0, 0};

inline NavGeometry smallLevel(bool withLink = true) {
    NavGeometry g;
    const Mat4 id(1);
    g.addBox(id, Vec3(0, -0.1f, 0), Vec3(20, 0.2f, 20), {});
    g.addBox(id, kObstacle, Vec3(2, 2, 2), {.walkable = false});
    g.addBox(id, Vec3(0, -0.1f, 16), Vec3(6, 0.2f, 6), {});
    g.addBox(id, Vec3(30, -0.1f, 0), Vec3(6, 0.2f, 6), {});
    if (withLink) g.addLink({.start = kLinkStart, .end = kLinkEnd, .bidirectional = true});
    return g;
}

/// A world with a navigation service over the small level; the log is captured.
struct NavWorld {
    Log log;
    LogCapture capture{log};
    World world{log, 7};
    NavigationService* nav = nullptr;

    explicit NavWorld(const NavGeometry& level = smallLevel(), NavServiceSettings settings = {}) {
        nav = &world.addService(std::make_unique<NavigationService>(world, settings));
        nav->setNavMesh(buildNavMesh(level, NavBuildSettings{}, log));
    }

    /// An agent on a new object at `position`; `setup` runs before it joins the crowd.
    NavMeshAgent& agent(const Vec3& position, const std::function<void(NavMeshAgent&)>& setup = {},
                        const std::string& name = "spider") {
        SceneObject& o = world.createObject(name);
        o.setActive(false);
        o.transform().setPosition(position);
        auto& a = o.addComponent<NavMeshAgent>();
        if (setup) setup(a);
        o.setActive(true);
        return a;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(1.0f / 60);
    }
    /// Steps until `done` holds, at most `seconds`; true when it did.
    bool stepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            world.step(1.0f / 60);
        }
        return done();
    }
};

inline float flatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

/// A private temporary folder, removed with its contents.
struct TempDir : pavouk::testing::TempDir {
    TempDir() : pavouk::testing::TempDir("pavouk-nav") {}
};

}  // namespace pavouk::nav_test
