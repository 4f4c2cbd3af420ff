#pragma once
// The UI service: lays out the canvases, runs one Dear ImGui frame per game frame (hit-testing the
// pointer against buttons and sliders and building the draw lists) and drives the touch controls.
//
// Frame: beginFrame (after the input service's) delivers last frame's clicks and slider moves to their
// bound operations, so game code sees them in the update phase like any other input, and hands this
// frame's touches to the touch controls. render (after the late updates) draws what the game set this
// frame. Headless runs do the same without drawing: ImGui lays out and hit-tests without a renderer.
//
// With a window, the renderer calls drawOverlay() from its overlay hook, with its OpenGL context current.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/service.h"
#include "core/world.h"
#include "ui/touch_controls.h"
#include "ui/ui_layout.h"

struct ImGuiContext;

namespace pavouk {

class Button;
class Slider;

struct UiOptions {
    /// Screen size until setScreenSize() says otherwise (headless runs keep it).
    Vec2 screenSize{1280, 720};
    std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    /// Glyph size baked into the font atlas; texts of other sizes are scaled from it.
    float bakedFontSize = 48;
};

class UiService : public Service {
public:
    explicit UiService(World& world, UiOptions options = {});
    ~UiService() override;
    UiService(const UiService&) = delete;
    UiService& operator=(const UiService&) = delete;

    void beginFrame(World& world) override;
    void render(World& world) override;

    /// The drawable size in pixels (the window's, set by whoever owns the window).
    void setScreenSize(Vec2 pixels);
    [[nodiscard]] Vec2 screenSize() const { return screen_; }

    /// The pointer is over a widget that catches it (a button, a slider, a graphic with raycastTarget,
    /// a visible touch control), as laid out now.
    [[nodiscard]] bool isPointerOverUi() const;
    /// Where an object is on the screen now, if it is below an active canvas.
    [[nodiscard]] std::optional<UiRect> screenRect(const SceneObject& object) const;

    /// Draws a text in the next UI frame only, above every canvas, centred on `position` (screen
    /// pixels from the top left, as canvases are laid out). For debug views: labels at world points
    /// projected by a camera.
    void drawScreenText(Vec2 position, std::string text, Vec4 colour = Vec4(1), float size = 16);

    /// Called after every button click, whoever clicked it (pointer, pad, code): the game's interface
    /// sound. One listener; set it to nothing to stop.
    std::function<void(const Button&)> onButtonClick;

    [[nodiscard]] TouchControls& touchControls() { return touch_; }
    [[nodiscard]] const TouchControls& touchControls() const { return touch_; }

    /// Draws the last frame's UI with OpenGL 3.3; call with the renderer's context current, after the
    /// scene. Sets up ImGui's OpenGL backend on first use.
    void drawOverlay();
    /// Turns an image's texture path into an OpenGL texture name (0: none, drawn as a plain colour).
    /// The renderer owns the textures.
    void setTextureResolver(std::function<std::uint32_t(const AssetRef&)> resolve) {
        resolveTexture_ = std::move(resolve);
    }

    // ---- used by the components ----
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

    /// Vertices of the last frame's UI (0 before the first frame); lets tests see that widgets drew.
    [[nodiscard]] int lastVertexCount() const { return lastVertices_; }

private:
    struct Pointer {
        Vec2 position{0, 0};
        bool present = false;
        bool down = false;
    };
    struct Interaction {
        bool hovered = false;
        bool held = false;
    };
    struct ScreenText {
        Vec2 position;
        std::string text;
        Vec4 colour;
        float size;
    };

    [[nodiscard]] Pointer uiPointer();
    [[nodiscard]] bool catchesPointer(const SceneObject& o) const;
    void interact(const std::vector<LaidOut>& layout);
    void draw(const std::vector<LaidOut>& layout);
    void drawScreenTexts();

    World& world_;
    UiOptions options_;
    Vec2 screen_;
    ImGuiContext* context_ = nullptr;
    void* fonts_[2] = {nullptr, nullptr};  // ImFont*: regular, bold
    bool backendReady_ = false;
    std::vector<Canvas*> canvases_;
    TouchControls touch_;
    std::vector<std::function<void()>> pending_;  // clicks and slider moves for the next frame
    std::vector<ScreenText> screenTexts_;         // for the next frame; the buffer is kept
    std::unordered_map<ComponentId, Interaction> interaction_;
    std::optional<int> uiFinger_;
    Vec2 lastPointer_{-1e9f, -1e9f};
    std::function<std::uint32_t(const AssetRef&)> resolveTexture_;
    int lastVertices_ = 0;
};

}  // namespace pavouk
