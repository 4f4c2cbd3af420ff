#include "utilities/register_utilities.h"

#include "core/type_info.h"
#include "utilities/armour_plates.h"
#include "utilities/station_label.h"
#include "utilities/training_dummy.h"

namespace pavouk {

void registerUtilityTypes(TypeRegistry& types) {
    types.add<StationLabel>();
    types.add<TrainingDummy>();
    types.add<ArmourPlates>();
}

}  // namespace pavouk
