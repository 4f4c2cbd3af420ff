/*
 * Adds the helper components to the type registry, one call per type; a new helper needs its
 * header included and its own line here.
 */
#include "utilities/register_utilities.h"

#include "core/type_info.h"
#include "utilities/armour_plates.h"
#include "utilities/small_behaviours.h"
#include "utilities/station_label.h"
#include "utilities/training_dummy.h"

namespace pavouk {

void registerUtilityTypes(TypeRegistry& types) {
    types.add<StationLabel>();
    types.add<TrainingDummy>();
    types.add<ArmourPlates>();
    types.add<RotateAround>();
    types.add<Rotate>();
    types.add<RandomSound>();
    types.add<screenshots>();
}

}  // namespace pavouk
