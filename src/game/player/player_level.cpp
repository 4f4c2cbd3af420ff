// The level-flow half of playercontroller: creation, the level's start-up (view distance, kill
// readout, the wave of spiders, the blinking hint), the supply boxes one second in, the kill
// countdown, the reward, pause and leaving the level.
//
// Choices this game makes where its design leaves room:
//  - Levels past the twelve rows of the tables go round them again (see level_waves.h): row =
//    level mod 12, one more spider per wave for each full round (at most kMaxExtraEnemies). The
//    round's count is written into this level's `pole` entry at start, so the countdown and the
//    readout work on it like on any other level.
//  - Kills after the count has reached zero still count down (the readout may show a negative
//    number), but the level ends, and pays, once.
//  - A scene without spider templates spawns no wave: its kill readout is hidden (the count is kept
//    as in any level) and the hint does not blink.
//  - Missing content (spawn places, templates, box places, readouts) is logged once, naming the
//    scene and the field, and the level starts with what can be placed.

#include <limits>

#include "audio/audio_source.h"
#include "player/level_scenes.h"
#include "player/playercontroller.h"
#include "player/view_distance.h"
#include "render/camera.h"
#include "render/render_service.h"
#include "scene/templates.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/images.h"
#include "ui/text_label.h"

namespace pavouk {

namespace {

constexpr std::size_t kPausePanel = 0;
constexpr std::size_t kPlayOnlyA = 1;
constexpr std::size_t kPlayOnlyB = 2;
constexpr std::size_t kCompletePanel = 3;
constexpr std::size_t kLateLevelsObject = 4;
constexpr std::size_t kHint = 5;

/// From this stored level on, pauzeObj[4] is hidden at start.
constexpr int kLateLevelsFrom = 13;
constexpr float kBoxesDelay = 1;
constexpr float kEndDelay = 2;
constexpr int kAmmoBoxes = 20;
constexpr int kHealthBoxes = 10;
constexpr int kArmourBoxes = 5;
constexpr int kHintBlinks = 7;

}  // namespace

template <class... A>
void playercontroller::contentError(bool& flag, const A&... parts) {
    if (flag) return;
    flag = true;
    world().log().error("playercontroller in scene \"", world().sceneName(), "\": ", parts...);
}

void playercontroller::awake() {
    reference = &world().createObject("reference");
    if (Settings* settings = world().service<Settings>()) settings->setInt(kUtok, 0);
    restoreControls();
}

void playercontroller::start() {
    invoke("PropsBoxEvent", kBoxesDelay);
    world().time().timeScale = 1;
    if (Camera* camera = Kamera.get()) {
        if (const RenderService* render = world().service<RenderService>())
            camera->farClipPlane = farClipForQuality(render->quality().qualityLevel(), camera->farClipPlane);
    } else {
        world().log().error("playercontroller on \"", object().name(), "\": Kamera is not set");
    }

    const int level = storedLevel();
    if (level >= kLateLevelsFrom) setLevelObject(kLateLevelsObject, false);
    // This level's count with the extra spiders of later rounds, into the fresh copy of the table.
    const LevelRow row = levelRow(level, pole, dinoo, dinostringy);
    if (!row.complete)
        contentError(warnedTables_, "pole, dinoo and dinostringy need an entry for row ", row.row, " (level ",
                     level, "); they hold ", pole.size(), ", ", dinoo.size(), " and ", dinostringy.size());
    levelCount(level) = row.count;
    writeKillReadout(level);
    // A scene that spawns no wave (the AI demonstration) shows no count (it is still kept) and blinks
    // no hint.
    const bool wave = !dinoNaInst.empty();
    if (Text* label = dinoTokill.get(); label && !wave) label->object().setActive(false);
    spawnWave(level);

    if (RawImage* overlay = painflashtexture.get()) overlay->crossFadeAlpha(0, 0, true);
    armorText();
    cameranextposition = camerahighposition;
    if (wave) startRoutine(FindTextEvent());
    setLevelObject(kHint, false);
}

void playercontroller::setLevelObject(std::size_t index, bool active) {
    if (SceneObject* page = index < pauzeObj.size() ? pauzeObj[index].get() : nullptr)
        page->setActive(active);
    else if (index < warnedPages_.size())
        contentError(warnedPages_[index], "pauzeObj[", index, "] is not set");
}

int playercontroller::storedLevel() {
    const Settings* settings = world().service<Settings>();
    const int level = settings ? settings->getInt(kLevel, 0) : 0;
    if (level < 0 && !warnedLevel_) {
        warnedLevel_ = true;
        world().log().warning("playercontroller: the stored \"level\" is ", level, "; playing level 0");
    }
    return playableLevel(level);
}

int& playercontroller::levelCount(int level) {
    const auto row = static_cast<std::size_t>(levelRowIndex(level));
    return row < pole.size() ? pole[row] : spareCount_;
}

void playercontroller::writeKillReadout(int level) {
    Text* label = dinoTokill.get();
    if (!label) {
        contentError(warnedReadout_, "dinoTokill (the kill readout) is not set");
        return;
    }
    const auto row = static_cast<std::size_t>(levelRowIndex(level));
    label->text =
        cat("Kill: ", levelCount(level), row < dinostringy.size() ? dinostringy[row] : std::string());
}

void playercontroller::spawnWave(int level) {
    const int count = levelCount(level);
    if (count <= 0) return;
    const auto row = static_cast<std::size_t>(levelRowIndex(level));
    const int position = row < dinoo.size() ? dinoo[row] : -1;
    if (dinoNaInst.empty()) {
        // A scene whose spiders are not made yet: playable, but worth a line.
        if (!warnedTemplate_)
            world().log().warning("playercontroller in scene \"", world().sceneName(),
                                  "\": dinoNaInst lists no spider templates; level ", level,
                                  " starts without spiders");
        warnedTemplate_ = true;
        return;
    }
    if (position < 0 || position >= static_cast<int>(dinoNaInst.size()) ||
        dinoNaInst[static_cast<std::size_t>(position)].empty()) {
        contentError(warnedTemplate_, "dinoNaInst has no spider template at position ", position,
                     " (it holds ", dinoNaInst.size(), "); level ", level, " starts without spiders");
        return;
    }
    const TemplateRef& spider = dinoNaInst[static_cast<std::size_t>(position)];
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    if (!templates || !templates->prototype(spider.path)) {
        contentError(warnedTemplate_, "dinoNaInst[", position, "] \"", spider.path,
                     "\" cannot be spawned; level ", level, " starts without spiders");
        return;
    }
    if (static_cast<int>(poleMist.size()) < count)
        contentError(warnedPlaces_, "poleMist has ", poleMist.size(), " spawn places for the ", count,
                     " spiders of level ", level, "; spawning at the places there are");
    for (int i = 0; i < count && i < static_cast<int>(poleMist.size()); ++i) {
        SceneObject* place = poleMist[static_cast<std::size_t>(i)].get();
        if (!place) {
            contentError(warnedPlace_, "poleMist[", i, "] is not set; no spider there");
            continue;
        }
        // Numbered, so that logs and the AI trace can tell one spider of the wave from another.
        if (SceneObject* s = templates->spawn(spider, place->transform().position(), identityRotation()))
            s->setName(cat(s->name(), " ", i + 1));
    }
}

Routine playercontroller::FindTextEvent() {
    for (int i = 0; i < kHintBlinks; ++i) {
        co_await wait(0.25f);
        setLevelObject(kHint, true);
        co_await wait(1);
        setLevelObject(kHint, false);
    }
}

void playercontroller::PropsBoxEvent() {
    Spawn.clear();
    if (SceneObject* parent = GrandChild.get())
        for (SceneObject* place : parent->children()) Spawn.emplace_back(place);
    if (Spawn.empty()) {
        contentError(warnedBoxPlaces_,
                     GrandChild ? "GrandChild has no children (the box places); no boxes"
                                : "GrandChild (the parent of the box places) is not set; no boxes");
        return;
    }
    placeBoxes(AmmoBoxTemplate, kAmmoBoxes, "AmmoBoxTemplate");
    placeBoxes(HPBoxTemplate, kHealthBoxes, "HPBoxTemplate");
    placeBoxes(ARBoxTemplate, kArmourBoxes, "ARBoxTemplate");
}

void playercontroller::placeBoxes(const TemplateRef& box, int copies, std::string_view field) {
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    const bool spawnable = templates && !box.empty() && templates->prototype(box.path);
    Random& random = world().random();
    for (int i = 0; i < copies; ++i) {
        // The draws happen for a missing template too, so one bad template leaves the others' places
        // as they would have been.
        const int r = random.range(0, static_cast<int>(Spawn.size()));
        const int a = random.range(-4, 4);
        const int b = random.range(-4, 4);
        if (!spawnable) continue;
        SceneObject* place = Spawn[static_cast<std::size_t>(r)].get();
        if (!place) continue;
        templates->spawn(box, place->transform().position() + Vec3(a, 1, b), identityRotation());
    }
    if (!spawnable) contentError(warnedBoxes_, field, " \"", box.path, "\" cannot be spawned; no such boxes");
}

void playercontroller::odpocetKonce() {
    const int level = storedLevel();
    int& count = levelCount(level);
    if (count > std::numeric_limits<int>::min()) --count;
    writeKillReadout(level);
    if (count <= 0 && !ending_) {
        ending_ = true;
        invoke("konec", kEndDelay);
    }
}

void playercontroller::konec() {
    if (complete_) return;
    complete_ = true;
    world().time().timeScale = 0;
    Random& random = world().random();
    const int coins = random.range(300, 900);
    const int xp = random.range(300, 1000);
    if (AudioSource* sound = zvuk.get())
        sound->play();
    else
        contentError(warnedSound_, "zvuk (the level-complete sound) is not set");
    if (Text* reward = prachy.get())
        reward->text = cat("You gained ", coins, "$");
    else
        contentError(warnedReward_, "prachy (the reward text) is not set");
    if (Settings* settings = world().service<Settings>()) {
        settings->setFloat(kXp, settings->getFloat(kXp, 0.0f) + static_cast<float>(xp));
        settings->setInt(kMoney, settings->getInt(kMoney, 0) + coins);
    }
    setLevelObject(kPausePanel, false);
    setLevelObject(kPlayOnlyA, false);
    setLevelObject(kPlayOnlyB, false);
    setLevelObject(kCompletePanel, true);
}

void playercontroller::nextLevel() {
    if (Settings* settings = world().service<Settings>()) {
        settings->setInt(kReklamaZacatek, 0);
        const int level = settings->getInt(kLevel, 0);
        // A stored level at the top of the range stays there rather than wrapping to negative.
        settings->setInt(kLevel, level < std::numeric_limits<int>::max() ? level + 1 : level);
    }
    const std::optional<std::string_view> next = nextLevelScene(world().sceneName());
    if (!next) {
        world().log().warning("playercontroller: the scene \"", world().sceneName(),
                              "\" is not one of the level scenes; no next level to load");
        return;
    }
    loadLevelInBackground(world(), *next);
}

void playercontroller::pause() {
    if (Settings* settings = world().service<Settings>()) settings->setInt(kReklamaZacatek, 0);
    pauza = !pauza;
    world().time().timeScale = pauza ? 0.0f : 1.0f;
    setPage(pauzeObj, kPausePanel, "pauzeObj", pauza);
    setPage(pauzeObj, kPlayOnlyA, "pauzeObj", !pauza);
    setPage(pauzeObj, kPlayOnlyB, "pauzeObj", !pauza);
}

void playercontroller::backPressed() {
    if (optionsOpen()) {
        optionsBack();
        return;
    }
    // Time stopped by something else (the level's end) is not ours to restart.
    if (pauza || world().time().timeScale > 0) pause();
}

void playercontroller::onApplicationPause(bool paused) {
    if (paused && !pauza && !complete_ && !dead_ && world().time().timeScale > 0) pause();
}

void playercontroller::menu() {
    loadMenu(world());
}

void playercontroller::restart() {
    reloadLevel(world());
}

}  // namespace pavouk
