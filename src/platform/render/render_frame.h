#pragma once
// One frame as the render service hands it to a backend (GL or null): what to draw, seen from
// which cameras, lit how. Internal to the render module; no GL types.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/layers.h"
#include "mesh/mesh_library.h"
#include "render/camera.h"
#include "render/material.h"
#include "render/quality_settings.h"
#include "render/render_settings.h"

namespace pavouk {

class ParticleSystem;

struct DrawItem {
    const MeshAsset* mesh = nullptr;
    Mat4 model{1};
    const Material* material = nullptr;
    Vec4 tint{1};
    Bounds bounds;
    bool castShadows = true;
    bool still = false;      ///< its renderer has not moved for a while (a static shadow caster)
    std::uint64_t hash = 0;  ///< of mesh and placement: what it casts into the shadow map
};

struct ParticleBatch {
    const ParticleSystem* system = nullptr;
};

struct LineVertex {
    Vec3 position;
    Vec4 color;
};

/// One camera's pass over the frame.
struct ViewPass {
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 position{0}, forward{0, 0, 1};
    PixelRect viewport;
    ClearFlags clear = ClearFlags::Skybox;
    Vec4 background{0, 0, 0, 1};
    float farPlane = 1000;
    std::vector<std::uint32_t> items;      ///< indices into FrameData::items, inside this view
    std::vector<std::uint32_t> particles;  ///< indices into FrameData::particles
    bool debugLines = false;
};

/// The sun's view for the shadow map.
struct ShadowPass {
    bool enabled = false;
    Mat4 viewProjection{1};
    int size = 1024;
    std::vector<std::uint32_t> casters;  ///< indices into FrameData::items
};

struct FrameData {
    int width = 1, height = 1;  ///< screen pixels
    QualityLevel quality;
    RenderTuning tuning;
    Environment environment;
    std::vector<DrawItem> items;
    std::vector<ParticleBatch> particles;
    std::vector<LineVertex> lines;  ///< pairs
    std::vector<ViewPass> views;    ///< in drawing order
    ShadowPass shadow;
    std::string screenshotPath;  ///< non-empty: write the finished image here before presenting
    /// Drawn over the finished scene at full window size, before the screenshot and the swap (the UI).
    std::function<void()> overlay;
};

/// Draws frames. The null backend draws nothing; the GL backend draws into the window.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws the frame, writes the screenshot if one is asked for, and presents it.
    virtual void draw(const FrameData& frame) = 0;
    /// Whether frames become images (screenshots are possible).
    [[nodiscard]] virtual bool hasImage() const = 0;
    /// Draw calls of the last frame, and meshes drawn into its shadow map.
    [[nodiscard]] virtual int drawCalls() const { return 0; }
    [[nodiscard]] virtual int shadowCasters() const { return 0; }
    /// Whether the pixels are drawn by the processor (software GL): no GPU.
    [[nodiscard]] virtual bool softwareRasteriser() const { return false; }
    /// A picture under content/ as a texture the UI can draw (0: none, or no GPU). Loaded once.
    [[nodiscard]] virtual std::uint32_t uiTexture(const std::string& path) {
        (void)path;
        return 0;
    }
};

}  // namespace pavouk
