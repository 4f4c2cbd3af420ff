#pragma once
// Once per level: at creation every enemy machine's target list is rebuilt, whatever its cache
// point, so enemies created before the player still find it.

#include <string_view>

#include "core/world.h"

namespace pavouk {

class CachePlayerTagsOnCreation : public Component {
public:
    static constexpr std::string_view kTypeName = "CachePlayerTagsOnCreation";
    static void describe(TypeBuilder<CachePlayerTagsOnCreation>& t);

    void awake() override;
};

}  // namespace pavouk
