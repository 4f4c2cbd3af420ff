#pragma once
// A provider for tests: each placement is ready or not as the test says, a show reports the result the
// test chose (after `showFrames` frames, during which the advert covers the game), and every call and
// metadata record is kept for the test to read.

#include <map>
#include <string>
#include <vector>

#include "ads/ads.h"

namespace pavouk {

class ScriptedAdProvider : public AdProvider {
public:
    struct Shown {
        std::string placement;
        bool rewarded = false;
    };

    // ---- what the test sets ----
    bool supported = true;
    std::map<std::string, bool, std::less<>> ready;     ///< placement -> ready; absent: not ready
    int result = static_cast<int>(AdResult::Finished);  ///< reported raw, so a test can send nonsense
    int showFrames = 1;                                 ///< frames an advert covers the game
    bool reportTwice = false;                           ///< a faulty provider that reports twice

    // ---- what the test reads ----
    std::vector<AdMetadata> metadata;
    std::vector<std::string> calls;  ///< "metadata privacy", "initialize 1234567 test=0", "show video"
    std::vector<Shown> shown;
    std::string gameId;
    bool testMode = false;
    bool initialized = false;

    [[nodiscard]] bool isSupported() const override { return supported; }
    void setMetadata(const AdMetadata& m) override;
    void initialize(const std::string& id, bool test) override;
    [[nodiscard]] bool isReady(std::string_view placement) const override;
    bool show(std::string_view placement, bool rewarded, std::function<void(int)> done) override;
    [[nodiscard]] bool showing() const override { return static_cast<bool>(done_); }
    void tick(World& world, float realSeconds) override;

private:
    std::function<void(int)> done_;
    int framesLeft_ = 0;
};

}  // namespace pavouk
