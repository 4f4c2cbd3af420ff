#include "game_types.h"

#include "core/type_info.h"
#include "menu/loading.h"

namespace pavouk {

void registerGameTypes(TypeRegistry& types) { types.add<Loading>(); }

}  // namespace pavouk
