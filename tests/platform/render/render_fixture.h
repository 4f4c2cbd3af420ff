/*
 * Builds the world that the render tests share and wraps the setup they repeat. The constructor
 * adds the content service, registers a unit box mesh and then tries to create the render service.
 * The helpers add cameras and boxes to that world and hand back the new component for further
 * settings, and step() advances it in fixed 1/60 s frames so that results don't depend on real
 * time.
 */
#pragma once
// A world with content, meshes and a render service (headless unless asked), plus helpers that
// place cameras and boxes.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/content.h"
#include "core/log.h"
#include "core/world.h"
#include "mesh/mesh_library.h"
#include "mesh/primitives.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/render_service.h"

namespace pavouk::testing {

inline constexpr const char* kUnitBox = "test/unit_box";

class RenderWorld {
public:
    explicit RenderWorld(bool headless = true, int width = 1280, int height = 720,
                         const std::string& contentRoot = PAVOUK_CONTENT_DIR) {
        world.addService(std::make_unique<Content>(contentRoot));
        meshes = &MeshLibrary::of(world);
        meshes->add(kUnitBox, makeBox(Vec3(1)));
        RenderOptions options;
        options.headless = headless;
        options.headlessWidth = width;
        options.headlessHeight = height;
        options.window.width = width;
        options.window.height = height;
        options.window.vsync = false;
        // Has to be set before the service is created below, and replaces any value already in the
        // environment.
        if (!headless)
            setenv("SDL_VIDEODRIVER", "offscreen", 1);  // the same picture with or without a display
        auto service = RenderService::create(world, options);
        // If creation fails, render stays null, so tests that draw assert on it first.
        if (service) render = &world.addService(std::move(service));
    }

    Camera& camera(const Vec3& position, const Vec3& eulerDegrees = Vec3(0), const char* tag = "MainCamera") {
        SceneObject& o = world.createObject("Camera");
        o.setTag(tag);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(eulerDegrees);
        return o.addComponent<Camera>();
    }

    // With the default unit box, size is the edge lengths; with another mesh it is a scale factor.
    MeshRenderer& box(const Vec3& position, const Vec3& size = Vec3(1), int layer = 0,
                      const char* mesh = kUnitBox) {
        SceneObject& o = world.createObject("Box");
        o.setLayer(layer);
        o.transform().setPosition(position);
        o.transform().setLocalScale(size);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = {mesh};
        return r;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
    }

    // Declared first because capture and world are built from it, and so destroyed last, after
    // both.
    Log log;
    LogCapture capture{log};
    World world{log};
    MeshLibrary* meshes = nullptr;
    RenderService* render = nullptr;
};

}  // namespace pavouk::testing
