#pragma once
// The rendering service: the window (or none, headless), the cameras, renderers, emitters and
// scene settings of a world, quality levels, materials, debug lines and screenshots. It computes
// what the game reads back (bounds, visibility, screen projections) the same way with a window or
// headless; only the drawing itself differs.
//
// Add it to the world before the input service: its beginFrame() pumps the window's events, which
// the input module reads through events().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/service.h"
#include "render/material.h"
#include "render/quality_settings.h"
#include "render/window.h"

namespace pavouk {

class World;
class Log;
class Camera;
class Renderer;
class ParticleSystem;
class RenderSettings;
class RenderBackend;
class SdlEventHub;
class TypeRegistry;
struct FrameData;

/// How the renderer starts.
struct RenderOptions {
    bool headless = false;     ///< no window, no GL: the null renderer
    WindowOptions window;      ///< when not headless
    int headlessWidth = 1280;  ///< the screen size cameras use headless
    int headlessHeight = 720;
    int qualityLevel = 3;
    RenderTuning tuning;
};

/// Counts of the last drawn frame.
struct RenderStats {
    int views = 0;
    int draws = 0;      ///< meshes drawn over all views
    int particles = 0;  ///< live particles drawn
    int lines = 0;
    int drawCalls = 0;      ///< OpenGL draw calls of the frame, shadow map included (0 headless)
    int shadowCasters = 0;  ///< meshes drawn into the shadow map this frame (0: it was kept)
    double renderMs = 0;    ///< real time of the last render(), the wait for frames in flight included
};

class RenderService : public Service {
public:
    /// A windowed or headless renderer. A window that cannot open is a fatal start-up error: it is
    /// reported (log, stderr, message box where possible) and null is returned. Add the world's
    /// Content first (materials and textures are read through it), and this service before any
    /// camera or renderer is enabled (they register with it then).
    static std::unique_ptr<RenderService> create(World& world, const RenderOptions& options);
    ~RenderService() override;
    RenderService(const RenderService&) = delete;
    RenderService& operator=(const RenderService&) = delete;

    void beginFrame(World& world) override;
    void render(World& world) override;

    [[nodiscard]] bool headless() const { return window_ == nullptr; }
    /// The window; null headless.
    [[nodiscard]] Window* window() const { return window_.get(); }
    /// SDL events of the window, for the input and app modules; null headless.
    [[nodiscard]] SdlEventHub* events() const;
    /// Focus changes of the window (false: lost); the app pauses and mutes on them.
    void setFocusListener(std::function<void(bool focused)> listener);
    [[nodiscard]] bool quitRequested() const;

    /// Screen size in pixels (the window's drawable size, or the headless size).
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    void setHeadlessSize(int width, int height);
    /// A position as SDL reports it (window points, origin top-left, y down) in screen pixels as
    /// cameras take them (origin bottom-left, y up). Headless, points are pixels.
    [[nodiscard]] Vec2 screenPointFromWindow(const Vec2& windowPoint) const;

    [[nodiscard]] QualitySettings& quality() { return quality_; }
    [[nodiscard]] const QualitySettings& quality() const { return quality_; }
    [[nodiscard]] MaterialLibrary& materials() { return materials_; }
    [[nodiscard]] const RenderTuning& tuning() const { return tuning_; }
    /// Applies from the next frame on.
    void setTuning(const RenderTuning& tuning) { tuning_ = tuning; }

    /// Writes the next drawn frame to a PNG at `path` (read before it is shown). Headless runs have
    /// no image: the request is logged and dropped.
    void captureScreenshot(std::string path);
    /// Something drawn over every finished frame with the window's GL context current (the UI).
    void setOverlay(std::function<void()> overlay) { overlay_ = std::move(overlay); }
    /// A picture under content/ as a texture for the overlay (0 headless or when it cannot load).
    /// Call with the window's GL context current, as the UI's layout is.
    [[nodiscard]] std::uint32_t uiTexture(const std::string& path);
    /// Draws lines in one colour for the next frame only (physics shapes, paths, ...); each pair is
    /// one segment in world space.
    void drawLines(const std::vector<std::pair<Vec3, Vec3>>& lines, const Vec4& color);
    void drawLine(const Vec3& from, const Vec3& to, const Vec4& color);

    /// The first enabled camera tagged "MainCamera", or nullptr.
    [[nodiscard]] Camera* mainCamera() const;
    /// Enabled cameras, in the order they were enabled.
    [[nodiscard]] const std::vector<Camera*>& cameras() const { return cameras_; }
    /// Frames drawn so far; renderers seen in frame `frameCount()` are the visible ones.
    [[nodiscard]] std::uint64_t frameCount() const { return frame_; }
    [[nodiscard]] const RenderStats& stats() const { return stats_; }

    // ---- the particle budget, shared by every emitter ----
    [[nodiscard]] int particleBudget() const { return quality_.current().particleBudget; }
    [[nodiscard]] int liveParticles() const { return liveParticles_; }
    /// Up to `wanted` new particles that fit the budget; the caller then owns them.
    [[nodiscard]] int acquireParticles(int wanted);
    void releaseParticles(int count);

    // ---- registration, by the components themselves (onEnable / onDisable) ----
    void addCamera(Camera& camera);
    void removeCamera(Camera& camera);
    void addRenderer(Renderer& renderer);
    void removeRenderer(Renderer& renderer);
    void addParticles(ParticleSystem& system);
    void removeParticles(ParticleSystem& system);
    void addSettings(RenderSettings& settings);
    void removeSettings(RenderSettings& settings);

    /// Builds the frame (culling, visibility, shadows) without drawing it; render() uses it.
    void buildFrame(FrameData& frame);

private:
    RenderService(World& world, std::unique_ptr<Window> window, std::unique_ptr<RenderBackend> backend,
                  const RenderOptions& options);

    World& world_;
    Log& log_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderBackend> backend_;
    QualitySettings quality_;
    RenderTuning tuning_;
    MaterialLibrary materials_;
    std::unique_ptr<FrameData> frameData_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<RenderSettings*> settings_;
    std::vector<std::pair<Vec3, Vec4>> pendingLines_;  // pairs of points with their colour
    std::string screenshotPath_;
    std::function<void()> overlay_;
    int headlessWidth_;
    int headlessHeight_;
    int liveParticles_ = 0;
    std::uint64_t frame_ = 0;
    RenderStats stats_;
};

/// Registers the render module's component types.
void registerRenderTypes(TypeRegistry& types);

/// Parses a window size "WIDTHxHEIGHT" (e.g. "1280x720", 160..16384 each); on bad text logs
/// "RENDER: --size ..." naming it and returns `fallback`.
[[nodiscard]] std::pair<int, int> parseWindowSize(std::string_view text, std::pair<int, int> fallback,
                                                  Log& log);

}  // namespace pavouk
