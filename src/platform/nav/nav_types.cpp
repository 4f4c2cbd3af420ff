/*
 * Adds the agent, build source and link components to the registry the caller passes in.
 */
#include "nav/nav_types.h"

#include "core/type_info.h"
#include "nav/nav_mesh_agent.h"
#include "nav/nav_sources.h"

namespace pavouk {

void registerNavTypes(TypeRegistry& types) {
    types.add<NavMeshAgent>();
    types.add<NavMeshSource>();
    types.add<NavMeshLink>();
}

}  // namespace pavouk
