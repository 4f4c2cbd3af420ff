/*
 * Connects the world's components with a drawing backend. Cameras, renderers, emitters and
 * settings register themselves here, and render() has buildFrame() turn them into one FrameData,
 * which the backend draws before the statistics are read. Within a frame the item list comes
 * first, since views and shadow casters refer to it by index. Requests made between frames, such
 * as debug lines and a screenshot path, wait in members and are used up by the next frame. The
 * service also keeps the count of live particles that all emitters draw on.
 */
#include "render/render_service.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/content.h"
#include "core/world.h"
#include "mesh/mesh_library.h"
#include "mesh/mesh_ops.h"
#include "render/camera.h"
#include "render/fatal_error.h"
#include "render/gl_backend.h"
#include "render/mesh_renderer.h"
#include "render/null_backend.h"
#include "render/particle_system.h"
#include "render/render_frame.h"
#include "render/render_settings.h"
#include "render/renderer.h"
#include "render/sdl_events.h"
#include "render/skinned_mesh_renderer.h"

namespace pavouk {

// A headless run gets the null backend and no window, so window_ stays null and the methods below
// test for it. Otherwise the GL backend is tried only once the window is open; whichever step
// fails leaves its reason in error, which is reported before null is returned.
std::unique_ptr<RenderService> RenderService::create(World& world, const RenderOptions& options) {
    Log& log = world.log();
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderBackend> backend;
    if (options.headless) {
        backend = makeNullBackend(log);
    } else {
        std::string error;
        window = Window::open(options.window, log, error);
        if (window) backend = makeGlBackend(*window, world.service<Content>(), log, error);
        if (!backend) {
            reportFatalError(log, error);
            return nullptr;
        }
    }
    return std::unique_ptr<RenderService>(
        new RenderService(world, std::move(window), std::move(backend), options));
}

// The FrameData allocated here is refilled for each frame. Headless sizes are raised to at least
// 1, as in setHeadlessSize().
RenderService::RenderService(World& world, std::unique_ptr<Window> window,
                             std::unique_ptr<RenderBackend> backend, const RenderOptions& options)
    : world_(world),
      log_(world.log()),
      window_(std::move(window)),
      backend_(std::move(backend)),
      quality_(world.log(), options.qualityLevel),
      tuning_(options.tuning),
      materials_(world.service<Content>(), world.log()),
      frameData_(std::make_unique<FrameData>()),
      headlessWidth_(std::max(options.headlessWidth, 1)),
      headlessHeight_(std::max(options.headlessHeight, 1)) {}

RenderService::~RenderService() {
    // The backend's GL objects go before the context they live in.
    backend_.reset();
    window_.reset();
}

SdlEventHub* RenderService::events() const {
    return window_ ? &window_->events() : nullptr;
}

void RenderService::setFocusListener(std::function<void(bool)> listener) {
    if (window_) window_->setFocusListener(std::move(listener));
}

std::uint32_t RenderService::uiTexture(const std::string& path) {
    return backend_ && !path.empty() ? backend_->uiTexture(path) : 0;
}

bool RenderService::quitRequested() const {
    return window_ && window_->quitRequested();
}

// A window that reports 0 still counts as 1 pixel, so no frame has an empty size.
int RenderService::width() const {
    return window_ ? std::max(window_->width(), 1) : headlessWidth_;
}
int RenderService::height() const {
    return window_ ? std::max(window_->height(), 1) : headlessHeight_;
}

void RenderService::setHeadlessSize(int width, int height) {
    headlessWidth_ = std::max(width, 1);
    headlessHeight_ = std::max(height, 1);
}

// Window points count down from the top, screen pixels up from the bottom. At 2 pixels per point
// and a height of 1440, the point (100, 50) becomes (200, 1340).
Vec2 RenderService::screenPointFromWindow(const Vec2& windowPoint) const {
    const float scale = window_ ? window_->pixelsPerPoint() : 1.0f;
    return {windowPoint.x * scale, static_cast<float>(height()) - windowPoint.y * scale};
}

void RenderService::captureScreenshot(std::string path) {
    if (!backend_->hasImage()) {
        log_.warning("RENDER: screenshot \"", path, "\" not written: a headless run draws no image");
        return;
    }
    // The path waits for the next buildFrame(); a second request before then replaces the first.
    screenshotPath_ = std::move(path);
}

void RenderService::drawLines(const std::vector<std::pair<Vec3, Vec3>>& lines, const Vec4& color) {
    for (const auto& [from, to] : lines) {
        pendingLines_.emplace_back(from, color);
        pendingLines_.emplace_back(to, color);
    }
}

// Lines last for one frame, so a lasting line has to be drawn again each frame.
void RenderService::drawLine(const Vec3& from, const Vec3& to, const Vec4& color) {
    pendingLines_.emplace_back(from, color);
    pendingLines_.emplace_back(to, color);
}

// With several tagged cameras the one registered first wins, whatever its depth.
Camera* RenderService::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

int RenderService::acquireParticles(int wanted) {
    // Grants what is left of the budget: with 990 of 1000 live, a wish for 25 gets 10. After a
    // drop in quality the difference can be negative, which grants 0. The inner max keeps the
    // upper limit of the clamp from falling below the lower one. Callers must give back what they
    // were granted through releaseParticles().
    const int granted = std::clamp(particleBudget() - liveParticles_, 0, std::max(wanted, 0));
    liveParticles_ += granted;
    return granted;
}

void RenderService::releaseParticles(int count) {
    liveParticles_ = std::max(0, liveParticles_ - count);
}

namespace {
/// Frames without a change before a renderer counts as unmoving.
constexpr std::uint64_t kStillFrames = 10;

// An FNV-style hash over the exact bits of the matrix, so even the smallest change in placement
// gives a new value in practice. memcpy reads the float's bits without breaking the aliasing
// rules.
std::uint64_t hashPlacement(std::uint64_t mesh, const Mat4& model) {
    std::uint64_t h = 0xcbf29ce484222325ull ^ (mesh * 0x9e3779b97f4a7c15ull);
    const float* m = &model[0][0];
    for (int i = 0; i < 16; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, m + i, sizeof bits);
        h = (h ^ bits) * 0x100000001b3ull;
    }
    return h;
}

template <class T>
void addOnce(std::vector<T*>& list, T& item) {
    // Registering twice has no effect, and the list keeps the order of registration, which
    // mainCamera() and the choice of settings depend on.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void removeFrom(std::vector<T*>& list, T& item) {
    // Removing something that is not in the list does nothing.
    std::erase(list, &item);
}
}  // namespace

void RenderService::addCamera(Camera& camera) {
    addOnce(cameras_, camera);
    // Gives the camera a size right away, for use before the next buildFrame() sets it again.
    camera.setScreenSize(width(), height());
}
void RenderService::removeCamera(Camera& camera) {
    removeFrom(cameras_, camera);
}
void RenderService::addRenderer(Renderer& renderer) {
    addOnce(renderers_, renderer);
}
void RenderService::removeRenderer(Renderer& renderer) {
    removeFrom(renderers_, renderer);
}
void RenderService::addParticles(ParticleSystem& system) {
    addOnce(particles_, system);
}
void RenderService::removeParticles(ParticleSystem& system) {
    removeFrom(particles_, system);
}
void RenderService::addSettings(RenderSettings& settings) {
    addOnce(settings_, settings);
}
void RenderService::removeSettings(RenderSettings& settings) {
    removeFrom(settings_, settings);
}

void RenderService::beginFrame(World&) {
    if (window_) window_->pumpEvents();
}

void RenderService::buildFrame(FrameData& f) {
    // Counted up first, because the movedFrame_ and visibleFrame_ stamps below are written with
    // this frame's number.
    ++frame_;
    f.width = width();
    f.height = height();
    f.tuning = tuning_;
    f.quality = tuning_.softwareScaling && backend_->softwareRasteriser()
                    ? forSoftwareRasteriser(quality_.current())
                    : quality_.current();
    // The settings registered first apply; others are ignored while they remain.
    f.environment = settings_.empty() ? Environment{} : settings_.front()->environment();
    f.items.clear();
    f.particles.clear();
    f.views.clear();
    f.shadow = {};
    f.lines.clear();
    for (const auto& [p, c] : pendingLines_) f.lines.push_back({p, c});
    pendingLines_.clear();
    f.screenshotPath = std::move(screenshotPath_);
    // A moved-from string has no guaranteed content; clearing it makes sure the screenshot is
    // taken once only.
    screenshotPath_.clear();
    f.overlay = overlay_;

    // Every drawn mesh, with the renderer it came from (for visibility) and that renderer's layer.
    std::vector<RenderPart> parts;
    // Runs parallel to f.items: owner[i] is the index in renderers_ of the renderer that item i
    // came from.
    std::vector<std::uint32_t> owner;
    for (std::uint32_t r = 0; r < renderers_.size(); ++r) {
        Renderer& renderer = *renderers_[r];
        parts.clear();
        renderer.gatherParts(parts);
        std::uint64_t rendererHash = 0x9e3779b97f4a7c15ull;
        const std::size_t firstItem = f.items.size();
        for (const RenderPart& part : parts) {
            DrawItem item;
            // A plain pointer: the shared one in parts goes at the next clear, so something else
            // must hold the mesh until the frame is drawn, as MeshRenderer does with its cached
            // asset.
            item.mesh = part.mesh.get();
            item.model = part.model;
            // A fallback mesh takes the fallback material whatever was set. Otherwise the part's
            // own material goes before the renderer's.
            if (part.mesh->fallback)
                item.material = &materials_.fallback();
            else
                item.material = &materials_.get(part.material ? part.material->path : renderer.material.path);
            item.tint = renderer.color;
            item.bounds = transformBounds(part.mesh->bounds, part.model);
            // Blended materials cast no shadow, even when the renderer asks for one.
            item.castShadows = renderer.castShadows && item.material->blend == BlendMode::Opaque;
            item.hash = hashPlacement(part.mesh->id, part.model);
            rendererHash = (rendererHash ^ item.hash) * 0x100000001b3ull;
            f.items.push_back(item);
            owner.push_back(r);
        }
        // What has not moved for a few frames goes into the shadow map kept between frames.
        if (rendererHash != renderer.partsHash_) {
            renderer.partsHash_ = rendererHash;
            renderer.movedFrame_ = frame_;
        }
        const bool still = frame_ - renderer.movedFrame_ >= kStillFrames;
        for (std::size_t i = firstItem; i < f.items.size(); ++i) f.items[i].still = still;
    }

    std::vector<Camera*> order = cameras_;
    // Lower depths are drawn first, and the stable sort leaves cameras of equal depth in order of
    // registration. Sorting a copy keeps cameras_ itself in that order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : order) {
        // Must come before the projection and pixel rectangle are read, or they could still
        // reflect the size before a resize.
        camera->setScreenSize(f.width, f.height);
        ViewPass v;
        v.view = camera->viewMatrix();
        v.projection = camera->projectionMatrix();
        v.viewProjection = v.projection * v.view;
        v.position = camera->transform().position();
        v.forward = camera->transform().forward();
        v.viewport = camera->pixelRect();
        v.clear = camera->clearFlags;
        v.background = camera->backgroundColor;
        v.farPlane = camera->farClipPlane;
        const Frustum frustum(v.viewProjection);
        // An item must be on a layer the camera shows and, with culling on, touch its frustum. A
        // renderer is stamped visible as soon as one item passes for one camera.
        for (std::uint32_t i = 0; i < f.items.size(); ++i) {
            Renderer& renderer = *renderers_[owner[i]];
            if (!camera->cullingMask.contains(renderer.object().layer()) ||
                (f.tuning.frustumCulling && !frustum.intersects(f.items[i].bounds)))
                continue;
            v.items.push_back(i);
            renderer.visibleFrame_ = frame_;
        }
        for (ParticleSystem* system : particles_) {
            if (system->particleCount() == 0 || !camera->cullingMask.contains(system->object().layer()))
                continue;
            // Emitters are tested against the frustum even when the culling of meshes is switched
            // off.
            if (!frustum.intersects(system->bounds())) continue;
            // One batch per emitter, shared by the views that see it.
            std::uint32_t index = 0;
            while (index < f.particles.size() && f.particles[index].system != system) ++index;
            if (index == f.particles.size()) f.particles.push_back({system});
            v.particles.push_back(index);
        }
        f.views.push_back(std::move(v));
    }

    // Debug lines and the sun's shadow belong to the first camera that paints the whole picture.
    const auto full = std::find_if(f.views.begin(), f.views.end(), [](const ViewPass& v) {
        return v.clear == ClearFlags::Skybox || v.clear == ClearFlags::SolidColor;
    });
    // If no camera clears the whole picture the first view stands in; without cameras main is null
    // and the shadow pass stays disabled.
    ViewPass* main = full != f.views.end() ? &*full : (f.views.empty() ? nullptr : &f.views.front());
    if (main) main->debugLines = true;
    if (main && f.quality.shadows == ShadowQuality::Map && f.quality.shadowMapSize > 0) {
        // f.views was filled in the order of the sorted cameras, so a view's position there also
        // finds its camera.
        const Camera* mainCam = order[static_cast<std::size_t>(main - f.views.data())];
        // The box is centred ahead of the camera, where the view needs it. A shadow distance of 80
        // with a farther far plane gives a reach of 40 and a centre 32 units ahead.
        const float reach = std::min(f.environment.shadowDistance, mainCam->farClipPlane) * 0.5f;
        const Vec3 dir = f.environment.sunDirection;
        const Vec3 centre = main->position + main->forward * reach * 0.8f;
        // lookAt needs an up vector that is not parallel to the view direction, so a nearly
        // vertical sun uses another axis.
        const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
        // A light view fixed to the world's origin, and the box around the centre moved only in steps
        // of an eighth of its size (it is that much larger to cover the same ground): shadows do not
        // crawl as the camera moves, and the map of unmoving casters is kept until the box steps.
        const Mat4 lightView = glm::lookAt(Vec3(0), dir, up);
        const float step = reach / 8, radius = reach + step;
        const Vec3 lc(lightView * Vec4(centre, 1));
        // With a reach of 40 the step is 5 and the radius 45. A centre at 13 snaps to 10, and the
        // box from -35 to 55 still contains the wanted span from -27 to 53.
        const float sx = std::floor(lc.x / step) * step, sy = std::floor(lc.y / step) * step;
        const float d = std::floor(-lc.z / step) * step;  // distance of the centre along the light
        // The depth range extends 4 radii back from the centre against the light and 2 radii
        // beyond it, so casters well outside the lit area can still throw shadows into it. A
        // negative near distance is fine in an orthographic projection.
        f.shadow.viewProjection =
            glm::ortho(sx - radius, sx + radius, sy - radius, sy + radius, d - radius * 4, d + radius * 2) *
            lightView;
        f.shadow.size = f.quality.shadowMapSize;
        f.shadow.enabled = true;
        const Frustum light(f.shadow.viewProjection);
        // Goes through all items rather than the view's own list, because a mesh outside the
        // picture may cast a shadow into it.
        for (std::uint32_t i = 0; i < f.items.size(); ++i)
            if (f.items[i].castShadows &&
                mainCam->cullingMask.contains(renderers_[owner[i]]->object().layer()) &&
                (!f.tuning.frustumCulling || light.intersects(f.items[i].bounds)))
                f.shadow.casters.push_back(i);
    }
}

void RenderService::render(World&) {
    const auto started = std::chrono::steady_clock::now();
    FrameData& f = *frameData_;
    buildFrame(f);
    // The time measured below includes this call, and with it whatever the backend spends on
    // presenting. The counters are read afterwards, as they describe the last frame drawn.
    backend_->draw(f);
    stats_ = {};
    stats_.renderMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    stats_.drawCalls = backend_->drawCalls();
    stats_.shadowCasters = backend_->shadowCasters();
    stats_.views = static_cast<int>(f.views.size());
    for (const ViewPass& v : f.views) {
        // Counted per view: a mesh seen by two cameras adds 2, and so do its particles' emitters
        // for each particle.
        stats_.draws += static_cast<int>(v.items.size());
        for (std::uint32_t p : v.particles)
            stats_.particles += static_cast<int>(f.particles[p].system->particleCount());
    }
    stats_.lines = static_cast<int>(f.lines.size() / 2);
}

// Makes the module's component types known to the registry.
void registerRenderTypes(TypeRegistry& types) {
    types.add<Camera>();
    types.add<MeshRenderer>();
    types.add<SkinnedMeshRenderer>();
    types.add<ParticleSystem>();
    types.add<RenderSettings>();
}

std::pair<int, int> parseWindowSize(std::string_view text, std::pair<int, int> fallback, Log& log) {
    const auto x = text.find_first_of("xX");
    long long w = 0, h = 0;
    // Parsing into a wider type lets oversized numbers fail the range test instead of being cut
    // down to int. "1280x720" gives 1280 and 720, while "100x720" is refused for its width and the
    // fallback is returned with a warning. A text that ends in x is no special case, since substr
    // may start at the very end.
    if (x != std::string_view::npos && parseInt(text.substr(0, x), w) && parseInt(text.substr(x + 1), h) &&
        w >= 160 && h >= 160 && w <= 16384 && h <= 16384)
        return {static_cast<int>(w), static_cast<int>(h)};
    log.warning("RENDER: --size \"", text,
                "\" is not WIDTHxHEIGHT with each 160 to 16384 (like 1280x720); using ", fallback.first, "x",
                fallback.second);
    return fallback;
}

}  // namespace pavouk
