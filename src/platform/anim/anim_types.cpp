/*
 * Enters the module's two components in the type registry.
 */
#include "anim/anim_types.h"

#include "anim/animation.h"
#include "anim/animator.h"

namespace pavouk {

void registerAnimTypes(TypeRegistry& types) {
    types.add<Animation>();
    types.add<Animator>();
}

}  // namespace pavouk
