#pragma once
// The loading screen: shows itself for three seconds, then loads the scene at build position 1 in
// the background while the bar fills.

#include "core/world.h"
#include "ui/images.h"

namespace pavouk {

class Loading : public Component {
public:
    static constexpr std::string_view kTypeName = "Loading";
    static void describe(TypeBuilder<Loading>& t) { t.field("loadingUI", &Loading::loadingUI); }

    /// The filled bar whose fill amount shows the load's progress.
    Ref<Image> loadingUI;

    void start() override;

private:
    Routine load();
};

}  // namespace pavouk
