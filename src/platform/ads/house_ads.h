#pragma once
// The desktop's adverts: the game's own content (a spider kind, a weapon, a level) on a full-screen
// panel drawn over everything through the UI, clearly labelled "Advertisement", with a countdown.
// An interstitial can be closed once `closeAfter` seconds have passed (Skipped) and ends by itself
// after `length` seconds (Finished). A rewarded one can be closed at any time, which skips it; it is
// Finished only when watched for the whole `length`. The panel's cover catches the pointer, so the
// close button is the only thing the player can press; AdService holds the game still meanwhile.
// No network, no tracking: the adverts are always ready once initialised.

#include <string>
#include <vector>

#include "ads/ads.h"
#include "ads/ads_config.h"
#include "core/refs.h"

namespace pavouk {

class Button;
class Image;
class Text;

class HouseAdProvider : public AdProvider {
public:
    /// `config` gives the adverts and timings; `world` holds the panel's objects.
    HouseAdProvider(World& world, const AdsConfig& config);
    ~HouseAdProvider() override;

    [[nodiscard]] bool isSupported() const override { return true; }
    void setMetadata(const AdMetadata& metadata) override { metadata_.push_back(metadata); }
    void initialize(const std::string& gameId, bool testMode) override;
    [[nodiscard]] bool isReady(std::string_view placement) const override;
    bool show(std::string_view placement, bool rewarded, std::function<void(int)> done) override;
    [[nodiscard]] bool showing() const override { return static_cast<bool>(done_); }
    void tick(World& world, float realSeconds) override;

    /// The player pressed the close button (ignored while it cannot be pressed yet).
    void close();
    /// Seconds the current advert has been up.
    [[nodiscard]] float elapsed() const { return elapsed_; }
    [[nodiscard]] bool canClose() const;
    /// The panel's root object while an advert is up.
    [[nodiscard]] SceneObject* panel() const { return root_.get(); }
    /// The text the countdown shows now.
    [[nodiscard]] std::string countdownText() const;

private:
    void build(const HouseAdvert& advert);
    void refresh();
    void end(AdResult result);

    World& world_;
    float closeAfter_;
    float length_;
    std::vector<HouseAdvert> adverts_;
    std::vector<AdMetadata> metadata_;
    bool initialized_ = false;
    std::size_t next_ = 0;
    bool rewarded_ = false;
    float elapsed_ = 0;
    std::function<void(int)> done_;
    ObjectRef root_;
    Ref<Text> countdown_;
    Ref<Text> closeLabel_;
    Ref<Button> closeButton_;
    Ref<Image> progress_;
};

}  // namespace pavouk
