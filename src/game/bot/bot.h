#pragma once
// A bot that plays the game the way a player does, only through the input: the same named axes and
// buttons, keys and pointer clicks that a keyboard, pad or touch screen give. It reads the world to
// see (the spiders, its readouts, the panels, the navigation mesh) but never acts on it directly.
//
// It waits out the loading screen, picks the stored level's button in the menu, and in a level turns
// to the nearest spider it can see, keeps a fighting distance walking along the navigation mesh,
// fires, reloads, switches weapons when one runs dry, throws grenades at groups, goes for boxes when
// low on health or ammunition, and on the reward or defeat panel goes on to the next level or
// restarts. One log line per level:
//   BOT: "Hra" level 0: complete after 83.2 s of game time, 7 kills, 120 shots, 80 hits, 350 health lost

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bot/bot_view.h"
#include "input/input_source.h"

namespace pavouk {

class World;

/// The results of one level.
struct BotLevelResult {
    std::string scene;
    int level = 0;
    bool complete = false;  ///< the reward panel came up (else the defeat panel did)
    float seconds = 0;      ///< game time from the level's start to the panel
    int kills = 0;
    int shots = 0;
    int hits = 0;
    float healthLost = 0;
};

/// The log line of one level.
[[nodiscard]] std::string describeLevel(const BotLevelResult& r);

class Bot : public InputSource {
public:
    /// `levels` > 0: after that many levels the bot ends the run (a Quit, like closing the window).
    explicit Bot(World& world, int levels = 0);
    void poll(std::int64_t frame, std::vector<InputEvent>& out) override;

    [[nodiscard]] const std::vector<BotLevelResult>& results() const { return results_; }

private:
    struct Stats {
        ObjectHandle player;
        float startTime = 0;
        int level = 0;
        std::string scene;
        int kills = 0, shots = 0, hits = 0;
        float healthLost = 0;
        float lastHealth = 0;
        int lastMagazine = -1, lastWeapon = -1;
        struct Spider {
            ObjectHandle object;
            float health = 0;
            bool alive = false;
        };
        std::vector<Spider> spiders;
        bool reported = false;
    };
    /// A ladder taken on the way to a goal on a raised place.
    struct Climb {
        enum class Stage { None, Approach, Up, StepOff } stage = Stage::None;
        ObjectHandle ladder;
        Vec3 goal{0};  ///< the goal it was chosen for
        std::int64_t started = 0;
        std::int64_t since = 0;  ///< when the stage began
    };
    struct Fight {
        std::vector<Vec3> path;
        Vec3 pathGoal{1e9f};
        std::int64_t pathFrame = -1000;
        Vec3 lastPlace{0};
        std::int64_t stuckSince = 0;
        std::int64_t unstickUntil = 0;
        float strafe = 1;
        std::int64_t strafeFrame = 0;
        std::int64_t startFrame = 0;
        std::int64_t nextReload = 0, nextSwitch = 0, nextGrenade = 0;
        int magazineSize = 0;
        float gainX = 3, gainY = 3;  // degrees of turn per unit of look axis per second
        float lookX = 0, lookY = 0;
        Vec3 lastLook{0};
        std::vector<int> dry;                        // weapons found empty this level
        std::vector<std::pair<int, int>> magazines;  // each weapon held so far and its fullest magazine
        Climb climb;
        std::vector<ObjectHandle> brokenLadders;  // ladders given up on this level
    };

    void clickButton(std::string_view operation, std::int64_t frame, std::vector<InputEvent>& out);
    bool clickUnder(SceneObject& root, std::int64_t frame, std::vector<InputEvent>& out);
    void click(Vec2 at, std::int64_t frame, std::vector<InputEvent>& out);
    void inMenu(std::int64_t frame, std::vector<InputEvent>& out);
    void inLevel(LevelView& view, std::int64_t frame, std::vector<InputEvent>& out);
    /// On the reward or defeat panel: the level's line, then the next level or a restart.
    void endLevel(const LevelView& view, std::int64_t frame, std::vector<InputEvent>& out);
    void count(const LevelView& view);
    void report(const LevelView& view, bool complete);
    void fight(LevelView& view, std::int64_t frame, std::vector<InputEvent>& out);
    void releaseAll(std::vector<InputEvent>& out);

    // ---- the controls, as a player holds them ----
    void axis(std::string_view name, float value, std::vector<InputEvent>& out);
    void hold(std::string_view button, bool held, std::vector<InputEvent>& out);
    void tapKey(std::string_view key, std::vector<InputEvent>& out);
    [[nodiscard]] bool followPath(const LevelView& view, const Vec3& goal, std::int64_t frame,
                                  Vec3& direction);
    /// Walks toward `goal` along the navigation mesh, by a ladder where the way needs a raised place
    /// the mesh reaches only by a jump. While on the ladder `direction` is the way to face.
    [[nodiscard]] bool walkTo(const LevelView& view, const Vec3& goal, std::int64_t frame, Vec3& direction);
    [[nodiscard]] const LadderSeen* chooseLadder(const LevelView& view, const Vec3& goal, float floor) const;
    /// On the rungs or stepping off them: the feet and the look belong to the ladder.
    [[nodiscard]] bool onRungs() const;

    World& world_;
    int levels_;
    std::vector<BotLevelResult> results_;
    std::optional<Stats> stats_;
    Fight fight_;
    std::int64_t nextClick_ = 0;
    bool releasePointer_ = false;
    Vec2 pointer_{0, 0};
    std::vector<std::pair<std::string, float>> axes_;
    std::vector<std::string> held_;
    std::vector<std::string> keysDown_;
    bool quit_ = false;
};

/// Adds a bot to the world's input service.
Bot& attachBot(World& world, int levels = 0);

}  // namespace pavouk
