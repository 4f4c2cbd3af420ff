#pragma once
// The ear: its object's position and rotation are where sounds are heard from. With several enabled,
// the one enabled last hears; with none, the ear is at the origin looking along +z.

#include <string_view>

#include "core/world.h"

namespace pavouk {

class AudioListener : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioListener";
    static void describe(TypeBuilder<AudioListener>&) {}

    void onEnable() override;
    void onDisable() override;
};

}  // namespace pavouk
