/*
 * Adds up the amounts and counts the messages: hits of 10 and 15 leave 25 damage in 2 hits.
 */
#include "utilities/training_dummy.h"

#include "messages.h"

namespace pavouk {

void TrainingDummy::describe(TypeBuilder<TrainingDummy>& t) {
    t.field("damageTaken", &TrainingDummy::damageTaken)
        .field("hits", &TrainingDummy::hits)
        .operation(msg::Damage, &TrainingDummy::Damage);
}

void TrainingDummy::Damage(float amount) {
    damageTaken += amount;
    ++hits;
}

}  // namespace pavouk
