/*
 * Runs one advert at a time as a panel of UI objects in the world. show stores the callback,
 * builds the panel and moves on to the next advert; tick then adds real time and refreshes the
 * countdown, bar and button until the length is reached. Both that and a permitted press of the
 * close button lead to end, which removes the panel and reports the result. The stored callback
 * doubles as the flag that an advert is up, so it is set before the panel is refreshed and cleared
 * before it is called.
 */
#include "ads/house_ads.h"

#include <algorithm>
#include <cmath>

#include "core/world.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/images.h"
#include "ui/rect_transform.h"
#include "ui/text_label.h"

namespace pavouk {
namespace {

// Above every canvas a scene can make.
constexpr int kPanelSortOrder = 30000;

RectTransform& place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    auto& r = o.addComponent<RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

// The new object gets no RectTransform here, so the caller has to follow up with place.
Text& label(World& world, SceneObject& parent, const char* name, std::string text, float size, bool bold,
            Vec4 colour, TextAnchor alignment) {
    SceneObject& o = world.createObject(name, &parent);
    auto& t = o.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.bold = bold;
    t.color = colour;
    t.alignment = alignment;
    return t;
}

// Rounds up, so 1.8 seconds left reads as 2, and never goes below 0. The small tolerance stops a
// float error from adding a second: 3.00005 still reads as 3.
int wholeSecondsLeft(float seconds) {
    return std::max(0, static_cast<int>(std::ceil(seconds - 1e-4f)));
}

}  // namespace

HouseAdProvider::HouseAdProvider(World& world, const AdsConfig& config)
    : world_(world), closeAfter_(config.closeAfter), length_(config.length), adverts_(config.houseAdverts) {
    // Keeps the list from ever being empty, which show relies on when it indexes it and takes the
    // remainder by its size.
    if (adverts_.empty()) adverts_.push_back({"Pavouk", "More levels, more spiders, more weapons.", ""});
}

HouseAdProvider::~HouseAdProvider() = default;

void HouseAdProvider::initialize(const std::string&, bool) {
    initialized_ = true;
}

bool HouseAdProvider::isReady(std::string_view) const {
    return initialized_ && !showing();
}

bool HouseAdProvider::show(std::string_view, bool rewarded, std::function<void(int)> done) {
    if (!initialized_ || showing()) return false;
    rewarded_ = rewarded;
    elapsed_ = 0;
    // The callback must not be empty, because showing() tests it: with an empty one, tick and
    // close would act as if no advert were up. It also has to be in place before refresh, which
    // asks canClose().
    done_ = std::move(done);
    build(adverts_[next_]);
    next_ = (next_ + 1) % adverts_.size();
    refresh();
    return true;
}

bool HouseAdProvider::canClose() const {
    return showing() && (rewarded_ || elapsed_ >= closeAfter_);
}

// With closeAfter 5 and length 15, an interstitial at 3.2 seconds reads "You can close this in 2
// s" and at 6 seconds "Ends in 9 s". A rewarded advert at 6 seconds reads "Reward in 9 s".
std::string HouseAdProvider::countdownText() const {
    if (rewarded_) {
        const int left = wholeSecondsLeft(length_ - elapsed_);
        return left > 0 ? cat("Reward in ", left, " s") : "Reward earned";
    }
    const int toClose = wholeSecondsLeft(closeAfter_ - elapsed_);
    if (toClose > 0) return cat("You can close this in ", toClose, " s");
    return cat("Ends in ", wholeSecondsLeft(length_ - elapsed_), " s");
}

void HouseAdProvider::close() {
    // Also drops a press that arrives after the advert has ended, since canClose() is false when
    // nothing is showing.
    if (!canClose()) return;
    end(elapsed_ >= length_ ? AdResult::Finished : AdResult::Skipped);
}

void HouseAdProvider::tick(World&, float realSeconds) {
    if (!showing()) return;
    // A negative frame time counts as 0, so the countdown cannot run backwards.
    elapsed_ += std::max(0.0f, realSeconds);
    if (elapsed_ >= length_) {
        end(AdResult::Finished);
        return;
    }
    refresh();
}

void HouseAdProvider::end(AdResult result) {
    if (SceneObject* root = root_.get()) world_.destroy(*root);
    root_.reset();
    // The callback is moved out and the member cleared before the call, so showing() is already
    // false inside it. A callback that starts another advert then sets a fresh done_ without
    // replacing the function that is running.
    std::function<void(int)> done = std::move(done_);
    done_ = nullptr;
    if (done) done(static_cast<int>(result));
}

void HouseAdProvider::refresh() {
    if (Text* t = countdown_.get()) t->text = countdownText();
    // Three seconds into a 15 second advert fill 0.2 of the bar. A parsed config has a length of
    // at least 1, so the divisor is not zero.
    if (Image* bar = progress_.get()) bar->fillAmount = std::clamp(elapsed_ / length_, 0.0f, 1.0f);
    const bool closable = canClose();
    if (Button* b = closeButton_.get()) {
        b->interactable = closable;
        b->color = closable ? Vec4(0.93f, 0.77f, 0.22f, 1) : Vec4(0.3f, 0.3f, 0.28f, 1);
    }
    if (Text* t = closeLabel_.get()) t->text = rewarded_ && elapsed_ < length_ ? "Skip (no reward)" : "Close";
}

void HouseAdProvider::build(const HouseAdvert& advert) {
    World& w = world_;
    SceneObject& root = w.createObject("House advert");
    w.keepAcrossLoads(root);  // a scene load under the advert does not take it away
    root.addComponent<Canvas>().sortOrder = kPanelSortOrder;
    // end() takes the panel down through this one reference, so every part is created somewhere
    // below the root.
    root_ = &root;

    // The cover takes every press that is not on the close button.
    SceneObject& cover = w.createObject("Cover", &root);
    place(cover, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    cover.addComponent<Image>().color = {0.03f, 0.035f, 0.03f, 0.97f};

    SceneObject& frame = w.createObject("Frame", &root);
    place(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {1120, 420});
    frame.addComponent<Image>().color = {0.1f, 0.11f, 0.09f, 1};

    SceneObject& tag = w.createObject("Tag", &root);
    place(tag, {0, 0}, {0, 0}, {120, 36}, {200, 40});
    tag.addComponent<Image>().color = {0.93f, 0.77f, 0.22f, 1};
    label(w, tag, "Text", "Advertisement", 22, true, {0.08f, 0.07f, 0.03f, 1}, TextAnchor::MiddleCenter);
    // The label's Text is not kept, so its object is reached as the tag's last child; nothing may
    // be added to the tag in between.
    place(*tag.children().back(), {0, 0}, {1, 1}, {0, 0}, {0, 0});

    if (!advert.picture.empty()) {
        SceneObject& picture = w.createObject("Picture", &frame);
        place(picture, {0, 0.5f}, {0, 0.5f}, {260, 0}, {480, 400});  // 6:5, inside the frame
        picture.addComponent<RawImage>().texture = AssetRef{advert.picture};
    }
    const bool withPicture = !advert.picture.empty();
    // Taking positions as centres, the picture covers 20 to 500 of the frame's 1120 units. The
    // text, 520 wide and centred at 560 + 265 = 825, then runs from 565 to 1085 and clears it.
    const Vec2 textAt = withPicture ? Vec2(265, -50) : Vec2(0, -50);
    const float textWidth = withPicture ? 520 : 1000;
    // The game's own name in its red, as on the menu: the advert is for this game's content.
    Text& brand = label(w, frame, "Brand", "PAVOUK", 72, true, {0.86f, 0.22f, 0.12f, 1},
                        withPicture ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
    place(brand.object(), {0.5f, 0.5f}, {0.5f, 0.5f}, textAt - Vec2(0, 110), {textWidth, 90});
    Text& headline = label(w, frame, "Headline", advert.headline, 44, true, {1, 0.95f, 0.85f, 1},
                           withPicture ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
    place(headline.object(), {0.5f, 0.5f}, {0.5f, 0.5f}, textAt, {textWidth, 120});
    Text& body = label(w, frame, "Body", advert.body, 26, false, {0.85f, 0.85f, 0.8f, 1},
                       withPicture ? TextAnchor::UpperLeft : TextAnchor::UpperCenter);
    place(body.object(), {0.5f, 0.5f}, {0.5f, 0.5f}, textAt + Vec2(0, 170), {textWidth, 220});

    // Starts empty; refresh() writes the text once show has built the panel.
    Text& countdown =
        label(w, root, "Countdown", "", 24, false, {0.9f, 0.9f, 0.85f, 1}, TextAnchor::MiddleRight);
    place(countdown.object(), {1, 0}, {1, 0}, {-470, 36}, {440, 40});
    countdown_ = &countdown;

    SceneObject& closer = w.createObject("Close", &root);
    place(closer, {1, 0}, {1, 0}, {-120, 36}, {200, 44});
    auto& button = closer.addComponent<Button>();
    button.onClick = [this] { this->close(); };
    closeButton_ = &button;
    Text& closeText =
        label(w, closer, "Text", "Close", 22, true, {0.08f, 0.07f, 0.03f, 1}, TextAnchor::MiddleCenter);
    place(closeText.object(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    closeLabel_ = &closeText;

    SceneObject& track = w.createObject("Progress", &root);
    place(track, {0, 1}, {1, 1}, {0, -6}, {0, 12});
    track.addComponent<Image>().color = {0.2f, 0.2f, 0.18f, 1};
    SceneObject& fill = w.createObject("Fill", &track);
    place(fill, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& bar = fill.addComponent<Image>();
    bar.color = {0.93f, 0.77f, 0.22f, 1};
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    progress_ = &bar;
}

}  // namespace pavouk
