#pragma once
// The single-object activator: switches one object on while the player is within `Blizko` (by
// graphics quality) and off beyond it, measured twice a second.

#include <string_view>

#include "core/world.h"

namespace pavouk {

class Animation;

class zapniObjekt2 : public Component {
public:
    static constexpr std::string_view kTypeName = "zapniObjekt2";
    static void describe(TypeBuilder<zapniObjekt2>& t);

    /// The player, found at start.
    ObjectRef hrac;
    /// The object switched on and off.
    ObjectRef Objekt;
    /// Objekt switched on.
    bool zaply = false;
    /// Not read.
    bool zaply2 = false;
    /// Not read.
    bool enable = false;
    /// Last measured distance Objekt – player.
    float distance = 0;
    int Blizko = 0;
    /// Not read.
    int Daleko = 0;
    /// Not read.
    Ref<Animation> anim;

    void start() override;

    void progress();
    void vypni();
    void zapni();
};

}  // namespace pavouk
