#pragma once
// The loading screen: shows itself for three seconds, then loads the scene at build position 1 in
// the background. The bar fills over the whole time, the wait included, so that it never sits still
// for the wait and then jumps to full.

#include "core/world.h"
#include "ui/images.h"

namespace pavouk {

class Loading : public Component {
public:
    static constexpr std::string_view kTypeName = "Loading";
    static void describe(TypeBuilder<Loading>& t) { t.field("loadingUI", &Loading::loadingUI); }

    /// Game seconds the screen shows before the load starts.
    static constexpr float kWaitSeconds = 3;
    /// The part of the bar the wait fills; the load's own progress fills the rest. The wait is most
    /// of the time on the screen: the next scene loads within a second or so.
    static constexpr float kWaitShare = 0.75f;

    /// The filled bar whose fill amount shows how far the loading has come.
    Ref<Image> loadingUI;

    void start() override;
    void update() override;

private:
    Routine load();
    /// Fills the bar to `fraction` (0 to 1) of the way from where the scene left it to full; never back.
    void show(float fraction);

    float startedAt_ = 0;
    float initialFill_ = 0;
    bool waiting_ = true;
};

}  // namespace pavouk
