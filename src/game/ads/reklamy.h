#pragma once
// The interstitial ad manager: one per run, kept across scene loads. It initialises the advert service
// once with the consent metadata and shows the "video" placement on request ("reklam"), at most once
// every 30 seconds, by itself one second after every scene but "menu" has loaded. The level's defeat
// sequence asks for one too, through the object tagged "Reklama". The player's "Adverts between
// levels" option, when off, stops these interstitials.

#include "core/world.h"
#include "messages.h"

namespace pavouk {

class Reklamy : public Component {
public:
    static constexpr std::string_view kTypeName = "Reklamy";
    static void describe(TypeBuilder<Reklamy>& t) {
        t.field("reklama", &Reklamy::reklama)
            .operation(msg::reklam, &Reklamy::reklam)
            .operation("ReklamaON", &Reklamy::ReklamaON);
    }

    /// True for 30 seconds after an interstitial was shown.
    bool reklama = false;
    /// The game's identifier and key with the advert service, from the build's ads.json.
    std::string gameId;
    std::string appKey;

    /// The one live ad manager of `world`, or nullptr. (Per world: two worlds have two managers.)
    [[nodiscard]] static Reklamy* instance(const World& world);
    [[nodiscard]] static Reklamy* Instance(const World& world) { return instance(world); }
    static void setInstance(World& world, Reklamy* manager);

    void awake() override;
    void onSceneLoaded() override;
    void onApplicationPause(bool paused) override;

    /// Shows an interstitial if one is allowed now.
    void reklam();
    /// End of the 30-second pause.
    void ReklamaON();

private:
    bool duplicate_ = false;
};

}  // namespace pavouk
