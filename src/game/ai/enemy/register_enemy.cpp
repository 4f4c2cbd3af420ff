#include "ai/enemy/animator_animation.h"
#include "ai/enemy/character_animator.h"
#include "ai/register_ai.h"
#include "core/type_info.h"

namespace pavouk {

void registerAiEnemyTypes(TypeRegistry& types) {
    types.add<CharacterAnimator>();
    types.add<AnimatorAnimation>();
}

}  // namespace pavouk
