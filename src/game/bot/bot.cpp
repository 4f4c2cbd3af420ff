/*
 * Turns what the bot sees into input events. Each poll first ends the click and key taps of the
 * poll before, then takes one branch: close an advert, play the level, or click through the menu.
 * Axes and held buttons are remembered, so only changes go into `out`. While a level is in view,
 * `stats_` gathers its numbers: inLevel starts it, count updates it, and endLevel has it reported
 * once before moving on.
 */
#include "bot/bot.h"

#include <algorithm>
#include <cstdio>

#include "core/text.h"
#include "input/input_service.h"
#include "player/playercontroller.h"
#include "store/settings.h"
#include "ui/button.h"
#include "ui/ui_service.h"

namespace pavouk {
namespace {

/// Frames between two clicks: a panel's button is pressed once, not every frame while it fades.
constexpr std::int64_t kClickPause = 30;

InputEvent event(InputEventKind kind, std::string_view name = {}, float value = 0) {
    InputEvent e;
    e.kind = kind;
    e.name = std::string(name);
    e.value = value;
    return e;
}

}  // namespace

std::string describeLevel(const BotLevelResult& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
    // Adding 0.5 before the cast rounds the health to the nearest whole number, as it is not
    // negative: 349.6 becomes 350.
    return cat("BOT: \"", r.scene, "\" level ", r.level, ": ", r.complete ? "complete" : "defeated",
               " after ", seconds, " s of game time, ", r.kills, " kills, ", r.shots, " shots, ", r.hits,
               " hits, ", static_cast<int>(r.healthLost + 0.5f), " health lost");
}

Bot::Bot(World& world, int levels) : world_(world), levels_(levels) {}

Bot& attachBot(World& world, int levels) {
    auto* input = world.service<InputService>();
    return static_cast<Bot&>(input->addSource(std::make_unique<Bot>(world, levels)));
}

// ---------------------------------------------------------------- the controls

void Bot::axis(std::string_view name, float value, std::vector<InputEvent>& out) {
    auto it = std::find_if(axes_.begin(), axes_.end(), [&](const auto& a) { return a.first == name; });
    if (it == axes_.end()) {
        // An axis that was never moved already rests at 0, so no entry or event is needed.
        if (value == 0) return;
        axes_.emplace_back(std::string(name), 0.0f);
        // The insertion may have moved the vector's storage, so the iterator is taken afresh.
        it = axes_.end() - 1;
    }
    if (it->second == value) return;
    it->second = value;
    out.push_back(event(InputEventKind::VirtualAxis, name, value));
}

void Bot::hold(std::string_view button, bool held, std::vector<InputEvent>& out) {
    auto it = std::find(held_.begin(), held_.end(), button);
    const bool was = it != held_.end();
    if (held == was) return;
    if (held)
        held_.emplace_back(button);
    else
        held_.erase(it);
    out.push_back(event(held ? InputEventKind::VirtualPress : InputEventKind::VirtualRelease, button));
}

void Bot::tapKey(std::string_view key, std::vector<InputEvent>& out) {
    out.push_back(event(InputEventKind::Press, key));
    // Remembered so that the next poll sends the release; the key stays down from one poll to the
    // next.
    keysDown_.emplace_back(key);
}

// Lets go of axes and held buttons only. Tapped keys and the pointer are released by the next
// poll. The axis entries stay, at 0, so a later call of axis still compares against the right
// value.
void Bot::releaseAll(std::vector<InputEvent>& out) {
    for (auto& [name, value] : axes_)
        if (value != 0) {
            value = 0;
            out.push_back(event(InputEventKind::VirtualAxis, name, 0));
        }
    for (const std::string& b : held_) out.push_back(event(InputEventKind::VirtualRelease, b));
    held_.clear();
}

void Bot::click(Vec2 at, std::int64_t frame, std::vector<InputEvent>& out) {
    // A click too soon is dropped, not queued; callers simply ask again on later frames. After a
    // click at frame 100 the next one goes out at 130 at the earliest.
    if (frame < nextClick_) return;
    // The move goes out before the press, so that the press lands at the new place.
    InputEvent move = event(InputEventKind::PointerMove);
    move.position = at;
    move.delta = at - pointer_;
    pointer_ = at;
    out.push_back(move);
    out.push_back(event(InputEventKind::Press, "mouse 0"));
    releasePointer_ = true;
    nextClick_ = frame + kClickPause;
}

void Bot::clickButton(std::string_view operation, std::int64_t frame, std::vector<InputEvent>& out) {
    const UiService* ui = world_.service<UiService>();
    if (!ui) return;
    for (Button* b : world_.findObjectsOfType<Button>()) {
        if (!b->interactable || b->operation != operation) continue;
        // A button without a screen rectangle cannot be clicked, so the search goes on to the next
        // one with the same operation.
        if (const std::optional<UiRect> rect = ui->screenRect(b->object())) {
            click(rect->center(), frame, out);
            return;
        }
    }
}

bool Bot::clickUnder(SceneObject& root, std::int64_t frame, std::vector<InputEvent>& out) {
    const UiService* ui = world_.service<UiService>();
    if (!ui) return false;
    for (Button* b : root.getComponentsInChildren<Button>()) {
        if (!b->interactable) continue;
        if (const std::optional<UiRect> rect = ui->screenRect(b->object())) {
            click(rect->center(), frame, out);
            // True means a button was found, even if the pause between clicks swallowed the press.
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the frame

void Bot::poll(std::int64_t frame, std::vector<InputEvent>& out) {
    // Releases come before any early return below, so nothing pressed in the last poll stays down,
    // not even after the Quit.
    if (releasePointer_) {
        out.push_back(event(InputEventKind::Release, "mouse 0"));
        releasePointer_ = false;
    }
    for (const std::string& k : keysDown_) out.push_back(event(InputEventKind::Release, k));
    keysDown_.clear();
    if (quit_) return;

    // An advert covers everything: wait until it can be closed, then close it.
    if (SceneObject* advert = world_.find("House advert")) {
        releaseAll(out);
        clickUnder(*advert, frame, out);
        return;
    }
    std::optional<LevelView> view = lookAtLevel(world_);
    if (view) {
        inLevel(*view, frame, out);
        return;
    }
    releaseAll(out);
    // Dropping the numbers here makes the next level start afresh.
    stats_.reset();
    if (world_.sceneName() == "menu") inMenu(frame, out);
}

void Bot::inMenu(std::int64_t frame, std::vector<InputEvent>& out) {
    const Settings* settings = world_.service<Settings>();
    int level = settings ? settings->getInt("level", 0) : 0;
    // Wraps the stored level onto twelve buttons: 0 gives "a1", 11 gives "a12", 12 gives "a1"
    // again; a negative level counts as 0.
    level = level < 0 ? 0 : level % 12;
    const std::string button = cat("a", level + 1);
    // The level buttons are behind the PLAY button.
    const UiService* ui = world_.service<UiService>();
    for (Button* b : world_.findObjectsOfType<Button>())
        if (b->interactable && b->operation == button && ui && ui->screenRect(b->object())) {
            clickButton(button, frame, out);
            return;
        }
    clickButton("Play", frame, out);
}

void Bot::inLevel(LevelView& view, std::int64_t frame, std::vector<InputEvent>& out) {
    if (!view.player) {
        // Dead: nothing to do with the hands or feet until the defeat panel offers a restart.
        releaseAll(out);
        // endLevel reads `stats_`, so a defeat seen before any player was is ignored.
        if (view.defeated && stats_) endLevel(view, frame, out);
        return;
    }
    // A different player object means a new start, a restart included: the numbers and the fight's
    // memory begin again.
    if (!stats_ || stats_->player != view.player->handle()) {
        stats_ = Stats{};  // not emplace(): clang sees Stats as not default-constructible inside Bot
        stats_->player = view.player->handle();
        stats_->startTime = world_.time().time;
        stats_->scene = world_.sceneName();
        const Settings* settings = world_.service<Settings>();
        stats_->level = settings ? settings->getInt("level", 0) : 0;
        // Taken as the baseline, so the first count sees no loss.
        stats_->lastHealth = view.health + view.armour;
        fight_ = Fight{};
        fight_.lastPlace = view.feet;
        fight_.stuckSince = frame;
        fight_.startFrame = frame;
    }
    // Counted before the panels are checked, so the last kill or bite still gets into the report.
    count(view);
    if (view.complete || view.defeated) {
        endLevel(view, frame, out);
        return;
    }
    if (view.paused) {
        releaseAll(out);
        clickButton("pause", frame, out);
        return;
    }
    fight(view, frame, out);
}

void Bot::endLevel(const LevelView& view, std::int64_t frame, std::vector<InputEvent>& out) {
    releaseAll(out);
    // Runs on each frame the panel is up, hence the flag. The report adds to `results_`, so it
    // must precede the check below: with `levels_` 1 the bot quits at the first panel. A defeat
    // counts as a level too, and 0 means no limit.
    if (!stats_->reported) report(view, view.complete);
    if (levels_ > 0 && static_cast<int>(results_.size()) >= levels_) {
        out.push_back(event(InputEventKind::Quit));
        quit_ = true;
        return;
    }
    clickButton(view.complete ? "nextLevel" : "restart", frame, out);
}

void Bot::count(const LevelView& view) {
    Stats& s = *stats_;
    // Bites take the armour first: both count as health lost.
    const float health = view.health + view.armour;
    // Only drops add up; healing just moves the baseline. 100, 80, 90, 70 gives 20 + 20 = 40 lost.
    if (health < s.lastHealth) s.healthLost += s.lastHealth - health;
    s.lastHealth = health;
    // Comparing within one weapon keeps a switch from looking like shots. A magazine going from 30
    // to 27 adds 3; a reload back to 30 adds nothing.
    if (view.weapon == s.lastWeapon && view.magazine < s.lastMagazine)
        s.shots += s.lastMagazine - view.magazine;
    s.lastWeapon = view.weapon;
    s.lastMagazine = view.magazine;
    for (const SpiderSeen& seen : view.spiders) {
        auto it = std::find_if(s.spiders.begin(), s.spiders.end(),
                               [&](const Stats::Spider& k) { return k.object == seen.object; });
        if (it == s.spiders.end()) {
            // A spider first seen dead is not tracked, so it is never counted as a kill.
            if (seen.alive) s.spiders.push_back({seen.object, seen.health, true});
            continue;
        }
        // One hit per look, however much health went: two bullets landing between two polls count
        // once.
        if (seen.health < it->health) ++s.hits;
        // Counted on the change from alive to dead, so a body that stays in view adds no more
        // kills.
        if (it->alive && !seen.alive) ++s.kills;
        it->health = seen.health;
        it->alive = seen.alive;
    }
}

void Bot::report(const LevelView& /*view*/, bool complete) {
    Stats& s = *stats_;
    s.reported = true;
    BotLevelResult r;
    r.scene = s.scene;
    r.level = s.level;
    r.complete = complete;
    r.seconds = world_.time().time - s.startTime;
    r.kills = s.kills;
    r.shots = s.shots;
    r.hits = s.hits;
    r.healthLost = s.healthLost;
    results_.push_back(r);
    world_.log().info(describeLevel(r));
}

}  // namespace pavouk
