/*
 * Runs a world's canvas UI on an ImGui context of its own. A frame has three steps in this order:
 * beginFrame() runs the clicks and slider changes queued by the last render() and hands touches to
 * the touch controls; render() lays out the canvases, feeds ImGui the pointer, tests the widgets
 * and builds the draw lists; drawOverlay() sends those lists to OpenGL. Clicks and value changes
 * do not act inside the ImGui frame, they are only queued in pending_. The layout is computed anew
 * where it is needed and not stored, so it follows the scene as it stands.
 */
#include "ui/ui_service.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <system_error>

#include "input/input_service.h"
#include "ui/button.h"
#include "ui/graphic.h"
#include "ui/slider.h"

namespace pavouk {
namespace {

/// Makes this service's ImGui context current for a scope: ImGui keeps one current context per
/// process, and two worlds may each have a UI.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(c);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

ImFont* loadFont(ImGuiIO& io, const std::filesystem::path& file, float size, Log& log) {
    std::error_code ec;
    // Checked first because ImGui treats a font file it cannot open as a programming error; the
    // error_code form reports a bad path as false instead of throwing.
    if (std::filesystem::is_regular_file(file, ec)) {
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 2;
        if (ImFont* f =
                io.Fonts->AddFontFromFileTTF(file.c_str(), size, &config, io.Fonts->GetGlyphRangesDefault()))
            return f;
    }
    log.error("UI: cannot load the font ", file.string(),
              "; texts use ImGui's built-in font (install fonts-dejavu)");
    ImFontConfig config;
    config.SizePixels = size;
    return io.Fonts->AddFontDefault(&config);
}

}  // namespace

UiService::UiService(World& world, UiOptions options)
    : world_(world), options_(std::move(options)), screen_(options_.screenSize) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // layout comes from scenes, not from a file ImGui would write
    io.LogFilename = nullptr;
    fonts_[0] = loadFont(io, options_.font, options_.bakedFontSize, world_.log());
    fonts_[1] = loadFont(io, options_.boldFont, options_.bakedFontSize, world_.log());
    // NewFrame() needs a built atlas, and render() may run before drawOverlay() has set up the
    // OpenGL backend.
    io.Fonts->Build();
    ImGui::GetStyle().AntiAliasedFill = true;
    ImGui::SetCurrentContext(previous);
    touch_.setLog(&world_.log());
}

UiService::~UiService() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    // The backend keeps its state in the current context, so it must go before the context does,
    // and only if it was set up.
    if (backendReady_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
    // If the context just destroyed was the current one, restoring it would leave ImGui with a
    // dangling pointer.
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

void UiService::setScreenSize(Vec2 pixels) {
    // A size with a zero or negative side is ignored and the last one kept.
    if (pixels.x > 0 && pixels.y > 0) screen_ = pixels;
}

void UiService::addCanvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void UiService::removeCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

std::optional<UiRect> UiService::screenRect(const SceneObject& object) const {
    for (const LaidOut& l : layoutCanvases(canvases_, screen_))
        if (l.object == &object) return l.rect;
    return std::nullopt;
}

void UiService::beginFrame(World& world) {
    // The list is moved out before it runs, so nothing an action does can change the list being
    // walked.
    auto actions = std::move(pending_);
    pending_.clear();
    for (auto& a : actions) a();

    InputService* input = world.service<InputService>();
    if (!input) return;
    const std::vector<LaidOut> layout = layoutCanvases(canvases_, screen_);
    touch_.process(*input, world.time().unscaledDeltaTime,
                   [&](const TouchControl& c, UiRect& rect, float& scale) {
                       for (const LaidOut& l : layout) {
                           if (l.object != &c.object()) continue;
                           rect = l.rect;
                           scale = l.scale;
                           return true;
                       }
                       return false;
                   });
}

UiService::Pointer UiService::uiPointer() {
    Pointer p;
    InputService* input = world_.service<InputService>();
    if (!input || input->cursorLocked()) return p;  // a locked cursor aims the game, not the menus
    const auto& touches = input->touches();
    if (input->lastDevice() == InputDevice::Touch || !touches.empty()) {
        // The oldest finger that no touch control holds acts as the UI's mouse until it lifts.
        auto find = [&](int id) {
            return std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == id; });
        };
        // Once its finger is gone from the list, the UI is free to follow a new one.
        if (uiFinger_ && find(*uiFinger_) == touches.end()) uiFinger_.reset();
        if (!uiFinger_) {
            // Only a finger that has just landed qualifies, so one already down cannot press a
            // widget by sliding over it. claims() reflects the touches handed out in beginFrame(),
            // which must therefore run before render().
            for (const Touch& t : touches)
                if (t.began && !touch_.claims(t.id)) {
                    uiFinger_ = t.id;
                    break;
                }
        }
        if (uiFinger_) {
            const Touch& t = *find(*uiFinger_);
            p.position = t.position;
            p.present = true;
            // A tap that lands and lifts within one frame is held for this frame and released in the next.
            p.down = t.phase != TouchPhase::Ended || t.began;
            return p;
        }
        if (input->lastDevice() == InputDevice::Touch) {
            p.position = lastPointer_;  // the last finger lifted here: let ImGui see the release in place
            p.present = true;
            return p;
        }
    }
    p.position = input->mousePosition();
    p.present = true;
    // getKeyDown() adds a click that was pressed and let go within one frame.
    p.down = input->getKey("mouse 0") || input->getKeyDown("mouse 0");
    return p;
}

bool UiService::catchesPointer(const SceneObject& o) const {
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        // A graphic that is a raycast target blocks the pointer even if it is no button or slider,
        // so a panel shields the widgets below it.
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
        if (auto* t = dynamic_cast<const TouchControl*>(c.get()); t && touch_.visible(*t)) return true;
    }
    return false;
}

bool UiService::isPointerOverUi() const {
    const InputService* input = world_.service<InputService>();
    if (!input || input->cursorLocked()) return false;
    const Vec2 at = input->pointerPosition();
    // Worked out from the layout and not asked of ImGui, so the answer does not depend on render()
    // having run this frame.
    const std::vector<LaidOut> layout = layoutCanvases(canvases_, screen_);
    return std::any_of(layout.begin(), layout.end(),
                       [&](const LaidOut& l) { return l.rect.contains(at) && catchesPointer(*l.object); });
}

void UiService::render(World& world) {
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screen_.x, screen_.y);
    // ImGui requires a positive time step, so a frame of zero length counts as 0.1 ms.
    io.DeltaTime = std::max(world.time().unscaledDeltaTime, 1e-4f);
    // Fed from our input layer: ImGui's SDL backend reads SDL's global mouse and ignores fingers.
    const Pointer pointer = uiPointer();
    if (pointer.present) lastPointer_ = pointer.position;
    // A position of -FLT_MAX tells ImGui that there is no mouse, so nothing is hovered.
    io.MousePos =
        pointer.present ? ImVec2(pointer.position.x, pointer.position.y) : ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = pointer.down;
    if (const InputService* input = world.service<InputService>(); input && pointer.present)
        io.MouseWheel = input->wheel();

    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // One window without padding or border covers the screen, so its clip area cuts nothing at the
    // edges and widgets can be placed in screen pixels.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##pavouk-ui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav);
    const std::vector<LaidOut> layout = layoutCanvases(canvases_, screen_);
    // interact() comes first because draw() reads the hover and hold states it collects.
    interact(layout);
    draw(layout);
    drawScreenTexts();
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::Render();

    const ImDrawData* d = ImGui::GetDrawData();
    lastVertices_ = d ? d->TotalVtxCount : 0;
}

void UiService::drawScreenText(Vec2 position, std::string text, Vec4 colour, float size) {
    if (text.empty()) return;
    // Queued for the next render(), which empties the queue, so a lasting text must be asked for
    // again each frame.
    screenTexts_.push_back({position, std::move(text), colour, std::max(1.0f, size)});
}

void UiService::drawScreenTexts() {
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    auto* font = static_cast<ImFont*>(fonts_[0]);
    for (const ScreenText& t : screenTexts_) {
        const char* begin = t.text.data();
        const char* end = begin + t.text.size();
        const ImVec2 extent = font->CalcTextSizeA(t.size, FLT_MAX, 0, begin, end);
        const ImVec2 at(t.position.x - extent.x * 0.5f, t.position.y - extent.y * 0.5f);
        // A dark copy behind keeps the text readable over any scene.
        const float shadow = std::max(1.0f, t.size / 16);
        dl.AddText(font, t.size, ImVec2(at.x + shadow, at.y + shadow), IM_COL32(0, 0, 0, 200), begin, end);
        dl.AddText(font, t.size, at,
                   ImGui::ColorConvertFloat4ToU32(ImVec4(t.colour.x, t.colour.y, t.colour.z, t.colour.w)),
                   begin, end);
    }
    screenTexts_.clear();
}

void UiService::interact(const std::vector<LaidOut>& layout) {
    // ImGui gives the pointer to the first item submitted under it, so the topmost widget goes first.
    interaction_.clear();
    const ImGuiIO& io = ImGui::GetIO();
    for (auto it = layout.rbegin(); it != layout.rend(); ++it) {
        const LaidOut& l = *it;
        // ImGui does not accept an invisible button of zero size, and objects that do not catch
        // the pointer must let it through to those below.
        if (l.rect.size.x < 1 || l.rect.size.y < 1 || !catchesPointer(*l.object)) continue;
        ImGui::SetCursorScreenPos(ImVec2(l.rect.min.x, l.rect.min.y));
        // All hit areas share one label, so the object's handle tells them apart. The id must also
        // stay the same from frame to frame, or ImGui would lose the item being held.
        ImGui::PushID(static_cast<int>(std::hash<ObjectHandle>()(l.object->handle())));
        const bool clicked = ImGui::InvisibleButton("##hit", ImVec2(l.rect.size.x, l.rect.size.y));
        // These ask about the last item submitted, so they must be read before the next object's
        // button.
        const Interaction state{ImGui::IsItemHovered(), ImGui::IsItemActive()};
        ImGui::PopID();
        for (const auto& c : l.object->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* b = dynamic_cast<Button*>(c.get())) {
                interaction_[b->id()] = state;
                // Queued with a Ref and checked again when run, because the button may be
                // destroyed, disabled or made non-interactable by then.
                if (clicked && b->interactable)
                    pending_.push_back([ref = Ref<Button>(b)] {
                        if (Button* button = ref.get();
                            button && button->isActiveAndEnabled() && button->interactable)
                            button->click();
                    });
            } else if (auto* s = dynamic_cast<Slider*>(c.get())) {
                interaction_[s->id()] = state;
                if (!state.held || !s->interactable) continue;
                const UiRect& r = l.rect;
                float t = 0;
                switch (s->direction) {
                    case SliderDirection::LeftToRight:
                        // With the rectangle from x 100 to 300 and the mouse at 250, t is 0.75,
                        // and a slider from 0 to 10 is asked for 7.5. A drag past the end gives a
                        // t outside 0..1, which is clamped below.
                        t = (io.MousePos.x - r.min.x) / r.size.x;
                        break;
                    case SliderDirection::RightToLeft:
                        t = (r.max().x - io.MousePos.x) / r.size.x;
                        break;
                    case SliderDirection::BottomToTop:
                        t = (r.max().y - io.MousePos.y) / r.size.y;
                        break;
                    case SliderDirection::TopToBottom:
                        t = (io.MousePos.y - r.min.y) / r.size.y;
                        break;
                }
                const float v =
                    s->clampValue(s->minValue + (s->maxValue - s->minValue) * std::clamp(t, 0.0f, 1.0f));
                if (v != s->value)
                    pending_.push_back([ref = Ref<Slider>(s), v] {
                        if (Slider* slider = ref.get();
                            slider && slider->isActiveAndEnabled() && slider->interactable)
                            slider->setValue(v);
                    });
            }
        }
    }
}

void UiService::drawOverlay() {
    ContextScope scope(context_);
    // Set up on the first draw and not in the constructor, so a UI can be built and rendered
    // without an OpenGL context. After a failure the next call tries again.
    if (!backendReady_) {
        if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
            world_.log().error("UI: cannot set up ImGui's OpenGL backend; the UI is not drawn");
            return;
        }
        backendReady_ = true;
    }
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return;
    ImGui_ImplOpenGL3_NewFrame();  // uploads the font atlas on first use
    // Frames built before the atlas had its GL texture refer to texture 0: point them at the atlas.
    const ImTextureID atlas = ImGui::GetIO().Fonts->TexID;
    // Pictures are not affected: drawPicture() draws a plain rectangle instead of adding an image
    // with texture 0.
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (cmd.TextureId == ImTextureID{}) cmd.TextureId = atlas;
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace pavouk
