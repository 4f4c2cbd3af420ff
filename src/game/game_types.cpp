#include "game_types.h"

#include "core/type_info.h"

namespace pavouk {

void registerGameTypes(TypeRegistry& types) {
    (void)types;
}

}  // namespace pavouk
