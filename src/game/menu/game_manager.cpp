/*
 * Runs the main menu on top of the stored settings. awake fills in missing settings and applies
 * the graphics quality; start then reads them to set the level, the coins and the item flags, so
 * it relies on awake having run. From there on update answers the back key, while the operations
 * bound in describe serve the buttons: they switch panels, spend coins, load scenes and open
 * pages. Choices such as level, slot button and quality go back into the settings store, which
 * carries them beyond this menu.
 */
#include "menu/game_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "app/app_services.h"
#include "input/input_service.h"
#include "menu/first_run.h"
#include "menu/items_manager.h"
#include "menu/level_table.h"
#include "render/render_service.h"
#include "render/renderer.h"
#include "scene/scene_manager.h"
#include "shared/input_capture.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/slider.h"
#include "ui/text_label.h"

namespace pavouk {

// The strings are the names by which fields and operations are reached from outside the class, so
// renaming a C++ member must leave its string as it is.
void GameManager::describe(TypeBuilder<GameManager>& t) {
    t.field("Level", &GameManager::Level)
        .field("Coins", &GameManager::Coins)
        .field("CoinsSpent", &GameManager::CoinsSpent)
        .field("ItemSelected", &GameManager::ItemSelected)
        .field("TurnTable", &GameManager::TurnTable)
        .field("Speed", &GameManager::Speed)
        .field("zbrane", &GameManager::zbrane)
        .field("amazon", &GameManager::amazon)
        .field("canvasy", &GameManager::canvasy)
        .field("dino", &GameManager::dino)
        .field("dinoVyply", &GameManager::dinoVyply)
        .field("dinoParent", &GameManager::dinoParent)
        .field("tlacitka", &GameManager::tlacitka)
        .field("weapontlacitko", &GameManager::weapontlacitko)
        .field("QualitySlider", &GameManager::QualitySlider)
        .field("quitConfirm", &GameManager::quitConfirm)
        .field("percentLabel", &GameManager::percentLabel)
        .field("links", &GameManager::links)
        .operation("Purchase", &GameManager::Purchase)
        .operation("ResetPurshase", &GameManager::ResetPurshase)
        .operation("vypniDino", &GameManager::vypniDino)
        .operation("a1", &GameManager::a1)
        .operation("a2", &GameManager::a2)
        .operation("a3", &GameManager::a3)
        .operation("a4", &GameManager::a4)
        .operation("a5", &GameManager::a5)
        .operation("a6", &GameManager::a6)
        .operation("a7", &GameManager::a7)
        .operation("a8", &GameManager::a8)
        .operation("a9", &GameManager::a9)
        .operation("a10", &GameManager::a10)
        .operation("a11", &GameManager::a11)
        .operation("a12", &GameManager::a12)
        .operation("jedna", &GameManager::jedna)
        .operation("dva", &GameManager::dva)
        .operation("tri", &GameManager::tri)
        .operation("Play", &GameManager::Play)
        .operation("back", &GameManager::back)
        .operation("Children", &GameManager::Children)
        .operation("ChangeToScene", &GameManager::ChangeToScene)
        .operation("exit", &GameManager::exit)
        .operation("facebook", &GameManager::facebook)
        .operation("youtube", &GameManager::youtube)
        .operation("google", &GameManager::google)
        .operation("moregames", &GameManager::moregames)
        .operation("OnQualitySliderChange", &GameManager::OnQualitySliderChange);
}

// Logs and returns null when the store is absent, so callers have to test the result before using
// it.
Settings* GameManager::settings() const {
    Settings* s = world().service<Settings>();
    if (!s) world().log().error("GameManager on \"", object().name(), "\": the world has no stored settings");
    return s;
}

// ---- creation and start ----

void GameManager::awake() {
    Settings* s = settings();
    if (!s) return;
    // Has to precede the reads below and those in start, since on a first run the keys do not
    // exist until now.
    initialiseStoredSettings(*s);
    links_ = MenuLinks::load(world(), links.path);
    const float quality = storedQuality(*s);
    if (Slider* slider = QualitySlider.get())
        slider->value = quality;  // set quietly: the call below is the one announcement
    else
        world().log().error("GameManager on \"", object().name(), "\": QualitySlider is not set");
    if (!percentLabel)
        world().log().error("GameManager on \"", object().name(), "\": percentLabel is not set");
    // Runs even without a slider or label, because it also applies the level to the renderer and
    // writes it back; a stored level that had to be clamped is thereby replaced.
    OnQualitySliderChange(quality);
}

// Fits the stored level into the range that both the renderer and the slider allow. With six
// quality levels and a slider from 0 to 3, lo is 0 and hi is 3, so a stored 5 is logged and comes
// back as 3.
float GameManager::storedQuality(Settings& s) {
    int lo = 0;
    int hi = 5;
    if (const RenderService* render = world().service<RenderService>())
        hi = render->quality().levelCount() - 1;
    if (const Slider* slider = QualitySlider.get()) {
        // Rounding inwards keeps to whole levels the slider can show: limits 0.5 and 3.7 allow 1
        // to 3. Taking the smaller and the larger limit first also copes with a slider whose ends
        // are swapped.
        lo = std::max(lo, static_cast<int>(std::ceil(std::min(slider->minValue, slider->maxValue))));
        hi = std::min(hi, static_cast<int>(std::floor(std::max(slider->minValue, slider->maxValue))));
    }
    const int stored = s.getInt(kSetQualityLevel);
    // When the two ranges do not meet there is no level to clamp to, and std::clamp requires lo <=
    // hi, so the stored value is returned unchanged.
    if (hi < lo || (stored >= lo && stored <= hi)) return static_cast<float>(stored);
    const int used = std::clamp(stored, lo, hi);
    world().log().warning("GameManager: stored \"", kSetQualityLevel, "\" in ", s.file().string(), " is ",
                          stored, ", outside ", lo, "..", hi, "; using ", used);
    return static_cast<float>(used);
}

// Reads the three weapon slots and replaces those whose item cannot be carried, in the result and
// in the store. Say they hold 3, 2 and 4 and item 3 is not owned: the first slot tries its
// first-run weapon, and if that is unusable or held by another slot, it takes the lowest usable
// item other than 2 and 4.
std::array<int, 3> GameManager::storedSlots(Settings& s) {
    const std::string_view keys[3] = {kFirstWeapon, kSecondWeapon, kThirdWeapon};
    // Null for a number outside zbrane as well as for an unset entry, so callers need no range
    // check of their own.
    auto item = [&](int i) -> const ItemsManager* {
        return i >= 0 && i < static_cast<int>(zbrane.size()) ? zbrane[static_cast<std::size_t>(i)].get()
                                                             : nullptr;
    };
    auto describeItem = [&](int i) {
        const ItemsManager* m = item(i);
        return m ? cat("item ", i, " (", m->object().name(), ")") : cat("item ", i);
    };
    // Why a slot's item cannot be carried, or "" when it can.
    auto fault = [&](int i) -> std::string {
        if (i < 0 || i >= kItemCount) return cat("not an item (0..", kItemCount - 1, ")");
        if (s.getInt(itemKey(i)) != 1) return cat(describeItem(i), ", which is not owned");
        // An item with no entry in zbrane cannot be asked whether it is available; being owned is
        // then enough.
        if (const ItemsManager* m = item(i); m && !m->available)
            return cat(describeItem(i), ", which the game cannot carry");
        return {};
    };
    std::array<int, 3> slots{};
    std::array<std::string, 3> faults;
    // All slots are read before any is repaired, because a repair has to know what the later slots
    // hold as well.
    for (int k = 0; k < 3; ++k) {
        slots[k] = s.getInt(keys[k]);
        faults[k] = fault(slots[k]);
    }
    for (int k = 0; k < 3; ++k) {
        if (faults[k].empty()) continue;
        // The slot under repair is left out, as its own value is about to be replaced. Two usable
        // slots with the same item are not a fault and stay as stored.
        auto heldElsewhere = [&](int i) {
            for (int j = 0; j < 3; ++j)
                if (j != k && slots[j] == i) return true;
            return false;
        };
        // Its first-run weapon, else the first owned weapon no other slot holds.
        int fallback = kFirstRunSlots[k];
        // If the scan finds nothing, fallback remains the first-run weapon, so the slot still gets
        // a definite number.
        if (!fault(fallback).empty() || heldElsewhere(fallback))
            for (int i = 0; i < kItemCount; ++i)
                if (fault(i).empty() && !heldElsewhere(i)) {
                    fallback = i;
                    break;
                }
        world().log().warning("GameManager: stored \"", keys[k], "\" in ", s.file().string(), " is ",
                              slots[k], ", ", faults[k], "; the slot falls back to ", describeItem(fallback));
        slots[k] = fallback;
        s.setInt(keys[k], fallback);  // so the level carries the same weapon the menu shows
    }
    return slots;
}

void GameManager::start() {
    world().time().timeScale = 1;  // game time runs again after a paused or finished level
    Settings* s = settings();
    if (!s) return;

    const float xp = s->getFloat(kXp);
    Level = experienceLevel(xp);
    // Tests the points and not the level, since -500 truncates to level 0 and would pass
    // unnoticed.
    if (!(xp >= 0)) {  // below 0, or not a number
        world().log().warning("GameManager: stored \"", kXp, "\" in ", s->file().string(), " is ", xp,
                              ", not a count of points; experience level 0 is used");
        Level = 0;
    }

    if (!dino.empty()) {
        const int chosen = world().random().range(0, static_cast<int>(dino.size()));
        // Only the drawn creature is touched; the others have to be inactive already to stay
        // hidden.
        if (SceneObject* creature = dino[static_cast<std::size_t>(chosen)].get()) creature->setActive(true);
    }

    Coins = s->getInt(kMoney);
    // The correction applies to the field alone; start does not write it to the store.
    if (Coins < 0) {
        world().log().warning("GameManager: stored \"", kMoney, "\" in ", s->file().string(), " is ", Coins,
                              ", below 0; 0 coins are used");
        Coins = 0;
    }
    CoinsSpent = 0;

    if (zbrane.size() < static_cast<std::size_t>(kItemCount))
        world().log().error("GameManager on \"", object().name(), "\": zbrane holds ", zbrane.size(),
                            " items, ", kItemCount, " expected; the missing ones are skipped");
    // Comes before the loop so that the flags follow the repaired slots and not the raw stored
    // numbers.
    const std::array<int, 3> slots = storedSlots(*s);
    for (int i = 0; i < kItemCount && i < static_cast<int>(zbrane.size()); ++i) {
        ItemsManager* item = zbrane[static_cast<std::size_t>(i)].get();
        if (!item) continue;
        // Only a stored 1 means owned; any other value locks the item.
        item->Locked = s->getInt(itemKey(i)) != 1;
        // Only ever set here, never cleared: a selection made in this visit shows on the next.
        if (slots[0] == i) item->first = true;
        if (slots[1] == i) item->second = true;
        if (slots[2] == i) item->third = true;
    }

    if (canvasy.size() < 2)
        world().log().error("GameManager on \"", object().name(), "\": canvasy holds ", canvasy.size(),
                            " canvases, at least 2 expected");
    if (!canvasy.empty())
        if (SceneObject* main = canvasy[0].get()) main->setActive(true);
    if (canvasy.size() > 1)
        if (SceneObject* hidden = canvasy[1].get()) hidden->setActive(false);
}

// Handles the back key from the innermost state outwards: an open quit question is closed first,
// and a new one is asked only when the main canvas shows with neither the level panel nor the
// third canvas open.
void GameManager::update() {
    const InputService* input = world().service<InputService>();
    if (!input || !input->backPressed() || inputCaptured(world())) return;
    // The question is answered by its own buttons; Escape again takes it back.
    if (SceneObject* ask = quitConfirm.get(); ask && ask->activeSelf()) {
        ask->setActive(false);
        return;
    }
    const SceneObject* main = canvasy.empty() ? nullptr : canvasy[0].get();
    if (!main || !main->activeSelf()) return;
    if (const SceneObject* levels = tlacitka.get(); levels && levels->activeSelf()) return;
    if (canvasy.size() > 2)
        if (const SceneObject* further = canvasy[2].get(); further && further->activeSelf()) return;
    if (SceneObject* ask = quitConfirm.get()) {
        ask->setActive(true);
        return;
    }
    // Reached only when no question object is set, in which case the key quits directly.
    exit();
}

// ---- coins and creatures ----

void GameManager::Purchase(int amount) {
    // A negative amount would add coins through the subtraction below.
    if (amount < 0) {
        world().log().error("GameManager: a purchase of ", amount, " coins is refused");
        return;
    }
    // With 4000 coins, a purchase of 1500 leaves 2500 and raises CoinsSpent by 1500; one of 5000
    // gives -1000 and returns with nothing changed. The 64-bit sums let the running total be
    // capped instead of overflowing.
    const std::int64_t left = static_cast<std::int64_t>(Coins) - amount;
    if (left < 0) return;  // the shop says why
    Coins = static_cast<int>(left);
    CoinsSpent =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(CoinsSpent) + amount, INT32_MAX));
    if (Settings* s = settings()) s->setInt(kMoney, Coins);
}

void GameManager::ResetPurshase() {
    // Adds back what has been spent since start or the last reset, so 2500 coins with 1500 spent
    // become 4000. Clearing CoinsSpent afterwards keeps a second call from adding the same coins
    // again.
    Coins =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(Coins) + CoinsSpent, INT32_MAX));
    CoinsSpent = 0;
}

void GameManager::vypniDino() {
    // Takes the flag's old value before it flips: starting from false, the first call hides the
    // group and the next one shows it.
    const bool show = dinoVyply;
    dinoVyply = !dinoVyply;
    if (SceneObject* group = dinoParent.get()) group->setActive(show);
}

// ---- level and slot buttons ----

void GameManager::startLevel(int button) {
    // The index is not checked, so button must be a valid place in kLevelButtons.
    const LevelButton& b = kLevelButtons[static_cast<std::size_t>(button)];
    SceneManager* scenes = world().service<SceneManager>();
    if (!scenes) {
        world().log().error("GameManager: the world has no scene manager; cannot load \"", b.scene, "\"");
        return;
    }
    if (!scenes->loadScene(b.scene)) return;  // logged; the menu stays
    // Written only once the scene load was accepted, so a refused load leaves the previous level
    // number in place.
    if (Settings* s = settings()) s->setInt(kLevel, b.level);
}

// The level buttons differ only in their place in kLevelButtons, a1 being 0 and a12 being 11;
// reordering that table changes what each button starts.
void GameManager::a1() {
    startLevel(0);
}
void GameManager::a2() {
    startLevel(1);
}
void GameManager::a3() {
    startLevel(2);
}
void GameManager::a4() {
    startLevel(3);
}
void GameManager::a5() {
    startLevel(4);
}
void GameManager::a6() {
    startLevel(5);
}
void GameManager::a7() {
    startLevel(6);
}
void GameManager::a8() {
    startLevel(7);
}
void GameManager::a9() {
    startLevel(8);
}
void GameManager::a10() {
    startLevel(9);
}
void GameManager::a11() {
    startLevel(10);
}
void GameManager::a12() {
    startLevel(11);
}

// jedna, dva and tri write 0, 1 and 2 to the same key, so the latest press replaces the one
// before.
void GameManager::jedna() {
    if (Settings* s = settings()) s->setInt(kZmacklytlacitko, 0);
}
void GameManager::dva() {
    if (Settings* s = settings()) s->setInt(kZmacklytlacitko, 1);
}
void GameManager::tri() {
    if (Settings* s = settings()) s->setInt(kZmacklytlacitko, 2);
}

// ---- panels and scenes ----

void GameManager::Play() {
    if (SceneObject* o = weapontlacitko.get()) o->setActive(false);
    // update looks at this panel's active state, so while it is open the back key does not raise
    // the quit question.
    if (SceneObject* o = tlacitka.get()) o->setActive(true);
}

void GameManager::back() {
    if (SceneObject* o = weapontlacitko.get()) o->setActive(true);
    if (SceneObject* o = tlacitka.get()) o->setActive(false);
}

void GameManager::Children(bool state) {
    // Acts on the first child alone, and does nothing when there is none.
    if (SceneObject* first = object().child(0)) first->setActive(state);
}

// Loads by name without touching the stored level number, which startLevel does set.
void GameManager::ChangeToScene(std::string SceneName) {
    if (SceneManager* scenes = world().service<SceneManager>())
        scenes->loadScene(SceneName);
    else
        world().log().error("GameManager: the world has no scene manager; cannot load \"", SceneName, "\"");
}

void GameManager::exit() {
    if (AppServices* app = world().service<AppServices>())
        app->quit();
    else
        world().log().error("GameManager: the world has no application services; cannot quit");
}

// ---- outside pages ----

void GameManager::open(const std::string& address, std::string_view link) {
    // links_ is loaded in awake only after the settings were found, so an address can still be
    // empty here; the link's name then tells which one in the log.
    if (address.empty()) {
        world().log().warning("GameManager: no usable address for \"", link, "\" in ", links.path);
        return;
    }
    if (AppServices* app = world().service<AppServices>())
        app->openUrl(address);  // refused addresses are logged there
    else
        world().log().error("GameManager: the world has no application services; cannot open ", address);
}

void GameManager::facebook() {
    open(links_.facebook, "facebook");
}
void GameManager::youtube() {
    open(links_.youtube, "youtube");
}
void GameManager::google() {
    open(links_.google, "google");
}
void GameManager::moregames() {
    if (amazon)
        open(links_.moregamesAmazon, "moregamesAmazon");
    else
        open(links_.moregames, "moregames");
}

// ---- quality ----

void GameManager::OnQualitySliderChange(float val) {
    // The applied level comes from the slider when there is one, while the label below follows
    // val. awake passes the same number to both.
    const Slider* slider = QualitySlider.get();
    const float source = slider ? slider->value : val;
    // The cast drops the fraction, so 3.7 becomes 3. Infinite and NaN values become 0 and large
    // ones are limited first, because converting a float outside the range of int is undefined.
    const int level = std::isfinite(source) ? static_cast<int>(std::clamp(source, -1e6f, 1e6f)) : 0;
    if (RenderService* render = world().service<RenderService>()) render->quality().setQualityLevel(level);
    if (Settings* s = settings()) s->setInt(kSetQualityLevel, level);
    if (Text* label = percentLabel.get()) {
        // One level counts as 20 percent: 3 shows 60% and 5 shows 100%. The limits keep the
        // rounded number within long long.
        const double percent =
            std::isfinite(val) ? std::clamp(static_cast<double>(val) * 20.0, -1e9, 1e9) : 0.0;
        label->text = cat(static_cast<long long>(std::llround(percent)), "%");
    }
}

// ---- the selected item's turntable ----

void GameManager::turnSelectedItem() {
    if (object().childCount() == 0 || !TurnTable) return;
    SceneObject* item = ItemSelected.get();
    if (!item) return;
    const ItemsManager* manager = item->getComponent<ItemsManager>();
    // Looks for something to measure in a fixed order: the mesh named by the item's manager, the
    // first child with a renderer, then the item's own renderer. Without any of them the item
    // stays still.
    const Renderer* renderer = manager ? manager->ItemMesh() : nullptr;
    if (!renderer) {
        for (SceneObject* child : item->children())
            if ((renderer = child->getComponent<Renderer>())) break;
        if (!renderer) renderer = item->getComponent<Renderer>();
    }
    if (!renderer) return;
    // Turning about the middle of the visible bounds keeps the item spinning in place even when
    // its origin lies off to one side.
    const Vec3 pivot = renderer->bounds().center();
    // Scaling by the frame time keeps the speed independent of the frame rate: Speed 3 over 0.02
    // seconds gives an angle of 0.6.
    const Quat turn = angleAxis(Speed * world().time().deltaTime * 10.0f, kUp);
    Transform& t = item->transform();
    // Position and rotation must change together: the offset from the pivot is turned and added
    // back, so a half turn takes an origin 2 units to one side of the pivot to 2 units on the
    // other.
    t.setPositionAndRotation(pivot + turn * (t.position() - pivot), turn * t.rotation());
}

}  // namespace pavouk
