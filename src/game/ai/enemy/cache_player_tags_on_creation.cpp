#include "ai/enemy/cache_player_tags_on_creation.h"

#include "ai/core/ai_behaviors.h"

namespace pavouk {

void CachePlayerTagsOnCreation::describe(TypeBuilder<CachePlayerTagsOnCreation>&) {}

void CachePlayerTagsOnCreation::awake() {
    // A finder rebuilds only at its own cache point; asking at all three rebuilds each one once.
    for (AIBehaviors* machine : world().findObjectsOfType<AIBehaviors>()) {
        TaggedObjectFinder& finder = machine->objectFinder;
        finder.CacheTransforms(world(), CachePoint::OnCreation);
        finder.CacheTransforms(world(), CachePoint::StateChanged);
        finder.CacheTransforms(world(), CachePoint::EveryFrame);
    }
}

}  // namespace pavouk
