#include "ai/enemy/animator_animation.h"
#include "ai/enemy/character_animator.h"
#include "ai/enemy/creeper.h"
#include "ai/enemy/vypni_postavu.h"
#include "ai/enemy/zapni_objekt.h"
#include "ai/enemy/zapni_objekt2.h"
#include "ai/register_ai.h"
#include "core/type_info.h"

namespace pavouk {

void registerAiEnemyTypes(TypeRegistry& types) {
    types.add<CharacterAnimator>();
    types.add<AnimatorAnimation>();
    types.add<creeper>();
    types.add<zapniObjekt>();
    types.add<zapniObjekt2>();
    types.add<vypniPostavu>();
}

}  // namespace pavouk
