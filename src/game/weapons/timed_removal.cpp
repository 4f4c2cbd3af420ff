/*
 * Schedules its object's removal at start, treating negative times as zero.
 */
#include "weapons/timed_removal.h"

namespace pavouk {

void TimedRemoval::start() {
    world().destroy(object(), seconds > 0 ? seconds : 0.0f);
}

}  // namespace pavouk
