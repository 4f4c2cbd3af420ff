/*
 * Puts the enemy component types into the type registry. registerAiTypes calls this last, after
 * the core, state and trigger types.
 */
#include "ai/enemy/animator_animation.h"
#include "ai/enemy/character_animator.h"
#include "ai/enemy/creeper.h"
#include "ai/enemy/vypni_postavu.h"
#include "ai/enemy/zapni_objekt.h"
#include "ai/enemy/zapni_objekt2.h"
#include "ai/enemy/cache_player_tags_on_creation.h"
#include "ai/enemy/enemy_projectile.h"
#include "ai/enemy/example_attack_component.h"
#include "ai/enemy/example_got_hit_component.h"
#include "ai/enemy/obtiznost.h"
#include "ai/enemy/projectile_collider.h"
#include "ai/enemy/set_patrol_points.h"
#include "ai/register_ai.h"
#include "core/type_info.h"

namespace pavouk {

// The template argument of add is the component class itself, so a new enemy component needs both
// its header above and a line here; without the line this registry does not learn of it.
void registerAiEnemyTypes(TypeRegistry& types) {
    types.add<CharacterAnimator>();
    types.add<AnimatorAnimation>();
    types.add<ExampleGotHitComponent>();
    types.add<ExampleAttackComponent>();
    types.add<ProjectileCollider>();
    types.add<EnemyProjectile>();
    types.add<Obtiznost>();
    types.add<SetPatrolPoints>();
    types.add<CachePlayerTagsOnCreation>();
    types.add<creeper>();
    types.add<zapniObjekt>();
    types.add<zapniObjekt2>();
    types.add<vypniPostavu>();
}

}  // namespace pavouk
